// The SDL2 keyboard: events taken in at every retrace, keys turned into the
// codes the PC's BIOS would have put in its keyboard buffer.
#include "platform/sdl/backend.h"

#include "config/bindings.h"
#include "platform/keyqueue.h"
#include "platform/sdl/sdl.h"

#include <cstring>
#include <iterator>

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
        // P is the pause key, handled as a key press.
        if (cp == 'p' || cp == 'P')
            continue;
        if ((cp >= 32 && cp < 127) || (cp >= 128 && cp <= 255))
            k.code[k.count++] = (unsigned char)cp;
    }
}

void handle_keys(const SDL_Event& e)
{
    sdl_keys k = sdl_input_of(e);
    if (sdl_window_command(k.command))
        return;
    if (k.command == sdl_pause)
        sdl_request_pause();
    else if (k.count == 2 && k.code[0] == 0)
        key_type_scan(k.code[1]);
    else
        for (int i = 0; i < k.count; i++)
            key_type(k.code[i]);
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
    // F7 and F8 step the volume, held they keep stepping; F9 mutes and
    // unmutes, once a press.
    if (sym == SDLK_F7 || sym == SDLK_F8) {
        k.command = sym == SDLK_F7 ? sdl_volume_less : sdl_volume_more;
        return k;
    }
    if (sym == SDLK_F9) {
        if (!event.key.repeat)
            k.command = sdl_mute;
        return k;
    }
    if (sym == SDLK_PAUSE || (sym == SDLK_p && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))) {
        if (!event.key.repeat)
            k.command = sdl_pause;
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

bool sdl_window_command(int command)
{
    switch (command) {
    case sdl_fullscreen: sdl_toggle_fullscreen(); return true;
    case sdl_screenshot: sdl_save_screenshot(); return true;
    case sdl_volume_less: sdl_volume_down(); return true;
    case sdl_volume_more: sdl_volume_up(); return true;
    case sdl_mute: sdl_toggle_mute(); return true;
    default: return false;
    }
}

sdl_keys sdl_input_of(const SDL_Event& e)
{
    sdl_keys k;
    if (sdl_controller_event(e, &k))
        return k;
    k = sdl_translate(e);
    int pauses = 0;
    unsigned char codes[kMaxEventCodes];
    k.count = bind_apply(k.code, k.count, codes, &pauses);
    std::memcpy(k.code, codes, (size_t)k.count);
    // A bound pause key, like P, pauses once however long it is held.
    if (pauses && !k.command && !(e.type == SDL_KEYDOWN && e.key.repeat))
        k.command = sdl_pause;
    return k;
}

void sdl_start_input()
{
    SDL_StartTextInput();
    sdl_start_controllers();
}

void sdl_stop_input()
{
    sdl_stop_controllers();
    SDL_StopTextInput();
}

void sdl_pump()
{
    if (sdl_take_stop_signal())
        key_push_quit();
    if (!sdl_window())
        return;
    SDL_Event e;
    // The events after a pause belong to the paused time: the pause takes
    // them in at the next page flip.
    while (!sdl_pause_pending() && SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:  // the close button of our only window
            key_push_quit();
            break;
        case SDL_WINDOWEVENT:
            sdl_window_event(e.window);
            sdl_pause_focus(e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
            sdl_redraw();
            break;
        case SDL_RENDER_DEVICE_RESET:
            sdl_reset_device();
            break;
        default:
            handle_keys(e);
            break;
        }
    }
}
