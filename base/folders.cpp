/*
 * Works out where a user's folders lie and creates folders with their parents. The lookups return
 * an empty string when they find no folder; make_folders returns false with the reason in errno.
 */
#include "base/folders.h"

#include "base/system.h"

#include <algorithm>
#include <cerrno>

std::string folder_under_home(const char* (*env)(const char*), const char* variable, const char* below)
{
    std::string set = sys_absolute_folder(env(variable));
    if (!set.empty())
        return set;
    std::string home = home_folder(env);
    return home.empty() ? home : home + below;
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
        // On a blank line at lands past end or is npos, and the line is skipped.
        if (at < end && text.compare(at, key.size(), key) == 0) {
            std::string value;
            bool closed = false;
            for (size_t i = at + key.size(); i < end; i++) {
                if (text[i] == '"') {
                    closed = true;
                    break;
                }
                // A backslash is dropped and the next character taken as it is, so an escaped
                // quote does not close the value.
                if (text[i] == '\\' && i + 1 < end)
                    i++;
                value += text[i];
            }
            // With home "/home/u", "$HOME/Pics" becomes "/home/u/Pics". A later valid line
            // replaces an earlier one; other values leave found alone.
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

bool make_folders(const std::string& folder, unsigned mode)
{
    // The root ("/", "C:/") is there already.
    for (size_t at = std::max<size_t>(1, sys_root_length(folder)); at <= folder.size(); at++)
        if (at == folder.size() || folder[at] == '/') {
            // Parents come first: "/a/b" makes "/a", then "/a/b".
            std::string part = folder.substr(0, at);
            if (sys_mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
                return false;
        }
    // EEXIST also comes from a plain file of that name, so the kind is checked at the end.
    sys_file st;
    if (!sys_stat(folder.c_str(), &st))
        return false;
    if (st.kind != sys_folder) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}
