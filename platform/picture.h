// The picture a driver with a screen shows: taken from the frame store at
// each retrace, and converted to the screen's 32-bit pixels only when it is
// new. Nothing new, nothing drawn: a picture whose page window and palette
// are those taken last is not even converted, and one that converts to the
// pixels on screen (a palette load changing only colours the page does not
// show, a page drawn while every colour is black) is found to show nothing
// new.
#pragma once
#include <cstdint>

// How a screen lays out a 32-bit pixel: the shift of each 8-bit component;
// alpha is always full.
struct pixel_layout {
    int red, green, blue, alpha;
};
constexpr pixel_layout kArgbWords = {16, 8, 0, 24};  // 0xAARRGGBB words (SDL's RGB888)
constexpr pixel_layout kRgbaBytes = {0, 8, 16, 24};  // R, G, B, A in memory (a canvas's ImageData)

// The palette's 256 colours as 32-bit pixels of that layout, each component
// at full intensity for 63 (fs_expand6).
void palette_pixels(const unsigned char* palette, pixel_layout layout, uint32_t colour[256]);

// Takes the frame store's picture in; true when it shows something new,
// then picture_pixels holds it in layout.
bool picture_take(pixel_layout layout);
// The screen's picture, 320x240 pixels, as picture_take converted it last.
const uint32_t* picture_pixels();
// The screen no longer shows picture_pixels (text mode, a lost texture, a
// picture of the driver's own): the next picture_take is new.
void picture_forget();

// The picture taken last (320x240 indices and its six-bit palette): what the
// screen shows and what a screenshot saves.
const unsigned char* picture_shown();
const unsigned char* picture_shown_palette();
