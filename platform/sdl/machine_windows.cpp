// What a Windows machine offers SDL's renderers: its own drivers always
// have an accelerated one (Direct3D), so only the OpenGL variable is asked.
// Wine is the exception: its Direct3D runs on the host's OpenGL, and a host
// with no kernel graphics device (a virtual X server, a container) has only
// a software rasteriser, whose presents at three times our size come late
// often enough to cost the game passes (54-56 a second against 59.94). Wine
// shows the host's root as drive Z:.
// A full screen asked of Windows is granted, so SDL's word on the window's
// size is the window's size.
#include "platform/sdl/backend.h"

#include "platform/sdl/sdl.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

bool wine_without_dri()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version"))
        return false;
    DWORD dri = GetFileAttributesW(L"Z:\\dev\\dri");
    return dri == INVALID_FILE_ATTRIBUTES || !(dri & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

sdl_machine sdl_look_at_machine(SDL_Window*)
{
    sdl_machine m = {};
    const char* driver = SDL_GetCurrentVideoDriver();
    m.video_driver = driver ? driver : "";
    const char* soft = getenv("LIBGL_ALWAYS_SOFTWARE");
    m.gl_forced_software = (soft && *soft && std::strcmp(soft, "0") != 0) || wine_without_dri();
    return m;
}

bool sdl_real_window_size(SDL_Window*, int*, int*) { return false; }
