// PNG output for screenshots and replay frames.
#pragma once
#include <string>

// Writes 8-bit RGB pixels (width x height x 3 bytes) as a PNG. Writes to a
// temporary file and renames it, so a failed write leaves no partial file.
// Returns true on success.
bool write_png_rgb(const char* path, int width, int height, const unsigned char* rgb);
// The same with four bytes a pixel, the last one its opacity.
bool write_png_rgba(const char* path, int width, int height, const unsigned char* rgba);
// The same as write_png_rgb, but only if no file of that name exists: the file is created
// exclusively, so nothing is ever overwritten, and removed again if the write
// fails. errno is EEXIST when the name was taken.
bool write_png_rgb_new(const char* path, int width, int height, const unsigned char* rgb);
// The screen as it looks now (window of the visible page, palette in force).
bool write_screen_png(const char* path);
// Saves a 320x240 RGB picture as the first free "kelto-NNNN.png" (0000-9999)
// in the current folder. Returns the name, or "" when none could be written.
std::string save_screenshot(const unsigned char* rgb);
