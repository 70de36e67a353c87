// Our Mode X over a display driver (platform/driver.h): the mode switches,
// the page flip and palette load at a retrace, and the keyboard, written once
// for every driver. The frame store, the page offsets and the palette in force
// are ours (framestore.h); the driver waits, shows and listens.
#include "platform/driver.h"
#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool textmode = true;
bool flipped = false;  // a page flip since the mode was set: the game plays
long flips = 0;        // page flips since the program began

// One retrace: wait for it, make the caller's change at it, let the driver
// hand out what belongs to it, and show it.
template <typename Change>
void at_retrace(bool flip, Change change)
{
    driver_wait_retrace();
    change();
    driver_retrace(flip);
    driver_present();
}

// Whether a load makes a colour brighter than it is now.
bool lights_up(const unsigned char* palette, int num_colors, int start_color)
{
    for (int i = 0; start_color >= 0 && i < 3 * num_colors && 3 * start_color + i < 768; i++)
        if ((palette[i] & 63) > framepalette[3 * start_color + i])
            return true;
    return false;
}

}  // namespace

int x_set_mode(int, int)
{
    fs_reset();
    if (textmode) {
        std::string why;
        if (!driver_open(&why)) {
            std::fprintf(stderr, "Kelto: cannot open a window: %s\n", why.c_str());
            std::exit(1);
        }
        textmode = false;
    }
    driver_present();
    return 1;
}

void x_page_flip(int x, int y)
{
    at_retrace(true, [&] {
        fs_flip(x, y);
        flips++;
    });
    flipped = true;
    driver_flipped();
}

void x_put_pal_raw(const unsigned char* palette, int num_colors, int start_color)
{
    if (flipped && lights_up(palette, num_colors, start_color))
        driver_flash();
    at_retrace(false, [&] { fs_load_palette(palette, num_colors, start_color); });
}

void x_text_mode()
{
    fs_clear();
    flipped = false;
    textmode = true;
    driver_close();
}

int kbhit()
{
    driver_pump();
    return key_waiting();
}

// Waits, retrace by retrace, until a code arrives (with nothing to type at,
// it does not wait).
int getch()
{
    driver_pump();
    while (driver_can_wait() && !key_waiting()) {
        driver_wait_retrace();
        driver_present();
    }
    return key_pop();
}

long x_page_flips() { return flips; }
