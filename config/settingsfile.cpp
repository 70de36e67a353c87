// Where the settings file lives, and reading, saving and removing it: only a
// plain text file is ever read as settings, written or removed.
#include "config/settings.h"

#include "base/atomicfile.h"
#include "base/folders.h"
#include "base/readfile.h"
#include "config/settingsrows.h"

#include <cerrno>
#include <cstring>

namespace {

// False once a file was there but could not be read: it is never replaced;
// and until settings_load, so that a program (a test) that never read the
// player's settings never writes them either.
bool writable = false;
// A save that failed once warns no more until the next load: a folder that
// cannot be written stays so for the game.
bool save_warned = false;
std::string chosen;  // --settings FILE

constexpr size_t kMostBytes = 1 << 20;

// The file's text; false when it is there but is no settings file (a missing
// file, a dangling link too, reads as empty, and *missing is set). A NUL byte
// makes a file binary: a table (whose header and names hold them) or
// anything else, but never settings.
bool read_file(const std::string& path, std::string* text, bool* missing, std::string* why)
{
    whole_read got = read_whole(path.c_str(), kMostBytes, text);
    *missing = got == whole_missing;
    size_t nul = got == whole_ok ? text->find('\0') : std::string::npos;
    if (got == whole_missing)
        text->clear();
    else if (got == whole_notplain || got == whole_failed)
        *why = read_failure(errno);
    else if (got == whole_toolarge)
        *why = "larger than a settings file can be";
    else if (nul != std::string::npos)
        *why = "not text: a NUL byte at byte " + std::to_string(nul) + ", as in a table or another binary file";
    return (got == whole_ok && nul == std::string::npos) || got == whole_missing;
}

}  // namespace

std::string settings_folder()
{
    std::string config = config_home(process_env);
    return config.empty() ? config : config + "/" + kOurFolder;
}

std::string settings_path()
{
    if (!chosen.empty())
        return chosen;
    std::string folder = settings_folder();
    return folder.empty() ? "" : folder + "/kelto.cfg";
}

void settings_use_file(const char* path) { chosen = path ? path : ""; }

bool settings_load(FILE* warn)
{
    settings_defaults();
    writable = true;
    save_warned = false;
    std::string path = settings_path();
    if (path.empty())
        return true;
    std::string text, why;
    bool missing;
    if (!read_file(path, &text, &missing, &why)) {
        std::fprintf(warn, "%s: cannot be read (%s); using the defaults, and leaving it as it is\n", path.c_str(),
                     why.c_str());
        writable = false;
        return false;
    }
    settings_read(text, path.c_str(), warn);
    return true;
}

bool settings_save(FILE* warn)
{
    std::string path = settings_path();
    if (!settings_changed() || !writable || path.empty())
        return writable;
    std::string old, why;
    bool missing;
    bool ok = read_file(path, &old, &missing, &why);
    if (ok) {
        size_t slash = path.rfind('/');
        if (missing && slash != std::string::npos && slash > 0)
            make_folders(path.substr(0, slash), 0700);
        // A link (a player's dotfiles) keeps pointing where it did: the
        // replacement writes the file it names, there or not.
        std::string text = settings_rewrite(old);
        atomic_temp temp;
        FILE* fp = atomic_open(path.c_str(), &temp);
        ok = fp && atomic_close(fp, &temp, path.c_str(), std::fwrite(text.data(), 1, text.size(), fp) == text.size());
        why = write_failure(errno);
    }
    if (!ok) {
        if (!save_warned)
            std::fprintf(warn, "%s: the settings cannot be saved (%s)\n", path.c_str(), why.c_str());
        save_warned = true;
        return false;
    }
    settings_remember();
    return true;
}

bool settings_reset(FILE* out, FILE* err)
{
    std::string path = settings_path();
    if (path.empty()) {
        std::fprintf(out, "Kelto: no settings file (no home folder); nothing to remove\n");
        return true;
    }
    // Only what reads as settings goes: a file named by mistake stays.
    std::string text, why;
    bool missing;
    if (read_file(path, &text, &missing, &why)) {
        size_t line = settings_unreadable_line(text);
        if (line)
            why = "line " + std::to_string(line) + " is not name = value";
    }
    if (missing) {
        std::fprintf(out, "Kelto: there is no settings file %s; the settings are the defaults\n", path.c_str());
        return true;
    }
    if (!why.empty()) {
        std::fprintf(err, "Kelto: %s does not read as a settings file (%s); leaving it as it is\n", path.c_str(),
                     why.c_str());
        return false;
    }
    if (std::remove(path.c_str()) != 0) {
        std::fprintf(err, "Kelto: cannot remove %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    std::fprintf(out, "Kelto: removed %s; the settings are back to their defaults\n", path.c_str());
    return true;
}
