// The state every driver shares: the frame store, the palette in force and
// where the display starts. Only the Mode X layer, its drivers, the tools
// that read the screen and tests include this.
#pragma once
#include "platform/modex.h"

#include <cstddef>
#include <cstdint>

constexpr int kStoreRows = 819;
constexpr int kStoreWidth = 320;
constexpr int kStoreSize = kStoreRows * kStoreWidth;

extern unsigned char framestore[kStoreSize];
// The palette in force, each component already cut to six bits.
extern unsigned char framepalette[768];
// Byte index of the screen's top-left pixel in the frame store.
extern long displaystart;

// Byte index of pixel (x, y) of the page at offset page: (page / 80 + y) x
// 320 + x, in 64 bits so that no int argument overflows. Nothing is clipped
// to a page; only an index outside the store is dropped (fs_in_store).
inline int64_t fs_pixel_index(int x, int y, int page) { return ((int64_t)(page / 80) + y) * kStoreWidth + x; }
inline bool fs_in_store(int64_t at) { return at >= 0 && at < kStoreSize; }

// What x_set_mode does to memory: store cleared, offsets 0, display at 0.
void fs_reset();
// Clears the store only (the text mode switch).
void fs_clear();
// Swaps the page offsets and points the display at column x, row y of the
// new visible page.
void fs_flip(int x, int y);
// Loads palette entries, keeping the low six bits.
void fs_load_palette(const unsigned char* palette, int num_colors, int start_color);
// The 320x240 picture on screen now, as colour indices; pixels beyond the
// store read 0.
void fs_window(unsigned char out[kScreenWidth * kScreenHeight]);
// A six-bit component as eight bits, so that 63 is full intensity.
inline unsigned char fs_expand6(unsigned char v) { return (unsigned char)((v << 2) | (v >> 4)); }
// A palette as the screen shows it: each component's low six bits as eight
// bits (fs_expand6), 256 x 3 bytes in and out.
void fs_palette_rgb(const unsigned char* palette, unsigned char rgb[768]);
// The picture on screen as 8-bit RGB, 320 x 240 x 3 bytes.
void fs_window_rgb(const unsigned char* indices, const unsigned char* palette, unsigned char* rgb);
