// The SDL2 display as our Mode X's driver (platform/driver.h): the window
// opened and closed with the graphics mode, and each retrace paced by our own
// clock.
//
// Pacing. The game's clock is ours (platform/retrace.h), 59.94 Hz on
// absolute deadlines: at each deadline the events of the wait are taken in
// (a screenshot key then saves the picture that was on screen when it was
// pressed, a resize is drawn at once), and the picture of that retrace is
// converted, uploaded and presented at once.
#include "platform/driver.h"
#include "platform/retrace.h"
#include "platform/sdl/backend.h"

bool driver_open(std::string* why)
{
    if (!sdl_open_window()) {
        *why = SDL_GetError();
        return false;
    }
    sdl_apply_sound_settings();
    sdl_start_input();
    sdl_catch_signals();
    // The window's first events (shown, exposed) ask for the drawing that
    // follows anyway: take them in first, so that the black window is
    // presented once.
    sdl_pump();
    return true;
}

void driver_close()
{
    sdl_pause_forget();
    if (!sdl_window())
        return;
    sdl_save_settings();
    sdl_sound_close();
    sdl_stop_input();
    sdl_release_signals();
    sdl_close_window();
}

void driver_wait_retrace()
{
    retrace_wait();
    sdl_pump();
}

void driver_retrace(bool flip) { sdl_sound_retrace(flip); }
void driver_present() { sdl_show(); }

void driver_flipped()
{
    sdl_controller_pass();
    sdl_pause_wait();
    sdl_save_settings_when_due();
}

void driver_flash() { sdl_rumble(); }
void driver_pump() { sdl_pump(); }
bool driver_can_wait() { return sdl_window() != nullptr; }
