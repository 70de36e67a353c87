// The SDL2 window: the frame store shown at the largest whole multiple of
// 320x240 that fits, the rest black.
//
// Vsync is wanted when the monitor refreshes at least as often as we do
// (nearly every desktop), and asked for where the driver really has it
// (renderer.cpp): then a present never tears, and it does not block either,
// because the swap before it has always completed by the time the next
// deadline of our clock comes (our period is the longer one), so there is no
// second wait stacked on our own. On a slower monitor (50 Hz) vsync would
// throttle the game to the monitor's rate, so it stays off there and the
// compositor is left to keep the picture whole.
//
// Nothing new, nothing drawn (platform/picture.h): a retrace whose picture
// shows the colours of the one presented last uploads and presents nothing,
// unless the window asked to be drawn again (exposed, resized). A present
// draws only what the window shows: the copy of the picture, opaque, and
// black bars only where the window's shape leaves them.
#include "platform/sdl/backend.h"

#include "platform/framestore.h"
#include "platform/picture.h"
#include "platform/sdl/sdl.h"
#include "config/settings.h"
#include "config/windowchoice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

bool redraw = true;  // the window must be drawn again even if unchanged
long presents = 0;

// The largest whole multiple of the picture that fits the desktop.
int fitting_scale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 3;
    return std::max(std::min(usable.w / kScreenWidth, usable.h / kScreenHeight), 1);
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
    // No alpha, so nothing reads back what is under the copy; the format of
    // an X window's own surface, so the software renderer scales it
    // straight in.
    texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    picture_forget();
    if (texture)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture != nullptr;
}

void draw()
{
    int w, h;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
        return;
    sdl_rect box = sdl_letterbox(w, h);
    SDL_Rect to = {box.x, box.y, box.w, box.h};
    sdl_rect bars[4];
    int n = sdl_bars(w, h, bars);
    if (n > 0) {
        SDL_Rect rects[4];
        for (int i = 0; i < n; i++)
            rects[i] = {bars[i].x, bars[i].y, bars[i].w, bars[i].h};
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRects(renderer, rects, n);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    sdl_draw_notice(renderer, box);
    SDL_RenderPresent(renderer);
    presents++;
}

// Full screen is asked of the window system, which may not grant it (an X
// server with no window manager does not): SDL then believes the window
// covers the display while it has kept its size, and draws a picture for a
// size the window does not have. So the window's real size is asked of the
// server itself, and a full screen not granted is left at once; leaving full
// screen puts the window back where and as large as it was.
SDL_Rect windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};

bool fullscreen_granted()
{
    SDL_Rect display;
    int w, h;
    int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0 || !sdl_real_window_size(window, &w, &h))
        return true;  // nothing to ask: take the window system's word
    return w == display.w && h == display.h;
}

void leave_fullscreen()
{
    SDL_SetWindowFullscreen(window, 0);
    if (windowed.w > 0) {
        SDL_SetWindowSize(window, windowed.w, windowed.h);
        SDL_SetWindowPosition(window, windowed.x, windowed.y);
    }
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
    int scale = sdl_opening_scale(fitting_scale());
    Uint32 how = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (windowfullchoice >= 0 ? windowfullchoice == 1 : setting_fullscreen)
        how |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("Kelto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                              kScreenHeight * scale, how);
    if (!window)
        return false;
    windowed = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale, kScreenHeight * scale};
    if ((how & SDL_WINDOW_FULLSCREEN_DESKTOP) && !fullscreen_granted())
        leave_fullscreen();
    SDL_SetWindowMinimumSize(window, kScreenWidth, kScreenHeight);
    renderer = sdl_make_renderer(window, want_vsync());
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
    picture_forget();
    SDL_Quit();
}

void sdl_show()
{
    if (!window)
        return;
    bool fresh = picture_take(kArgbWords);
    if (fresh && SDL_UpdateTexture(texture, nullptr, picture_pixels(), kScreenWidth * 4) != 0)
        picture_forget();
    if (sdl_notice_due())
        redraw = true;
    if (!fresh && !redraw)
        return;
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
    if (!full) {
        SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
        SDL_GetWindowSize(window, &windowed.w, &windowed.h);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (!fullscreen_granted())
            leave_fullscreen();  // the window is as it was: so is the setting
        else
            sdl_fullscreen_toggled(true);
    } else {
        leave_fullscreen();
        sdl_fullscreen_toggled(false);
    }
    redraw = true;
}

void sdl_window_event(const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: redraw = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        sdl_window_resized(window);
        redraw = true;
        break;
    default: break;
    }
}

void sdl_present_argb(const uint32_t* argb)
{
    void* pixels;
    int pitch;
    if (!window || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < kScreenHeight; y++)
        std::memcpy((unsigned char*)pixels + (size_t)y * pitch, argb + y * kScreenWidth, kScreenWidth * 4);
    SDL_UnlockTexture(texture);
    picture_forget();
    draw();
}

sdl_rect sdl_letterbox(int w, int h)
{
    int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
    int sw = kScreenWidth * scale, sh = kScreenHeight * scale;
    return sdl_rect{(w - sw) / 2, (h - sh) / 2, sw, sh};
}

int sdl_bars(int w, int h, sdl_rect bars[4])
{
    sdl_rect box = sdl_letterbox(w, h);
    int n = 0;
    int top = std::max(0, box.y), bottom = std::min(h, box.y + box.h);
    if (top > 0)
        bars[n++] = {0, 0, w, top};
    if (bottom < h)
        bars[n++] = {0, bottom, w, h - bottom};
    if (box.x > 0)
        bars[n++] = {0, top, box.x, bottom - top};
    if (box.x + box.w < w)
        bars[n++] = {box.x + box.w, top, w - box.x - box.w, bottom - top};
    return n;
}

long sdl_presents() { return presents; }
SDL_Window* sdl_window() { return window; }
