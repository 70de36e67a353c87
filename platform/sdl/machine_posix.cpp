// What a POSIX machine offers SDL's renderers: a device node of the kernel's
// graphics drivers, and under X a server that lets clients render on it
// directly; and the size of a window as the X server has it.
#include "platform/sdl/backend.h"

#include "platform/sdl/sdl.h"

#include <SDL_syswm.h>
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A device node of the kernel's graphics drivers that we may open (asked,
// not opened: opening a card node could make us its master for a moment).
bool dri_device()
{
    DIR* dir = opendir("/dev/dri");
    if (!dir)
        return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        if (std::strncmp(e->d_name, "renderD", 7) != 0 && std::strncmp(e->d_name, "card", 4) != 0)
            continue;
        if (access(("/dev/dri/" + std::string(e->d_name)).c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Asks the X server of the window about an extension, through the Xlib that
// SDL has already loaded (so we link no X library of our own).
struct x_extensions {
    bool dri3 = false, dri2 = false, vendor_glx = false;
};
x_extensions query_x(SDL_Window* window)
{
    x_extensions x;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return x;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return x;
    typedef int (*QueryExtension)(void*, const char*, int*, int*, int*);
    auto query = (QueryExtension)dlsym(xlib, "XQueryExtension");
    if (query) {
        int op, event, error;
        void* display = info.info.x11.display;
        x.dri3 = query(display, "DRI3", &op, &event, &error) != 0;
        x.dri2 = query(display, "DRI2", &op, &event, &error) != 0;
        x.vendor_glx = query(display, "NV-GLX", &op, &event, &error) != 0;
    }
    dlclose(xlib);
    return x;
}

}  // namespace

sdl_machine sdl_look_at_machine(SDL_Window* window)
{
    sdl_machine m = {};
    const char* driver = SDL_GetCurrentVideoDriver();
    m.video_driver = driver ? driver : "";
    m.dri_device = dri_device();
    if (std::strcmp(m.video_driver, "x11") == 0) {
        x_extensions x = query_x(window);
        m.x_direct = x.dri3 || x.dri2;
        m.x_vendor_glx = x.vendor_glx;
    }
    const char* soft = getenv("LIBGL_ALWAYS_SOFTWARE");
    m.gl_forced_software = soft && *soft && std::strcmp(soft, "0") != 0;
    return m;
}

// The window's size as the X server has it; false where that cannot be
// asked (another window system, or no Xlib to ask with).
bool sdl_real_window_size(SDL_Window* window, int* w, int* h)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    typedef Status (*getgeometry)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    static getgeometry xgetgeometry = [] {
        void* xlib = SDL_LoadObject("libX11.so.6");
        return xlib ? (getgeometry)SDL_LoadFunction(xlib, "XGetGeometry") : nullptr;
    }();
    Window root;
    int x, y;
    unsigned rw, rh, border, depth;
    if (!xgetgeometry ||
        !xgetgeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &rw, &rh, &border, &depth))
        return false;
    *w = (int)rw;
    *h = (int)rh;
    return true;
}
