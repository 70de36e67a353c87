// PNG output for screenshots and replay frames.
#pragma once

// Writes 8-bit RGB pixels (width x height x 3 bytes) as a PNG. Writes to a
// temporary file and renames it, so a failed write leaves no partial file.
// Returns true on success.
bool write_png_rgb(const char* path, int width, int height, const unsigned char* rgb);
// The screen as it looks now (window of the visible page, palette in force).
bool write_screen_png(const char* path);
