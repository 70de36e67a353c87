/*
 * Decides whether the frame store's picture differs from the one last converted. picture_take
 * compares indices and palette first, then the converted pixels, and replaces pixels only when
 * both comparisons find a change or valid is false.
 */
#include "platform/picture.h"
#include "platform/framestore.h"

#include <cstring>

namespace {

unsigned char shown[kScreenWidth * kScreenHeight];
unsigned char shownpal[768];
uint32_t pixels[kScreenWidth * kScreenHeight];
bool valid = false;  // the screen shows 'pixels'

}  // namespace

void palette_pixels(const unsigned char* palette, pixel_layout layout, uint32_t colour[256])
{
    unsigned char rgb[768];
    fs_palette_rgb(palette, rgb);
    // In kArgbWords the entry 63, 0, 0 expands to 255, 0, 0 and becomes 0xffff0000.
    const uint32_t alpha = 0xffu << layout.alpha;
    for (int i = 0; i < 256; i++)
        colour[i] = alpha | (uint32_t)rgb[3 * i] << layout.red | (uint32_t)rgb[3 * i + 1] << layout.green |
                    (uint32_t)rgb[3 * i + 2] << layout.blue;
}

bool picture_take(pixel_layout layout)
{
    static unsigned char now[kScreenWidth * kScreenHeight];
    fs_window(now);
    // The layout is not compared, so a change of layout needs picture_forget first.
    if (valid && std::memcmp(now, shown, sizeof shown) == 0 &&
        std::memcmp(framepalette, shownpal, sizeof shownpal) == 0)
        return false;
    // Recorded even if the pixels turn out equal, so that the same picture next time stops at the
    // check above.
    std::memcpy(shown, now, sizeof shown);
    std::memcpy(shownpal, framepalette, sizeof shownpal);
    // Converted apart from pixels, which must keep the old picture for the comparison below.
    static uint32_t converted[kScreenWidth * kScreenHeight];
    uint32_t colour[256];
    palette_pixels(shownpal, layout, colour);
    for (int i = 0; i < kScreenWidth * kScreenHeight; i++)
        converted[i] = colour[shown[i]];
    if (valid && std::memcmp(converted, pixels, sizeof pixels) == 0)
        return false;
    std::memcpy(pixels, converted, sizeof pixels);
    valid = true;
    return true;
}

const uint32_t* picture_pixels() { return pixels; }
void picture_forget() { valid = false; }
const unsigned char* picture_shown() { return shown; }
const unsigned char* picture_shown_palette() { return shownpal; }
