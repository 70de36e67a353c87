// The SDL2 display's own controls, for its tests and measurements. The game
// never includes this: it sees only platform/modex.h.
#pragma once

union SDL_Event;
struct SDL_Window;

// Platform keys: handled by the window, never seen by the game.
enum sdl_command { sdl_none, sdl_fullscreen, sdl_screenshot, sdl_pause, sdl_volume_less, sdl_volume_more, sdl_mute };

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
// The black bars around the picture in a drawable of w x h pixels, into
// bars; how many (none when the picture covers it all).
int sdl_bars(int w, int h, sdl_rect bars[4]);

// The renderer that suits the machine. The setting is "auto" (or unset),
// "gpu" or "software"; auto takes the accelerated renderer only where
// OpenGL would run on a graphics card, not in a software rasteriser.
// Anything else reads as auto, with *understood false.
enum sdl_renderer_choice { sdl_gpu, sdl_software };
struct sdl_machine {
    const char* video_driver;  // SDL's name for it: "x11", "wayland", "windows"...
    bool dri_device;           // a /dev/dri node we may open
    bool x_direct;             // the X server lets clients render directly (DRI3 or DRI2)
    bool x_vendor_glx;         // the X server runs a vendor's own OpenGL (the NV-GLX extension)
    bool gl_forced_software;   // LIBGL_ALWAYS_SOFTWARE is set
};
sdl_renderer_choice sdl_choose_renderer(const char* setting, const sdl_machine& machine, bool* understood);

// Pictures presented since the program began; a retrace with nothing new to
// show and no redraw asked for presents none.
long sdl_presents();
// The window, or null when in text mode.
SDL_Window* sdl_window();

// Pauses since the program began, and whether one is on now.
long sdl_pauses();
// Game controllers open now.
int sdl_controllers();
