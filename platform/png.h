// PNG output for screenshots and replay frames.
#pragma once
#include <string>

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
// The screen as it looks now (window of the visible page, palette in force).
bool write_screen_png(const char* path);
// Saves a 320x240 RGB picture as the first free "kelto-NNNN.png" (0000-9999)
// in folder (the current folder when empty). Returns the name, folder and
// all, or "" with *why set to the reason (in a few words) when none could be
// written.
std::string save_screenshot(const unsigned char* rgb, std::string* why, const std::string& folder = "");
