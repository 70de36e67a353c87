// The headless display: the frame store with no window and no waiting. Each
// retrace is counted and the picture shown from it handed to an observer, so
// tests and the replay tool see exactly what a player would.
#include "platform/headless.h"
#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "audio/sound.h"

namespace {

long retraces = 0;
long palette_loads = 0;
bool text_mode = true;
present_fn observer = nullptr;

void retrace() { retraces++; }

void present()
{
    if (!observer)
        return;
    static unsigned char window[kScreenWidth * kScreenHeight];
    fs_window(window);
    observer(retraces, window, framepalette);
}

}  // namespace

int x_set_mode(int, int)
{
    fs_reset();
    text_mode = false;
    return 1;
}

void x_page_flip(int x, int y)
{
    retrace();
    fs_flip(x, y);
    sound_retrace(true);
    present();
}

void x_put_pal_raw(const unsigned char* palette, int num_colors, int start_color)
{
    retrace();
    fs_load_palette(palette, num_colors, start_color);
    palette_loads++;
    sound_retrace(false);
    present();
}

void x_text_mode()
{
    fs_clear();
    text_mode = true;
}

int kbhit() { return key_waiting(); }

int getch() { return key_pop(); }

void headless_on_present(present_fn fn) { observer = fn; }
long headless_retraces() { return retraces; }
long headless_palette_loads() { return palette_loads; }
bool headless_in_text_mode() { return text_mode; }

void headless_reset()
{
    retraces = 0;
    palette_loads = 0;
    observer = nullptr;
    key_clear();
}
