/*
 * Encodes 8-bit pixels as PNG through libpng and decides how the result reaches its name. The two
 * replacing writers go through write_file, which renames a finished temporary into place;
 * write_png_rgb_new creates the target itself and refuses a taken name. save_screenshot relies on
 * that refusal, told by errno, to find a free number. write_screen_png first turns the window's
 * palette indices into RGB.
 */
#include "platform/png.h"
#include "platform/framestore.h"

#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Rows of 3 bytes a pixel (RGB) or 4 (RGBA).
bool write_stream(FILE* fp, int width, int height, const unsigned char* pixels, int channels = 3)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero result, so a failure in the png
    // calls below ends in this cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, pixels + (size_t)y * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Through a temporary file renamed over path, so a failed write leaves no
// partial file.
bool write_file(const char* path, int width, int height, const unsigned char* pixels, int channels)
{
    std::string temp = std::string(path) + ".part";
    FILE* fp = std::fopen(temp.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = write_stream(fp, width, height, pixels, channels);
    // fclose comes first so that it runs even after a failed write; its result counts because
    // buffered bytes may reach the disk only then.
    ok = (std::fclose(fp) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool write_png_rgb(const char* path, int width, int height, const unsigned char* rgb)
{
    return write_file(path, width, height, rgb, 3);
}

bool write_png_rgba(const char* path, int width, int height, const unsigned char* rgba)
{
    return write_file(path, width, height, rgba, 4);
}

bool write_png_rgb_new(const char* path, int width, int height, const unsigned char* rgb)
{
    // O_EXCL makes the existence check and the creation one step, so two writers can't both claim
    // a name.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    FILE* fp = fdopen(fd, "wb");
    if (!fp) {
        close(fd);
        unlink(path);
        return false;
    }
    bool ok = write_stream(fp, width, height, rgb);
    ok = (std::fclose(fp) == 0) && ok;
    if (!ok) {
        unlink(path);
        // Set after unlink, which may change errno; an EEXIST here would send save_screenshot on
        // to the next number.
        errno = EIO;
    }
    return ok;
}

std::string save_screenshot(const unsigned char* rgb)
{
    for (int n = 0; n < 10000; n++) {
        char name[32];
        std::snprintf(name, sizeof name, "kelto-%04d.png", n);
        if (write_png_rgb_new(name, kScreenWidth, kScreenHeight, rgb))
            return name;
        // Only a taken name moves on: with 0000 and 0001 present, n = 2 is written.
        if (errno != EEXIST)
            break;
    }
    return "";
}

bool write_screen_png(const char* path)
{
    std::vector<unsigned char> indices(kScreenWidth * kScreenHeight);
    // 320x240 gives 76,800 indices and 230,400 RGB bytes.
    std::vector<unsigned char> rgb(indices.size() * 3);
    fs_window(indices.data());
    fs_window_rgb(indices.data(), framepalette, rgb.data());
    return write_png_rgb(path, kScreenWidth, kScreenHeight, rgb.data());
}
