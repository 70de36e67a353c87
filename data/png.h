// PNG output for screenshots, replay frames and icons.
#pragma once

struct atomic_temp;

// Writes 8-bit RGB pixels (width x height x 3 bytes) as a PNG, replacing any
// file of that name only once the whole picture is written, so a failed
// write leaves no partial file and the old one as it was. Returns true on
// success; on failure errno tells why (see write_failure).
bool write_png_rgb(const char* path, int width, int height, const unsigned char* rgb);
// The same with four bytes a pixel, the last one its opacity.
bool write_png_rgba(const char* path, int width, int height, const unsigned char* rgba);
// The same as write_png_rgb, but only if no file of that name exists: nothing is ever
// overwritten. errno is EEXIST when the name was taken.
bool write_png_rgb_new(const char* path, int width, int height, const unsigned char* rgb);
// The RGB picture in a finished temporary file beside target (a name that
// is not replaced, only lends the temporary file its folder and start),
// ready for atomic_place; false with errno set if it could not be written.
bool write_png_temp(const char* target, int width, int height, const unsigned char* rgb, atomic_temp* temp);
