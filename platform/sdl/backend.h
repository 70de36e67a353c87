// What the files of the SDL2 display share among themselves. The game never
// includes this (it sees only platform/modex.h), nor do the tests (they see
// platform/sdl/sdl.h).
#pragma once
#include <SDL.h>

#include "platform/sdl/sdl.h"

#include <cstdint>

// video.cpp: the window, its renderer and the texture the picture goes
// through.
bool sdl_open_window();   // false (with SDL_GetError) when it cannot be opened
void sdl_close_window();  // also ends SDL
void sdl_show();          // shows this retrace's picture, if anything is new
void sdl_redraw();        // the window must be drawn again even if unchanged
void sdl_reset_device();  // the renderer lost its texture: make it again
void sdl_toggle_fullscreen();
// Shows a picture of the backend's own (320x240 ARGB) instead of the frame
// store's; the next sdl_show shows the frame store again.
void sdl_present_argb(const uint32_t* argb);
void sdl_window_event(const SDL_WindowEvent& e);

// renderer.cpp: the renderer that suits the machine (KELTO_RENDERER
// overrides), with vsync where the driver really has it and it is wanted.
SDL_Renderer* sdl_make_renderer(SDL_Window* window, bool vsync_wanted);

// input.cpp: keys and buttons as codes.
void sdl_start_input();
void sdl_stop_input();
// What one event means at the keyboard or a controller: sdl_translate's
// answer, or the controller's, with bound keys turned into their game keys.
sdl_keys sdl_input_of(const SDL_Event& e);

// commands.cpp: carries out a command of the window's own (full screen,
// screenshot, volume); false for any other.
bool sdl_window_command(int command);

// events.cpp: the one dispatcher of the window's events. It does the
// window's part of an event (a close queues Escape, a resize or a lost
// texture is drawn again, a command is carried out, losing the focus may ask
// for a pause) and says what the event was; for keys, what they mean, in *k.
enum sdl_happening { sdl_closed, sdl_window_changed, sdl_picture_lost, sdl_commanded, sdl_typed };
sdl_happening sdl_dispatch(const SDL_Event& e, sdl_keys* k);
// Takes in everything that happened since the last pump, typing the keys
// and asking for a pause. Runs at every retrace and in kbhit, so the window
// always answers.
void sdl_pump();
// True once after a pause was asked for (a pause key, the focus lost).
bool sdl_pause_take();
// The window closes: a pause asked for and the focus it had go with it.
void sdl_pause_forget();

// controller.cpp: game controllers, as keys.
void sdl_start_controllers();
void sdl_stop_controllers();
// Takes in a controller event (plugged in or out, a button, a stick) and
// says what it means; false when e is no controller event.
bool sdl_controller_event(const SDL_Event& e, sdl_keys* k);
// Once a pass, at the page flip: the codes of held buttons that repeat.
void sdl_controller_pass();
// A short rumble on every controller that has one.
void sdl_rumble();

// pause.cpp: the game stopped inside the page flip. When a pause was asked
// for, waits until the player resumes, showing the picture dimmed with a
// mark (on screen only).
void sdl_pause_wait();

// windowprefs.cpp: the window's settings.
// The scale to open the window at: the saved one, as far as it fits.
int sdl_opening_scale(int fits);
// The player sized the window or toggled full screen: saved a moment later,
// once the window has come to rest, or at once by sdl_save_settings.
void sdl_window_resized(SDL_Window* window);
void sdl_fullscreen_toggled(bool full);
void sdl_save_settings_when_due();
void sdl_save_settings();

// notice.cpp: the volume shown for a moment, on screen only.
// A volume key was pressed: the notice comes up.
void sdl_notice_volume();
// True once when a notice has come up or changed, and once when it has been
// up long enough: the window must be drawn again, with it or without it.
bool sdl_notice_due();
// Draws the notice, if one is up, over the picture placed at box.
void sdl_draw_notice(SDL_Renderer* renderer, sdl_rect box);

// soundprefs.cpp: the sound's settings.
// The window opens: the saved volume and mute take effect.
void sdl_apply_sound_settings();
// True once for each change of the volume or mute by the player since the
// window opened, which the settings then hold.
bool sdl_sound_settings_changed();

// sound.cpp: the audio device.
// At each retrace, inside its wait: opens the device when the sound clock
// first runs, and hands the stream to it (flip false for a palette load).
void sdl_sound_retrace(bool flip);
// Lets what is queued play out and closes the device.
void sdl_sound_close();
// Frames queued that the device has yet to take (0 without a device).
long sdl_sound_queued();
// F7, F8, F9.
void sdl_volume_down();
void sdl_volume_up();
void sdl_toggle_mute();

// machine_posix.cpp, machine_windows.cpp: what the machine offers the
// renderers, asked of the system the window is on.
sdl_machine sdl_look_at_machine(SDL_Window* window);
// The window's size as the window system has it (the X server's, which
// may not have granted a full screen SDL believes in); false where that
// cannot be asked.
bool sdl_real_window_size(SDL_Window* window, int* w, int* h);

// signals_posix.cpp, signals_windows.cpp: Ctrl-C and SIGTERM while the window is
// open.
void sdl_catch_signals();
void sdl_release_signals();
// True once after a stop signal arrived.
bool sdl_take_stop_signal();
