// The SDL2 window: the frame store shown at the largest whole multiple of
// 320x240 that fits, the rest black.
//
// Vsync is on when the monitor refreshes at least as often as we do (nearly
// every desktop): then a present never tears, and it does not block either,
// because the swap before it has always completed by the time the next
// deadline of our clock comes (our period is the longer one), so there is no
// second wait stacked on our own. On a slower monitor (50 Hz) vsync would
// throttle the game to the monitor's rate, so it stays off there and the
// compositor is left to keep the picture whole.
//
// Nothing new, nothing drawn: a retrace whose picture (page window and
// palette) equals the one presented last converts, uploads and presents
// nothing, unless the window asked to be drawn again (exposed, resized).
#include "platform/sdl/backend.h"

#include "platform/framestore.h"
#include "platform/sdl/sdl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

unsigned char shown[kScreenWidth * kScreenHeight];
unsigned char shownpal[768];
bool uploaded = false;  // the texture holds 'shown' in 'shownpal'
bool redraw = true;     // the window must be drawn again even if unchanged
long presents = 0;

int default_scale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 3;
    return std::clamp(std::min(usable.w / kScreenWidth, usable.h / kScreenHeight), 1, 3);
}

bool want_vsync()
{
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate == 0)
        return true;
    return mode.refresh_rate >= 59;  // a 59.94 Hz mode reports 59 or 60
}

// With no display server to reach, SDL falls back to its drivers that show
// nothing, and the game would run unseen until it is killed. They are used
// only when SDL_VIDEODRIVER names them.
bool invisible_driver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string list = std::string(",") + (asked ? asked : "") + ",";
    return list.find(std::string(",") + driver + ",") == std::string::npos;
}

bool make_texture()
{
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                kScreenHeight);
    uploaded = false;
    return texture != nullptr;
}

void upload()
{
    uint32_t rgb[256];
    for (int i = 0; i < 256; i++) {
        const unsigned char* e = shownpal + 3 * i;
        rgb[i] = 0xff000000u | (uint32_t)fs_expand6(e[0]) << 16 | (uint32_t)fs_expand6(e[1]) << 8 |
                 fs_expand6(e[2]);
    }
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < kScreenHeight; y++) {
        uint32_t* row = (uint32_t*)((unsigned char*)pixels + (size_t)y * pitch);
        const unsigned char* from = shown + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; x++)
            row[x] = rgb[from[x]];
    }
    SDL_UnlockTexture(texture);
    uploaded = true;
}

void draw()
{
    int w, h;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        return;
    sdl_rect box = sdl_letterbox(w, h);
    SDL_Rect to = {box.x, box.y, box.w, box.h};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    SDL_RenderPresent(renderer);
    presents++;
}

}  // namespace

bool sdl_open_window()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    if (invisible_driver()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = SDL_getenv("DISPLAY");
        if (display && *display)
            SDL_SetError("no display server answers at DISPLAY=%s", display);
        else
            SDL_SetError("no display (DISPLAY is not set)");
        return false;
    }
    int scale = default_scale();
    window = SDL_CreateWindow("Kelto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                              kScreenHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return false;
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    Uint32 flags = want_vsync() ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer || !make_texture())
        return false;
    redraw = true;
    return true;
}

void sdl_close_window()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    uploaded = false;
    SDL_Quit();
}

void sdl_show()
{
    if (!window)
        return;
    static unsigned char now[kScreenWidth * kScreenHeight];
    fs_window(now);
    bool same = uploaded && std::memcmp(now, shown, sizeof shown) == 0 &&
                std::memcmp(framepalette, shownpal, sizeof shownpal) == 0;
    if (same && !redraw)
        return;
    if (!same) {
        std::memcpy(shown, now, sizeof shown);
        std::memcpy(shownpal, framepalette, sizeof shownpal);
        upload();
    }
    draw();
    redraw = false;
}

void sdl_redraw() { redraw = true; }

void sdl_reset_device()
{
    SDL_DestroyTexture(texture);
    make_texture();
    redraw = true;
}

void sdl_toggle_fullscreen()
{
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw = true;
}

void sdl_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        redraw = true;
        break;
    default:
        break;
    }
}

const unsigned char* sdl_shown() { return shown; }
const unsigned char* sdl_shown_palette() { return shownpal; }

sdl_rect sdl_letterbox(int w, int h)
{
    int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
    int sw = kScreenWidth * scale, sh = kScreenHeight * scale;
    return sdl_rect{(w - sw) / 2, (h - sh) / 2, sw, sh};
}

long sdl_presents() { return presents; }
SDL_Window* sdl_window() { return window; }
