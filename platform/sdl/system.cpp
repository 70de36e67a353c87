// The SDL2 display's side of our Mode X calls: entering and leaving the
// graphics mode, the page flip and palette load paced by our own retrace
// clock, stop signals, and the screenshot key.
//
// Pacing. The game's clock is ours (platform/retrace.h), 59.94 Hz on
// absolute deadlines: at each deadline the picture of that retrace is
// converted, uploaded and presented at once.
#include "platform/sdl/backend.h"

#include "platform/screenshotkey.h"
#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "data/png.h"
#include "platform/retrace.h"
#include "platform/screenshots.h"
#include "platform/sdl/sdl.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool flipped = false;  // a page flip since the mode was set: the game plays

// A signal only sets this (to its number); the next event pump queues the
// Escape. The pump runs at every retrace, so a signal not taken within a
// second finds the game stuck in a call that does not return (a start-up
// waiting on a file that never comes): the alarm then ends it the usual way.
volatile std::sig_atomic_t stopsignal = 0;
struct sigaction oldint, oldterm, oldalarm;

[[noreturn]] void end_by(int sig)
{
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

void on_stop_signal(int sig)
{
    // A second signal before the game took the first ends it the usual way.
    if (stopsignal)
        end_by(sig);
    stopsignal = sig;
    alarm(1);
}

void on_alarm(int)
{
    if (stopsignal)
        end_by(stopsignal);
}

void catch_signals()
{
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldint);
    sigaction(SIGTERM, &sa, &oldterm);
    sa.sa_handler = on_alarm;
    sigaction(SIGALRM, &sa, &oldalarm);
}

void release_signals()
{
    alarm(0);
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGTERM, &oldterm, nullptr);
    sigaction(SIGALRM, &oldalarm, nullptr);
}

// One retrace: wait for it, take in the events of the wait (a screenshot key
// then saves the picture that was on screen when it was pressed, a resize is
// drawn at once), change what the caller changes at it, and show it.
template <typename Change>
void at_retrace(Change change)
{
    retrace_wait();
    sdl_pump();
    change();
    sdl_show();
}

}  // namespace

bool sdl_take_stop_signal()
{
    if (!stopsignal)
        return false;
    stopsignal = 0;
    alarm(0);
    return true;
}

void sdl_save_screenshot()
{
    static unsigned char rgb[kScreenWidth * kScreenHeight * 3];
    fs_window_rgb(sdl_shown(), sdl_shown_palette(), rgb);
    std::string why;
    std::string name = save_screenshot_anywhere(rgb, &why);
    if (name.empty())
        std::fprintf(stderr, "Kelto: could not save a screenshot: %s\n", why.c_str());
    else
        std::fprintf(stderr, "Kelto: saved %s\n", name.c_str());
    if (!name.empty() && on_screenshot)
        on_screenshot(name.c_str());
}

int x_set_mode(int, int)
{
    fs_reset();
    if (!sdl_window()) {
        if (!sdl_open_window()) {
            std::fprintf(stderr, "Kelto: cannot open a window: %s\n", SDL_GetError());
            std::exit(1);
        }
        sdl_start_input();
        catch_signals();
        // The window's first events (shown, exposed) ask for the drawing
        // that follows anyway: take them in first, so that the black
        // window is presented once.
        sdl_pump();
    }
    sdl_show();
    return 1;
}

void x_page_flip(int x, int y)
{
    at_retrace([&] {
        fs_flip(x, y);
        sdl_sound_retrace(true);
    });
    flipped = true;
    sdl_controller_pass();
    sdl_pause_wait();
    sdl_save_settings_when_due();
}

void x_put_pal_raw(const unsigned char* palette, int num_colors, int start_color)
{
    // Once the game plays, a load that lights a colour up is a bumper's
    // flash: a controller rumbles with it.
    bool lights = false;
    for (int i = 0; start_color >= 0 && i < 3 * num_colors && 3 * start_color + i < 768; i++)
        lights = lights || (palette[i] & 63) > framepalette[3 * start_color + i];
    if (flipped && lights)
        sdl_rumble();
    at_retrace([&] {
        fs_load_palette(palette, num_colors, start_color);
        sdl_sound_retrace(false);
    });
}

void x_text_mode()
{
    fs_clear();
    flipped = false;
    sdl_pause_forget();
    if (sdl_window()) {
        sdl_save_settings();
        sdl_sound_close();
        sdl_stop_input();
        release_signals();
        sdl_close_window();
    }
}

int kbhit()
{
    sdl_pump();
    return key_waiting();
}

// Waits, retrace by retrace, until a code arrives (in text mode there is no
// window to type into, so it does not wait).
int getch()
{
    sdl_pump();
    while (sdl_window() && !key_waiting())
        at_retrace([] {});
    return key_pop();
}
