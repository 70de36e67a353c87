/*
 * Holds the frame store, palette and page offsets, and reads pictures out of them.
 * x_set_doublebuffer and fs_flip move displaystart, from which fs_window copies 320x240 indices
 * for fs_window_rgb to colour. Page offsets count 80 to a row but displaystart counts 320, so one
 * must be converted before it is used as the other.
 */
#include "platform/framestore.h"
#include "platform/modex.h"

#include <algorithm>
#include <cstring>

int VisiblePageOffs = 0;
int HiddenPageOffs = 0;

unsigned char framestore[kStoreSize];
unsigned char framepalette[768];
long displaystart = 0;

void fs_clear() { std::memset(framestore, 0, sizeof framestore); }

void fs_reset()
{
    fs_clear();
    VisiblePageOffs = 0;
    HiddenPageOffs = 0;
    displaystart = 0;
}

void x_set_doublebuffer(int page_height)
{
    VisiblePageOffs = 0;
    HiddenPageOffs = page_height * 80;
    displaystart = 0;
}

void fs_flip(int x, int y)
{
    std::swap(VisiblePageOffs, HiddenPageOffs);
    // A page at offset 19200 starts at row 19200 / 80 = 240, so a flip to it at (0, 0) gives 240 x
    // 320 = 76800.
    displaystart = ((long)(VisiblePageOffs / 80) + y) * kStoreWidth + x;
}

void fs_load_palette(const unsigned char* palette, int num_colors, int start_color)
{
    if (start_color < 0 || start_color >= 256 || num_colors <= 0)
        return;
    // Entries past 255 are cut off: 10 colours from 250 on load only 6.
    int n = std::min(num_colors, 256 - start_color);
    for (int i = 0; i < n * 3; i++)
        framepalette[start_color * 3 + i] = palette[i] & 63;
}

void fs_window(unsigned char out[kScreenWidth * kScreenHeight])
{
    long start = displaystart;
    if (start >= 0 && start + (long)kScreenWidth * kScreenHeight <= kStoreSize) {
        std::memcpy(out, framestore + start, (size_t)kScreenWidth * kScreenHeight);
        return;
    }
    // The window hangs over an end of the store, so each index is checked: from row 600 only 219
    // rows remain, and the last 21 come out as 0.
    for (long i = 0; i < (long)kScreenWidth * kScreenHeight; i++) {
        long at = start + i;
        out[i] = (at >= 0 && at < kStoreSize) ? framestore[at] : 0;
    }
}

void fs_palette_rgb(const unsigned char* palette, unsigned char rgb[768])
{
    for (int i = 0; i < 768; i++)
        rgb[i] = fs_expand6(palette[i] & 63);
}

void fs_window_rgb(const unsigned char* indices, const unsigned char* palette, unsigned char* rgb)
{
    unsigned char colour[768];
    fs_palette_rgb(palette, colour);
    for (int i = 0; i < kScreenWidth * kScreenHeight; i++)
        std::memcpy(rgb + i * 3, colour + indices[i] * 3, 3);
}
