// The SDL2 keyboard: keys turned into the codes the PC's BIOS would have put
// in its keyboard buffer, or into the window's own commands.
#include "platform/sdl/backend.h"

#include "config/bindings.h"
#include "platform/scancodes.h"
#include "platform/sdl/sdl.h"

#include <cstring>
#include <iterator>

namespace {

// Our keys without a character code by SDL's name for them.
struct sdl_key {
    SDL_Keycode sym;
    pc_key key;
};
const sdl_key scan_keys[] = {
    {SDLK_UP, pc_up},         {SDLK_DOWN, pc_down},     {SDLK_LEFT, pc_left},     {SDLK_RIGHT, pc_right},
    {SDLK_HOME, pc_home},     {SDLK_END, pc_end},       {SDLK_PAGEUP, pc_pageup}, {SDLK_PAGEDOWN, pc_pagedown},
    {SDLK_INSERT, pc_insert}, {SDLK_DELETE, pc_delete}, {SDLK_F1, pc_f1},         {SDLK_F2, pc_f2},
    {SDLK_F3, pc_f3},         {SDLK_F4, pc_f4},         {SDLK_F5, pc_f5},         {SDLK_F6, pc_f6},
    {SDLK_F7, pc_f7},         {SDLK_F8, pc_f8},         {SDLK_F9, pc_f9},         {SDLK_F10, pc_f10},
};
static_assert(std::size(scan_keys) == kPcKeys, "every key of the table has its SDL name");
// The keypad without Num Lock is a second set of cursor keys; with it, its
// digits arrive as text.
const sdl_key keypad_keys[] = {
    {SDLK_KP_8, pc_up},     {SDLK_KP_2, pc_down},        {SDLK_KP_4, pc_left},   {SDLK_KP_6, pc_right},
    {SDLK_KP_7, pc_home},   {SDLK_KP_1, pc_end},         {SDLK_KP_9, pc_pageup}, {SDLK_KP_3, pc_pagedown},
    {SDLK_KP_0, pc_insert}, {SDLK_KP_PERIOD, pc_delete},
};

int find_scan(const sdl_key* keys, size_t n, SDL_Keycode sym)
{
    for (size_t i = 0; i < n; i++)
        if (keys[i].sym == sym)
            return scan_codes[keys[i].key].scan;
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
