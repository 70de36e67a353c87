// The window's events, taken in by one dispatcher for the pump (at every
// retrace and in kbhit) and for the pause: what the window itself does with
// an event is done here once, and the caller is told what it was.
#include "platform/sdl/backend.h"

#include "platform/caption.h"
#include "platform/keyqueue.h"
#include "config/settings.h"

#include <string>

namespace {

bool pending = false;   // a pause was asked for
bool hadfocus = false;  // the window had the keyboard

// Keyboard focus won or lost: losing what the window had pauses, if the
// player wants it to.
void focus(const SDL_WindowEvent& e)
{
    if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        hadfocus = true;
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST && hadfocus) {
        hadfocus = false;
        if (setting_pause_on_focus_loss)
            pending = true;
    }
}

// What the player typed outside a pause: a pause to ask for, or codes for
// the keyboard buffer.
void type(const sdl_keys& k)
{
    if (k.command == sdl_pause)
        pending = true;
    else if (k.count == 2 && k.code[0] == 0)
        key_type_scan(k.code[1]);
    else
        for (int i = 0; i < k.count; i++)
            key_type(k.code[i]);
}

// The game's caption goes in the window's title, after the game's name.
void showcaption()
{
    static long shown = 0;
    long serial;
    const std::string& text = x_caption(&serial);
    if (serial == shown)
        return;
    shown = serial;
    SDL_SetWindowTitle(sdl_window(), text.empty() ? "Kelto" : ("Kelto - " + text).c_str());
}

}  // namespace

sdl_happening sdl_dispatch(const SDL_Event& e, sdl_keys* k)
{
    switch (e.type) {
    case SDL_QUIT:  // the close button of our only window
        key_push_quit();
        return sdl_closed;
    case SDL_WINDOWEVENT:
        sdl_window_event(e.window);
        focus(e.window);
        return sdl_window_changed;
    case SDL_RENDER_TARGETS_RESET: sdl_redraw(); return sdl_picture_lost;
    case SDL_RENDER_DEVICE_RESET: sdl_reset_device(); return sdl_picture_lost;
    default: *k = sdl_input_of(e); return sdl_window_command(k->command) ? sdl_commanded : sdl_typed;
    }
}

void sdl_pump()
{
    if (sdl_take_stop_signal())
        key_push_quit();
    if (!sdl_window())
        return;
    showcaption();
    SDL_Event e;
    sdl_keys k;
    // The events after a pause belong to the paused time: the pause takes
    // them in at the next page flip.
    while (!pending && SDL_PollEvent(&e))
        if (sdl_dispatch(e, &k) == sdl_typed)
            type(k);
}

bool sdl_pause_take()
{
    bool was = pending;
    pending = false;
    return was;
}

void sdl_pause_forget()
{
    pending = false;
    hadfocus = false;
}
