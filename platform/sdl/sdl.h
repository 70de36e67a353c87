// The SDL2 display's own controls, for its tests and measurements. The game
// never includes this: it sees only platform/modex.h.
#pragma once

union SDL_Event;
struct SDL_Window;

// Platform keys: handled by the window, never seen by the game.
enum sdl_command { sdl_none, sdl_fullscreen, sdl_screenshot };

// Text input of SDL2 carries at most 31 bytes, so at most 31 characters.
constexpr int kMaxEventCodes = 32;

// What one event means at the keyboard: a platform command, or codes for the
// keyboard buffer in typing order. A key without a character code is the
// pair 0, scan code (text never yields 0, so a leading 0 always means a pair).
struct sdl_keys {
    int command;
    int count;
    unsigned char code[kMaxEventCodes];
};
sdl_keys sdl_translate(const SDL_Event& event);

// Where the 320x240 picture goes in a drawable of w x h pixels: the largest
// whole multiple that fits (at least 1), centred, the rest black.
struct sdl_rect {
    int x, y, w, h;
};
sdl_rect sdl_letterbox(int w, int h);

// Pictures presented since the program began; a retrace with nothing new to
// show and no redraw asked for presents none.
long sdl_presents();
// The window, or null when in text mode.
SDL_Window* sdl_window();
