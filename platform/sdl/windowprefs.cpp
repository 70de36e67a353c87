// The window as the player left it: the scale and full screen are settings,
// written when the player changes them, as the sound's are (soundprefs.cpp);
// a window being dragged to a new size is saved once it has been still for
// a moment.
#include "platform/sdl/backend.h"

#include "platform/framestore.h"
#include "platform/retrace.h"
#include "config/settings.h"
#include "config/windowchoice.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int64_t kSettleNs = 500000000;

int windowscale = 0;     // the scale the window has now, when not full screen
int64_t changedat = -1;  // when an unsaved change was made

void changed() { changedat = retrace_now(); }

}  // namespace

int sdl_opening_scale(int fits)
{
    // A saved scale too large for this desktop opens smaller, but stays the
    // player's setting until the player sizes the window; so does one the
    // command line asks for, which is never saved.
    windowscale = std::clamp(windowscalechoice ? windowscalechoice : setting_scale, 1, fits);
    return windowscale;
}

void sdl_window_resized(SDL_Window* window)
{
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))
        return;
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
    if (scale == windowscale)
        return;
    windowscale = setting_scale = scale;
    changed();
}

void sdl_fullscreen_toggled(bool full)
{
    setting_fullscreen = full;
    changed();
}

void sdl_save_settings_when_due()
{
    if (sdl_sound_settings_changed())
        changed();
    if (changedat >= 0 && retrace_now() - changedat >= kSettleNs)
        sdl_save_settings();
}

void sdl_save_settings()
{
    if (changedat < 0)
        return;
    changedat = -1;
    settings_save(stderr);
}
