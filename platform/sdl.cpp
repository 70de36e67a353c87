// The SDL2 display: the frame store shown in a window at the largest whole
// multiple of 320x240 that fits, paced by our own retrace clock.
//
// Pacing. The game's clock is ours (platform/retrace.h), 59.94 Hz on
// absolute deadlines: at each deadline the picture of that retrace is
// converted, uploaded and presented at once. Vsync is on when the monitor
// refreshes at least as often as we do (nearly every desktop): then a present
// never tears, and it does not block either, because the swap before it has
// always completed by the time the next deadline comes (our period is the
// longer one), so there is no second wait stacked on our own. On a slower
// monitor (50 Hz) vsync would throttle the game to the monitor's rate, so it
// stays off there and the compositor is left to keep the picture whole.
//
// Nothing new, nothing drawn: a retrace whose picture (page window and
// palette) equals the one presented last converts, uploads and presents
// nothing, unless the window asked to be drawn again (exposed, resized).
#include <SDL.h>

#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "platform/png.h"
#include "platform/retrace.h"
#include "platform/sdl.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// The picture on screen: what the window shows and what a screenshot saves.
unsigned char shown[kScreenWidth * kScreenHeight];
unsigned char shownpal[768];
bool uploaded = false;  // the texture holds 'shown' in 'shownpal'
bool redraw = true;     // the window must be drawn again even if unchanged
long presents = 0;

// A signal only sets this; the next event pump queues the Escape.
volatile std::sig_atomic_t stopsignal = 0;
struct sigaction oldint, oldterm;

void on_stop_signal(int sig)
{
    // A second signal before the game took the first ends it the usual way.
    if (stopsignal) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    stopsignal = 1;
}

void catch_signals()
{
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldint);
    sigaction(SIGTERM, &sa, &oldterm);
}

void release_signals()
{
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGTERM, &oldterm, nullptr);
}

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

bool make_texture()
{
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                kScreenHeight);
    uploaded = false;
    return texture != nullptr;
}

bool open_window()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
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
    SDL_StartTextInput();
    catch_signals();
    redraw = true;
    return true;
}

void close_window()
{
    if (texture)
        SDL_DestroyTexture(texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window);
        release_signals();
    }
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    uploaded = false;
    SDL_Quit();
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

// Shows the picture of this retrace, if there is anything new to show.
void show()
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

void screenshot()
{
    static unsigned char rgb[kScreenWidth * kScreenHeight * 3];
    fs_window_rgb(shown, shownpal, rgb);
    std::string name = save_screenshot(rgb);
    if (name.empty())
        std::fprintf(stderr, "Kelto: could not save a screenshot in this folder\n");
    else
        std::fprintf(stderr, "Kelto: saved %s\n", name.c_str());
}

void toggle_fullscreen()
{
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw = true;
}

void handle_window_event(const SDL_WindowEvent& e)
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

void handle_keys(const SDL_Event& e)
{
    sdl_keys k = sdl_translate(e);
    if (k.command == sdl_fullscreen)
        toggle_fullscreen();
    else if (k.command == sdl_screenshot)
        screenshot();
    else if (k.count == 2 && k.code[0] == 0)
        key_push_scan(k.code[1]);
    else
        for (int i = 0; i < k.count; i++)
            key_push(k.code[i]);
}

// Takes in everything that happened since the last pump. Runs at every
// retrace and in kbhit, so the window always answers.
void pump()
{
    if (stopsignal) {
        stopsignal = 0;
        key_push_quit();
    }
    if (!window)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:  // the close button of our only window
            key_push_quit();
            break;
        case SDL_WINDOWEVENT:
            handle_window_event(e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
            redraw = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            SDL_DestroyTexture(texture);
            make_texture();
            redraw = true;
            break;
        case SDL_KEYDOWN:
        case SDL_TEXTINPUT:
            handle_keys(e);
            break;
        default:
            break;
        }
    }
}

// One retrace: wait for it, take in the events of the wait (a screenshot key
// then saves the picture that was on screen when it was pressed, a resize is
// drawn at once), change what the caller changes at it, and show it.
template <typename Change>
void at_retrace(Change change)
{
    retrace_wait();
    pump();
    change();
    show();
}

}  // namespace

int x_set_mode(int, int)
{
    fs_reset();
    if (!window && !open_window()) {
        std::fprintf(stderr, "Kelto: cannot open a window: %s\n", SDL_GetError());
        std::exit(1);
    }
    show();
    return 1;
}

