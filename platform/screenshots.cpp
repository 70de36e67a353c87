// Screenshots: the screen as a PNG, and its name: the first free one in the
// current folder, else in the pictures folder that base/folders.h finds.
#include "platform/screenshots.h"

#include "base/atomicfile.h"
#include "base/folders.h"
#include "base/system.h"
#include "data/png.h"
#include "platform/framestore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Whether path is the current folder, however either is spelt.
bool is_current_folder(const std::string& path)
{
    sys_file a, b;
    return !path.empty() && sys_stat(path.c_str(), &a) && sys_stat(".", &b) && a.device == b.device &&
           a.inode == b.inode;
}

}  // namespace

std::string save_screenshot(const unsigned char* rgb, std::string* why, const std::string& folder)
{
    std::string start = folder.empty() ? "" : folder + "/";
    // The picture is written once, then given the first free name.
    atomic_temp temp;
    if (!write_png_temp((start + "kelto-NNNN.png").c_str(), kScreenWidth, kScreenHeight, rgb, &temp)) {
        *why = write_failure(errno);
        return "";
    }
    for (int n = 0; n < 10000; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "kelto-%04d.png", n);
        if (atomic_place(&temp, (start + name).c_str()))
            return start + name;
        if (errno != EEXIST) {
            *why = write_failure(errno);
            return "";
        }
    }
    atomic_discard(&temp);
    *why = "kelto-0000.png to kelto-9999.png are all taken";
    return "";
}

bool write_screen_png(const char* path)
{
    std::vector<unsigned char> indices(kScreenWidth * kScreenHeight);
    std::vector<unsigned char> rgb(indices.size() * 3);
    fs_window(indices.data());
    fs_window_rgb(indices.data(), framepalette, rgb.data());
    return write_png_rgb(path, kScreenWidth, kScreenHeight, rgb.data());
}

std::string save_screenshot_anywhere(const unsigned char* rgb, std::string* why)
{
    // A game started from the desktop's menu runs in the home folder, which
    // is no place for pictures: there, as where the current folder cannot
    // take them, they go to the pictures folder.
    std::string here = sys_current_folder();
    std::string whyhere = "the home folder itself";
    std::string name;
    if (!is_current_folder(home_folder(process_env)))
        name = save_screenshot(rgb, &whyhere);
    if (!name.empty())
        return here + "/" + name;
    std::string pictures = pictures_folder(process_env);
    if (pictures.empty()) {
        *why = here + ": " + whyhere + "; no pictures folder either (HOME is not set)";
        return "";
    }
    std::string folder = pictures + "/Kelto";
    std::string whythere;
    if (make_folders(folder, 0755)) {
        name = save_screenshot(rgb, &whythere, folder);
        if (!name.empty())
            return name;
    } else {
        whythere = std::strerror(errno);
    }
    *why = here + ": " + whyhere + "; " + folder + ": " + whythere;
    return "";
}
