// kelto --watch: the game starts over on the table whenever its file
// changes, for a maker who paints in a program of their own. The file is
// looked at about once a second and taken once it has stayed the same for a
// look, so that a file still being written is not. What the game loads is a
// copy of the file beside it (TABLE.kelto-watch, removed at the end), so
// that the copy checked is the copy loaded; a copy that would end the game
// at loading is not loaded.
#include "game/kelto.h"
#include "game/sounds.h"
#include "game/watch.h"
#include "base/readfile.h"
#include "platform/caption.h"
#include "platform/retrace.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int64_t kLookNs = 1000000000;

struct stamp {
    long long mtime = -1, size = -1;
    bool operator==(const stamp& o) const { return mtime == o.mtime && size == o.size; }
    bool operator!=(const stamp& o) const { return !(*this == o); }
};

stamp stampof(const std::string& path)
{
    struct stat st;
    stamp s;
    if (stat(path.c_str(), &st) == 0)
        s.mtime = (long long)st.st_mtime, s.size = (long long)st.st_size;
    return s;
}

struct watching {
    std::string table, copy;  // the maker's file, and the copy the game plays
    stamp taken, seen;        // the file as last taken (or refused), as last looked at
    int64_t looked = 0;
    bool restart = false;
    bool (*playon)(long pass) = nullptr;  // the game's own
};
watching w;

// The maker's file as the copy; false with why when it cannot be read or
// written.
bool takecopy(const std::string& to, std::string* why)
{
    std::vector<unsigned char> bytes;
    if (read_whole(w.table.c_str(), (size_t)INT32_MAX, &bytes) != whole_ok) {
        *why = "cannot be read";
        return false;
    }
    FILE* fp = std::fopen(to.c_str(), "wb");
    bool ok = fp && (bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, fp) == 1);
    if (fp && std::fclose(fp) != 0)
        ok = false;
    if (!ok)
        *why = "cannot be copied to " + to;
    return ok;
}

// A change that has settled is tried on a copy of its own; one that loads
// becomes the copy the game plays, at the end of this pass.
void look()
{
    const stamp now = stampof(w.table);
    const bool settled = now == w.seen && now != w.taken && now.size >= 0;
    w.seen = now;
    if (!settled)
        return;
    w.taken = now;
    const std::string trial = w.copy + ".new";
    std::string why;
    if (takecopy(trial, &why))
        why = loadfault(trial.c_str());
    // (a rename onto a file that exists fails on some systems)
    if (why.empty() && (std::remove(w.copy.c_str()), std::rename(trial.c_str(), w.copy.c_str()) != 0))
        why = "cannot be copied to " + w.copy;
    std::remove(trial.c_str());
    if (!why.empty()) {
        std::fprintf(stderr, "kelto: %s: %s; playing on with the table before\n", w.table.c_str(), why.c_str());
        x_set_caption(w.table + ": " + why);
        return;
    }
    x_set_caption("");
    w.restart = true;
}

bool playon(long pass)
{
    const int64_t now = retrace_now();
    if (now - w.looked >= kLookNs) {
        w.looked = now;
        look();
    }
    return !w.restart && (!w.playon || w.playon(pass));
}

void removecopy() { std::remove(w.copy.c_str()); }

}  // namespace

void watchgame(const passobservers& given)
{
    w.table = tablepath;
    w.copy = w.table + ".kelto-watch";
    std::string why;
    w.taken = w.seen = stampof(w.table);
    if (!takecopy(w.copy, &why)) {
        std::fprintf(stderr, "kelto: %s: %s\n", w.table.c_str(), why.c_str());
        std::exit(1);
    }
    std::atexit(removecopy);
    tablepath = w.copy.c_str();
    passobservers watch = given;
    w.playon = given.playon;
    watch.playon = playon;
    // The game's start-up has loaded the sounds of the first.
    for (bool again = false;; again = true) {
        const short view = cameray;
        if (again)
            soundload(tablepath);
        resetstate();
        std::free(ball);
        loadgraphics();
        if (again)
            cameray = view;
        w.restart = false;
        w.looked = retrace_now();
        playpasses(watch);
        if (!w.restart)
            break;
    }
    x_text_mode();
}
