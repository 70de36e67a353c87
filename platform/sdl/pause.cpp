// Pause: P, the Pause key, a controller's Start, or the window losing the
// keyboard it had. The game stops inside its page flip, so no pass runs and
// no key is read; the window shows the last picture dimmed under a pause
// mark, drawn on screen only (the frame store is the game's and stays as it
// was). P, Pause, Start or any game key resumes, and is not passed on; Esc
// and closing the window resume into the game's own exit. The retrace grid
// starts afresh, so the game does not rush through the time it stood still.
#include "platform/sdl/backend.h"

#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/picture.h"
#include "platform/retrace.h"

#include <cstring>

namespace {

long pauses = 0;

// The picture on screen at 40%, under two upright bars.
void paused_picture(uint32_t* argb)
{
    const unsigned char* shown = picture_shown();
    uint32_t dim[256];
    palette_pixels(picture_shown_palette(), kArgbWords, dim);
    for (uint32_t& c : dim)
        for (int k = 0; k < 3; k++) {
            uint32_t v = (c >> (16 - 8 * k)) & 0xff;
            c = (c & ~(0xffu << (16 - 8 * k))) | (v * 2 / 5) << (16 - 8 * k);
        }
    for (int i = 0; i < kScreenWidth * kScreenHeight; i++)
        argb[i] = dim[shown[i]];
    // Each bar 8x32 with a 2-pixel black border, 8 pixels apart, centred.
    for (int bar = 0; bar < 2; bar++) {
        int left = kScreenWidth / 2 - 12 + bar * 16, top = kScreenHeight / 2 - 16;
        for (int y = top - 2; y < top + 34; y++)
            for (int x = left - 2; x < left + 10; x++) {
                bool inside = x >= left && x < left + 8 && y >= top && y < top + 32;
                argb[y * kScreenWidth + x] = inside ? 0xffffffffu : 0xff000000u;
            }
    }
}

void show_paused()
{
    static uint32_t argb[kScreenWidth * kScreenHeight];
    paused_picture(argb);
    sdl_present_argb(argb);
}

bool game_code(int code) { return code && std::strchr(" sad+-\x1b", code) != nullptr; }

// Takes one event of the paused time; true when it ends the pause.
bool resumes(const SDL_Event& e)
{
    sdl_keys k;
    switch (sdl_dispatch(e, &k)) {
    case sdl_closed: return true;
    case sdl_window_changed:
        sdl_pause_take();  // losing the focus now pauses nothing more
        show_paused();
        return false;
    case sdl_picture_lost:
    case sdl_commanded:  // a screenshot saves the game's picture, not the dimmed one
        show_paused();
        return false;
    case sdl_typed: break;
    }
    if (k.command == sdl_pause)
        return true;
    for (int i = 0; i < k.count; i++)
        if (game_code(k.code[i])) {
            if (k.code[i] == 27)
                key_type(27);
            return true;
        }
    return false;
}

}  // namespace

void sdl_pause_wait()
{
    if (!sdl_window() || !sdl_pause_take())
        return;
    pauses++;
    show_paused();
    for (bool on = true; on;) {
        if (sdl_take_stop_signal()) {
            key_push_quit();
            break;
        }
        sdl_save_settings_when_due();
        if (sdl_notice_due())
            show_paused();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 100))
            on = !resumes(e);
    }
    sdl_redraw();
    retrace_restart();
}

long sdl_pauses() { return pauses; }
