// The game's view of the display and keyboard: a Mode X frame store with two
// pages, a six-bit palette, a vertical retrace at the display's refresh rate,
// and the console keyboard. Which display stands behind it is decided when a
// binary is linked: a driver (platform/driver.h) of an SDL2 window, a web
// page or none at all.
#pragma once

// The screen of the mode the game sets: 320x240, 256 colours.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// Page offsets: 80 x the page's first row in the frame store. Page 0 is at 0,
// page 1 at 25,600 once double buffering is on.
extern int VisiblePageOffs;
extern int HiddenPageOffs;

// Sets the 320x240 256-colour mode: clears the whole frame store (819 rows of
// 320 pixels), both page offsets 0, the display showing rows 0-239. Opens the
// window on first use. Returns 1.
int x_set_mode(int mode, int logical_width);

// Two pages of page_height rows: page 0 visible, page 1 (offset
// page_height x 80) hidden.
void x_set_doublebuffer(int page_height);

// Swaps the two page offsets and shows the new visible page from column x,
// row y at the next retrace; returns once that retrace has begun.
void x_page_flip(int x, int y);

// Planar bitmaps: byte 0 the bytes of one plane row (width / 4), byte 1 the
// height, then four plane blocks, block p holding columns p, p+4, p+8, ...
// Drawn unclipped with the top-left pixel at (x, y) of the page; a column past
// 319 lands on the next row. Pixels outside the frame store are dropped.
void x_put_pbm(int x, int y, int page, const unsigned char* bitmap);
// Same placement, colour 0 left out.
void x_put_masked_pbm(int x, int y, int page, const unsigned char* bitmap);
// Captures 4 x bytewidth columns by height rows from (x, y) into bitmap,
// writing the two header bytes itself (2 + 4 x bytewidth x height bytes).
void x_get_pbm(int x, int y, int bytewidth, int height, int page, unsigned char* bitmap);

// Single pixels, unclipped; outside the frame store a write is dropped and a
// read gives 0.
void x_put_pix(int x, int y, int page, int color);
int x_get_pix(int x, int y, int page);
// A row of count pixels from (x, y) of the page, as count x_put_pix calls
// from left to right would draw it (so a row wider than the page runs on).
void x_put_row(int x, int y, int page, const unsigned char* pixels, long long count);
// Reads count pixels from (x, y) into pixels, as count x_get_pix calls from
// left to right would.
void x_get_row(int x, int y, int page, unsigned char* pixels, long long count);
// Rows of the frame store from the page's first row on: from row
// x_page_rows(page) of the page down, no pixel lands in the store.
int x_page_rows(int page);

// Waits for the start of the next retrace (one already in progress does not
// count), then loads num_colors entries from start_color on; the display keeps
// the low six bits of each component.
void x_put_pal_raw(const unsigned char* palette, int num_colors, int start_color);

// Clears the frame store, closes the window and hands the terminal back.
void x_text_mode();

// Ours, beside the library's calls: the page flips since the program
// began. The picture on screen is the one the last of them showed, even
// while the game waits inside a flip (a pause).
long x_page_flips();

// Console keyboard: kbhit is non-zero when a code waits; getch takes one
// (0 then the scan code for keys without a character).
int kbhit();
int getch();
