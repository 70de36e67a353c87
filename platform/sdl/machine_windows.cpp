// What a Windows machine offers SDL's renderers: its own drivers always
// have an accelerated one (Direct3D), so only the OpenGL variable is asked.
// A full screen asked of Windows is granted, so SDL's word on the window's
// size is the window's size.
#include "platform/sdl/backend.h"

#include "platform/sdl/sdl.h"

#include <cstdlib>
#include <cstring>

sdl_machine sdl_look_at_machine(SDL_Window*)
{
    sdl_machine m = {};
    const char* driver = SDL_GetCurrentVideoDriver();
    m.video_driver = driver ? driver : "";
    const char* soft = getenv("LIBGL_ALWAYS_SOFTWARE");
    m.gl_forced_software = soft && *soft && std::strcmp(soft, "0") != 0;
    return m;
}

bool sdl_real_window_size(SDL_Window*, int*, int*) { return false; }
