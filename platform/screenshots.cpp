// The screenshot folder: the current folder, else the pictures folder that
// the desktop's user-dirs.dirs names.
#include "platform/screenshots.h"

#include "platform/png.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The file is a few lines; anything much larger is not one.
const long kUserDirsLimit = 64 * 1024;

std::string absolute(const char* value) { return value && value[0] == '/' ? value : ""; }

bool readsmall(const std::string& path, std::string* text)
{
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0 && (long)text->size() < kUserDirsLimit)
        text->append(buf, n);
    std::fclose(fp);
    return (long)text->size() <= kUserDirsLimit;
}

// Makes folder and any missing folder above it.
bool makefolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); at++)
        if (at == folder.size() || folder[at] == '/') {
            std::string part = folder.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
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

std::string currentfolder()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

const char* getvariable(const char* name) { return std::getenv(name); }

}  // namespace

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

std::string picturesfolder(const char* (*env)(const char*))
{
    std::string home = absolute(env("HOME"));
    std::string config = absolute(env("XDG_CONFIG_HOME"));
    if (config.empty() && !home.empty())
        config = home + "/.config";
    std::string text;
    if (!config.empty() && readsmall(config + "/user-dirs.dirs", &text)) {
        std::string named = userdirs_pictures(text, home);
        if (!named.empty())
            return named;
    }
    std::string variable = absolute(env("XDG_PICTURES_DIR"));
    if (!variable.empty())
        return variable;
    return home.empty() ? "" : home + "/Pictures";
}

std::string save_screenshot_anywhere(const unsigned char* rgb, std::string* why)
{
    std::string here = currentfolder();
    std::string whyhere;
    std::string name = save_screenshot(rgb, &whyhere);
    if (!name.empty())
        return here + "/" + name;
    std::string pictures = picturesfolder(getvariable);
    if (pictures.empty()) {
        *why = here + ": " + whyhere + "; no pictures folder either (HOME is not set)";
        return "";
    }
    std::string folder = pictures + "/Kelto";
    std::string whythere;
    if (makefolders(folder)) {
        name = save_screenshot(rgb, &whythere, folder);
        if (!name.empty())
            return name;
    } else {
        whythere = std::strerror(errno);
    }
    *why = here + ": " + whyhere + "; " + folder + ": " + whythere;
    return "";
}
