#include "base/folders.h"

#include "base/readfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// The file is a few lines; anything much larger is not one.
const size_t kUserDirsLimit = 64 * 1024;

std::string absolute(const char* value) { return value && value[0] == '/' ? std::string(value) : std::string(); }

// An absolute folder from a variable, else the one under home, else "".
std::string under_home(const char* (*env)(const char*), const char* variable, const char* below)
{
    std::string set = absolute(env(variable));
    if (!set.empty())
        return set;
    std::string home = home_folder(env);
    return home.empty() ? home : home + below;
}

}  // namespace

const char* process_env(const char* name) { return std::getenv(name); }

std::string home_folder(const char* (*env)(const char*)) { return absolute(env("HOME")); }

std::string config_home(const char* (*env)(const char*)) { return under_home(env, "XDG_CONFIG_HOME", "/.config"); }

std::string data_home(const char* (*env)(const char*)) { return under_home(env, "XDG_DATA_HOME", "/.local/share"); }

std::vector<std::string> data_dirs(const char* (*env)(const char*))
{
    const char* dirs = env("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::vector<std::string> folders;
    for (size_t start = 0; start <= list.size();) {
        size_t end = std::min(list.find(':', start), list.size());
        std::string folder = absolute(list.substr(start, end - start).c_str());
        if (!folder.empty())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::string userdirs_pictures(const std::string& text, const std::string& home)
{
    const std::string key = "XDG_PICTURES_DIR=\"";
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t at = text.find_first_not_of(" \t", start);
        if (at < end && text.compare(at, key.size(), key) == 0) {
            std::string value;
            bool closed = false;
            for (size_t i = at + key.size(); i < end; i++) {
                if (text[i] == '"') {
                    closed = true;
                    break;
                }
                if (text[i] == '\\' && i + 1 < end)
                    i++;
                value += text[i];
            }
            if (closed && (value == "$HOME" || value.compare(0, 6, "$HOME/") == 0) && !home.empty())
                found = home + value.substr(5);
            else if (closed && !value.empty() && value[0] == '/')
                found = value;
        }
        start = end + 1;
    }
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

std::string pictures_folder(const char* (*env)(const char*))
{
    std::string home = home_folder(env);
    std::string config = config_home(env);
    std::string text;
    if (!config.empty() && read_whole((config + "/user-dirs.dirs").c_str(), kUserDirsLimit, &text) == whole_ok) {
        std::string named = userdirs_pictures(text, home);
        if (!named.empty())
            return named;
    }
    std::string variable = absolute(env("XDG_PICTURES_DIR"));
    if (!variable.empty())
        return variable;
    return home.empty() ? "" : home + "/Pictures";
}

bool make_folders(const std::string& folder, unsigned mode)
{
    for (size_t at = 1; at <= folder.size(); at++)
        if (at == folder.size() || folder[at] == '/') {
            std::string part = folder.substr(0, at);
            if (mkdir(part.c_str(), (mode_t)mode) != 0 && errno != EEXIST)
                return false;
        }
    struct stat st;
    if (stat(folder.c_str(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
