/*
 * Encodes 8-bit RGB or RGBA pixels as PNG through libpng, into a temporary file from atomic_open.
 * The public functions all reach write_stream for the encoding and differ in what follows:
 * write_file lets atomic_close rename the file over path, write_png_temp hands the finished file
 * to its caller, and write_png_rgb_new passes it to atomic_place. Failures come back as false,
 * with the reason carried in errno.
 */
#include "data/png.h"

#include "base/atomicfile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>

namespace {

// libpng reports through these instead of printing: a failure is told once,
// by the caller, in our words.
struct writestate {
    FILE* fp;
    int err;  // errno of the first failed write
};

// libpng requires that an error handler not return, so control jumps to the setjmp in
// write_stream, which frees both structs.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length)
{
    writestate* w = (writestate*)png_get_io_ptr(png);
    if (std::fwrite(data, 1, length, w->fp) != length) {
        // Kept at once because later calls may change errno; EIO stands in when none was set, so
        // err is nonzero after a failed write.
        w->err = errno ? errno : EIO;
        png_error(png, "write");
    }
}

void on_flush(png_structp png) { std::fflush(((writestate*)png_get_io_ptr(png))->fp); }

// The picture onto fp, rows of 3 bytes a pixel (RGB) or 4 (RGBA); false
// with errno set if it could not be written.
bool write_stream(FILE* fp, int width, int height, const unsigned char* pixels, int channels = 3)
{
    writestate w = {fp, 0};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png) {
        errno = ENOMEM;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // A libpng error further down lands here again with setjmp returning 1, so one branch cleans
    // up for both cases.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        errno = w.err ? w.err : ENOMEM;
        return false;
    }
    png_set_write_fn(png, &w, on_write, on_flush);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The cast comes first so the offset is worked out in size_t: at width 1920 with 3 channels,
    // row 2 starts at byte 11520.
    for (int y = 0; y < height; y++)
        png_write_row(png, pixels + (size_t)y * width * channels);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Replaces path only once the whole picture is written.
bool write_file(const char* path, int width, int height, const unsigned char* pixels, int channels)
{
    atomic_temp temp;
    FILE* fp = atomic_open(path, &temp);
    if (!fp)
        return false;
    bool ok = write_stream(fp, width, height, pixels, channels);
    return atomic_close(fp, &temp, path, ok) == 1;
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

bool write_png_temp(const char* target, int width, int height, const unsigned char* rgb, atomic_temp* temp)
{
    FILE* fp = atomic_open(target, temp);
    if (!fp)
        return false;
    bool ok = write_stream(fp, width, height, rgb);
    return atomic_finish(fp, temp, ok);
}

bool write_png_rgb_new(const char* path, int width, int height, const unsigned char* rgb)
{
    atomic_temp temp;
    if (!write_png_temp((std::string(path) + ".new").c_str(), width, height, rgb, &temp))
        return false;
    if (atomic_place(&temp, path))
        return true;
    // Taken before the clean-up, so the caller learns why atomic_place failed.
    int err = errno;
    if (err == EEXIST)
        atomic_discard(&temp);
    errno = err;
    return false;
}