void x_page_flip(int x, int y)
{
    at_retrace([&] { fs_flip(x, y); });
}

void x_put_pal_raw(const unsigned char* palette, int num_colors, int start_color)
{
    at_retrace([&] { fs_load_palette(palette, num_colors, start_color); });
}

void x_text_mode()
{
    fs_clear();
    if (window)
        close_window();
}

int kbhit()
{
    pump();
    return key_waiting();
}

// Waits, retrace by retrace, until a code arrives (in text mode there is no
// window to type into, so it does not wait).
int getch()
{
    pump();
    while (window && !key_waiting())
        at_retrace([] {});
    return key_pop();
}

namespace {

// Keys without a character code, as the PC's BIOS numbers them.
struct scan_key {
    SDL_Keycode sym;
    unsigned char scan;
};
const scan_key scan_keys[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80},     {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},   {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73},   {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82},  {SDLK_DELETE, 83},
    {SDLK_F1, 59},     {SDLK_F2, 60},       {SDLK_F3, 61},       {SDLK_F4, 62},      {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},       {SDLK_F8, 66},       {SDLK_F9, 67},      {SDLK_F10, 68},
};
// The keypad without Num Lock is a second set of cursor keys; with it, its
// digits arrive as text.
const scan_key keypad_keys[] = {
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_7, 71},
    {SDLK_KP_1, 79}, {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83},
};

int find_scan(const scan_key* keys, size_t n, SDL_Keycode sym)
{
    for (size_t i = 0; i < n; i++)
        if (keys[i].sym == sym)
            return keys[i].scan;
    return 0;
}

int control_code(SDL_Keycode sym)
{
    switch (sym) {
    case SDLK_ESCAPE: return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: return 0;
    }
}

// Characters of a text event as Latin-1 codes; control characters come as
// key presses instead, and anything above 255 has no code.
void text_codes(const char* text, sdl_keys& k)
{
    const unsigned char* s = (const unsigned char*)text;
    while (*s && k.count < kMaxEventCodes) {
        int len = *s < 0x80 ? 1 : (*s >> 5) == 6 ? 2 : (*s >> 4) == 14 ? 3 : (*s >> 3) == 30 ? 4 : 0;
        long cp = len == 1 ? *s : len ? *s & (0x7f >> len) : -1;
        for (int i = 1; i < len && cp >= 0; i++)
            cp = (s[i] & 0xc0) == 0x80 ? (cp << 6) | (s[i] & 0x3f) : -1;
        if (cp < 0) {  // a broken sequence: skip its first byte
            s++;
            continue;
        }
        s += len;
        if ((cp >= 32 && cp < 127) || (cp >= 128 && cp <= 255))
            k.code[k.count++] = (unsigned char)cp;
    }
}

}  // namespace

sdl_keys sdl_translate(const SDL_Event& event)
{
    sdl_keys k = {};
    if (event.type == SDL_TEXTINPUT) {
        text_codes(event.text.text, k);
        return k;
    }
    if (event.type != SDL_KEYDOWN)
        return k;
    SDL_Keycode sym = event.key.keysym.sym;
    Uint16 mod = event.key.keysym.mod;
    bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    if ((enter && (mod & KMOD_ALT)) || sym == SDLK_F11 || sym == SDLK_F12 || sym == SDLK_PRINTSCREEN) {
        if (!event.key.repeat)  // one toggle or picture per press
            k.command = (sym == SDLK_F12 || sym == SDLK_PRINTSCREEN) ? sdl_screenshot : sdl_fullscreen;
        return k;
    }
    int code = control_code(sym);
    int scan = find_scan(scan_keys, std::size(scan_keys), sym);
    if (!scan && !(mod & KMOD_NUM))
        scan = find_scan(keypad_keys, std::size(keypad_keys), sym);
    if (code) {
        k.code[k.count++] = (unsigned char)code;
    } else if (scan) {
        k.code[k.count++] = 0;
        k.code[k.count++] = (unsigned char)scan;
    }
    return k;
}

sdl_rect sdl_letterbox(int w, int h)
{
    int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
    int sw = kScreenWidth * scale, sh = kScreenHeight * scale;
    return sdl_rect{(w - sw) / 2, (h - sh) / 2, sw, sh};
}

long sdl_presents() { return presents; }
SDL_Window* sdl_window() { return window; }
