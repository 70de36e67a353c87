// The player's folders where the desktop's base directory rules name them.
#include "base/folders.h"

#include "base/readfile.h"
#include "base/system.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The file is a few lines; anything much larger is not one.
const size_t kUserDirsLimit = 64 * 1024;

}  // namespace

const char kOurFolder[] = "kelto";

// An unset variable needs no check by the caller: sys_absolute answers false for null, so null,
// empty and relative values all come out as "".
std::string sys_absolute_folder(const char* value) { return sys_absolute(value) ? std::string(value) : std::string(); }

const char* process_env(const char* name) { return std::getenv(name); }

std::string home_folder(const char* (*env)(const char*)) { return sys_absolute_folder(env("HOME")); }

std::string config_home(const char* (*env)(const char*))
{
    return folder_under_home(env, "XDG_CONFIG_HOME", "/.config");
}

std::string data_home(const char* (*env)(const char*))
{
    return folder_under_home(env, "XDG_DATA_HOME", "/.local/share");
}

std::vector<std::string> data_dirs(const char* (*env)(const char*))
{
    const char* dirs = env("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::vector<std::string> folders;
    for (size_t start = 0; start <= list.size();) {
        // With no colon left, find gives npos and min makes it the list's length, so the last
        // folder ends there and start steps past it to end the loop. "/a::b" gives "/a", then ""
        // and "b", which are both dropped.
        size_t end = std::min(list.find(':', start), list.size());
        std::string folder = sys_absolute_folder(list.substr(start, end - start).c_str());
        if (!folder.empty())
            folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

std::string pictures_folder(const char* (*env)(const char*))
{
    std::string home = home_folder(env);
    std::string config = config_home(env);
    std::string text;
    // Without the check for an empty config the path would be "/user-dirs.dirs" in the root. A
    // missing, oversized or unreadable file is no error: the variable is tried next.
    if (!config.empty() && read_whole((config + "/user-dirs.dirs").c_str(), kUserDirsLimit, &text) == whole_ok) {
        std::string named = userdirs_pictures(text, home);
        if (!named.empty())
            return named;
    }
    std::string variable = sys_absolute_folder(env("XDG_PICTURES_DIR"));
    if (!variable.empty())
        return variable;
    // An empty home must not be joined, or the answer would be "/Pictures".
    return home.empty() ? "" : home + "/Pictures";
}
