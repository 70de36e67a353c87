// Which SDL renderer draws the window, and whether it waits for vsync.
//
// Where OpenGL runs on a graphics card, SDL's accelerated renderer is the
// cheap one. Where the only OpenGL is a software rasteriser (a virtual
// machine, a remote desktop, a container, a virtual X server) it is the dear
// one: starting it costs more than a tenth of a second and every present
// runs shaders on the processor, while SDL's own software renderer scales
// our small picture straight into the window's surface for a fraction of
// that, pixel for pixel the same. Which OpenGL a context would get has to be
// told before paying for one, from what the machine offers (machine_*.cpp):
// a device node of the kernel's graphics drivers, and under X a server that
// lets clients render on it directly.
//
// Vsync is asked for only where the driver really has it. Where it has no
// swap control SDL pretends, sleeping after each present on a 60 Hz
// timeline of its own that drifts against our 59.94 Hz clock; our clock
// alone is better then.
#include "platform/sdl/backend.h"

#include "platform/sdl/sdl.h"
#include "config/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Vsync on where it is real: on OpenGL a swap interval that reads back as
// set; other accelerated renderers (Direct3D, Metal) have it.
void set_vsync(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "software") == 0)
        return;
    SDL_RenderSetVSync(renderer, 1);
    if (std::strncmp(info.name, "opengl", 6) == 0 && SDL_GL_GetSwapInterval() == 0)
        SDL_RenderSetVSync(renderer, 0);  // SDL would only pretend
}

// An explicit SDL_RENDER_VSYNC is the user's to keep. (SDL's software
// renderer sets the hint to "" once it has read it.)
bool vsync_hint_given()
{
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_VSYNC);
    return hint && *hint;
}

}  // namespace

sdl_renderer_choice sdl_choose_renderer(const char* setting, const sdl_machine& m, bool* understood)
{
    if (understood)
        *understood = true;
    if (setting && SDL_strcasecmp(setting, "gpu") == 0)
        return sdl_gpu;
    if (setting && SDL_strcasecmp(setting, "software") == 0)
        return sdl_software;
    if (setting && *setting && SDL_strcasecmp(setting, "auto") != 0 && understood)
        *understood = false;
    if (m.gl_forced_software)
        return sdl_software;
    const char* d = m.video_driver ? m.video_driver : "";
    if (std::strcmp(d, "x11") == 0)
        return (m.x_direct && m.dri_device) || m.x_vendor_glx ? sdl_gpu : sdl_software;
    if (std::strcmp(d, "wayland") == 0 || std::strcmp(d, "kmsdrm") == 0)
        return m.dri_device ? sdl_gpu : sdl_software;
    if (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0)
        return sdl_software;
    return sdl_gpu;  // every other system always has its own
}

SDL_Renderer* sdl_make_renderer(SDL_Window* window, bool vsync_wanted)
{
    const char* setting = getenv("KELTO_RENDERER");
    if (!setting || !*setting)
        setting = renderer_words[setting_renderer];
    bool understood;
    sdl_renderer_choice choice = sdl_choose_renderer(setting, sdl_look_at_machine(window), &understood);
    if (!understood)
        std::fprintf(stderr, "Kelto: KELTO_RENDERER is '%s', which is not auto, gpu or software; using auto\n",
                     setting);
    SDL_Renderer* renderer = nullptr;
    if (choice == sdl_gpu) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer && vsync_wanted && !vsync_hint_given())
            set_vsync(renderer);
    }
    if (!renderer) {
        // Straight into the window's own surface, not through an OpenGL
        // texture standing in for it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // It has no vsync of its own to wait for, only a flag saying so.
        if (renderer && !vsync_hint_given())
            SDL_RenderSetVSync(renderer, 0);
    }
    return renderer;
}
