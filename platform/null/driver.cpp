// The null driver: the frame store with no window and no waiting. Each
// retrace is counted and the picture shown from it handed to an observer, so
// tests and the replay tool see exactly what a player would.
#include "platform/driver.h"
#include "platform/framestore.h"
#include "platform/headless.h"
#include "platform/keyqueue.h"
#include "audio/sound.h"

namespace {

long retraces = 0;
long palette_loads = 0;
bool text_mode = true;
present_fn observer = nullptr;

}  // namespace

bool driver_open(std::string*)
{
    text_mode = false;
    return true;
}

void driver_close() { text_mode = true; }

void driver_wait_retrace() { retraces++; }

// Every retrace is seen, whether or not its picture is new.
void driver_retrace(bool flip)
{
    if (!flip)
        palette_loads++;
    sound_retrace(flip);
    if (!observer)
        return;
    static unsigned char window[kScreenWidth * kScreenHeight];
    fs_window(window);
    observer(retraces, window, framepalette);
}

void driver_present() {}
void driver_flipped() {}
void driver_flash() {}
void driver_pump() {}
bool driver_can_wait() { return false; }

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
