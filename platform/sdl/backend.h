// What the files of the SDL2 display share among themselves. The game never
// includes this (it sees only platform/modex.h), nor do the tests (they see
// platform/sdl/sdl.h).
#pragma once
#include <SDL.h>

// video.cpp: the window, its renderer and the texture the picture goes
// through.
bool sdl_open_window();   // false (with SDL_GetError) when it cannot be opened
void sdl_close_window();  // also ends SDL
void sdl_show();          // shows this retrace's picture, if anything is new
void sdl_redraw();        // the window must be drawn again even if unchanged
void sdl_reset_device();  // the renderer lost its texture: make it again
void sdl_toggle_fullscreen();
void sdl_window_event(const SDL_WindowEvent& e);
// The picture on screen (320x240 indices and its 6-bit palette): what the
// window shows and what a screenshot saves.
const unsigned char* sdl_shown();
const unsigned char* sdl_shown_palette();

// renderer.cpp: the renderer that suits the machine (KELTO_RENDERER
// overrides), with vsync where the driver really has it and it is wanted.
SDL_Renderer* sdl_make_renderer(SDL_Window* window, bool vsync_wanted);

// input.cpp: the event pump.
void sdl_start_input();
void sdl_stop_input();
// Takes in everything that happened since the last pump. Runs at every
// retrace and in kbhit, so the window always answers.
void sdl_pump();

// system.cpp: what the pump hands on.
void sdl_save_screenshot();
// True once after a stop signal (Ctrl-C, SIGTERM) arrived.
bool sdl_take_stop_signal();
