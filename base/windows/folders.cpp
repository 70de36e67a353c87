// The player's folders where Windows keeps them: the settings under the
// roaming application data, the pictures in the known Pictures folder. The
// table is found beside the program, so there are no shared data folders.
#include "base/folders.h"

#include "base/system.h"
#include "base/windows/utf16.h"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <set>

const char kOurFolder[] = "Kelto";

// Backslashes turned to '/', the trailing ones dropped.
std::string sys_absolute_folder(const char* value)
{
    if (!sys_absolute(value))
        return std::string();
    std::string folder = value;
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    while (folder.size() > 3 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

const char* process_env(const char* name)
{
    // getenv gives the value in the ANSI code page, which cannot hold every
    // user's name: the wide value, in UTF-8, kept for the program's life
    // (a set, so that a value handed out never moves).
    static std::set<std::string> values;
    const wchar_t* value = _wgetenv(widen(name).c_str());
    return value ? values.insert(narrow(value)).first->c_str() : nullptr;
}

std::string home_folder(const char* (*env)(const char*)) { return sys_absolute_folder(env("USERPROFILE")); }

std::string config_home(const char* (*env)(const char*))
{
    return folder_under_home(env, "APPDATA", "/AppData/Roaming");
}

std::string data_home(const char* (*env)(const char*))
{
    return folder_under_home(env, "LOCALAPPDATA", "/AppData/Local");
}

std::vector<std::string> data_dirs(const char* (*)(const char*)) { return {}; }

std::string pictures_folder(const char* (*env)(const char*))
{
    PWSTR known = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known) == S_OK)
        folder = sys_absolute_folder(narrow(known).c_str());
    CoTaskMemFree(known);
    std::string home = home_folder(env);
    return !folder.empty() ? folder : home.empty() ? "" : home + "/Pictures";
}
