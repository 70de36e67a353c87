// The window's keyboard translation: SDL2 events in, PC keyboard codes or
// platform commands out. No window is needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl.h"

#include <cstring>
#include <vector>

namespace {

// Checks sdl_translate through a table: each row pairs a hand-built event with the codes and the
// command it must give, and the parameterized test runs once per row. The helpers fill in plain
// SDL_Event structures, so neither SDL's event queue nor its start-up is involved. A last test
// covers the longest text an event can hold, which the table doesn't reach.
struct Case {
    const char* name;
    SDL_Event event;
    std::vector<int> codes;
    int command;
};

// Sets the keycode, the modifiers and the repeat flag, and leaves the rest zero, the scancode
// included, so the rows test translation by keycode. A repeat of 1 stands for a key held down.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event keyup(SDL_Keycode sym)
{
    // Differs from a key press in its type alone, so the Escape row shows that the type is what
    // silences it: the same key going down gives 27.
    SDL_Event e = key(sym);
    e.type = SDL_KEYUP;
    return e;
}

SDL_Event text(const char* utf8)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the array holds; the last byte stays zero from the
    // initializer, so the text is terminated even when a longer string is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// No row expects both codes and a command. For the text rows, bytes c3 a9 decode to (3 << 6) +
// 0x29 = 0xe9, which fits one byte and is kept, while the euro sign is 0x20ac and is dropped
// without disturbing its neighbours. In the broken row, c3 has no continuation byte after it, so
// the plus sign must survive as 43, and the stray 80 is skipped before z gives 122.
const Case cases[] = {
    // Characters come from text input, whatever the layout or key.
    {"plus", text("+"), {43}, sdl_none},
    {"minus", text("-"), {45}, sdl_none},
    {"space", text(" "), {32}, sdl_none},
    {"lower_a", text("a"), {97}, sdl_none},
    {"upper_a", text("A"), {65}, sdl_none},
    {"latin1_e_acute", text("\xc3\xa9"), {0xe9}, sdl_none},
    {"latin1_y_diaeresis", text("\xc3\xbf"), {0xff}, sdl_none},
    {"euro_dropped", text("\xe2\x82\xac"), {}, sdl_none},
    {"emoji_dropped", text("\xf0\x9f\x98\x80"), {}, sdl_none},
    {"several_in_order", text("a\xe2\x82\xac+\xc3\xa9"), {97, 43, 0xe9}, sdl_none},
    {"broken_utf8_skipped", text("\xc3+\x80z"), {43, 122}, sdl_none},
    {"control_text_dropped", text("\r\t\x7f"), {}, sdl_none},
    // The letter keys themselves say nothing: their text does.
    {"letter_keydown_silent", key(SDLK_a), {}, sdl_none},
    {"keypad_plus_keydown_silent", key(SDLK_KP_PLUS), {}, sdl_none},
    {"keyup_silent", keyup(SDLK_ESCAPE), {}, sdl_none},
    // Control keys.
    {"escape", key(SDLK_ESCAPE), {27}, sdl_none},
    {"enter", key(SDLK_RETURN), {13}, sdl_none},
    {"keypad_enter", key(SDLK_KP_ENTER), {13}, sdl_none},
    {"backspace", key(SDLK_BACKSPACE), {8}, sdl_none},
    {"tab", key(SDLK_TAB), {9}, sdl_none},
    {"escape_repeat", key(SDLK_ESCAPE, KMOD_NONE, 1), {27}, sdl_none},
    // Keys without a character: 0 then the scan code.
    {"up", key(SDLK_UP), {0, 72}, sdl_none},
    {"left", key(SDLK_LEFT), {0, 75}, sdl_none},
    {"right", key(SDLK_RIGHT), {0, 77}, sdl_none},
    {"down", key(SDLK_DOWN), {0, 80}, sdl_none},
    {"home", key(SDLK_HOME), {0, 71}, sdl_none},
    {"end", key(SDLK_END), {0, 79}, sdl_none},
    {"page_up", key(SDLK_PAGEUP), {0, 73}, sdl_none},
    {"page_down", key(SDLK_PAGEDOWN), {0, 81}, sdl_none},
    {"insert", key(SDLK_INSERT), {0, 82}, sdl_none},
    {"delete", key(SDLK_DELETE), {0, 83}, sdl_none},
    {"f1", key(SDLK_F1), {0, 59}, sdl_none},
    {"f5", key(SDLK_F5), {0, 63}, sdl_none},
    {"f10", key(SDLK_F10), {0, 68}, sdl_none},
    {"up_held", key(SDLK_UP, KMOD_NONE, 1), {0, 72}, sdl_none},
    {"keypad_8_no_numlock", key(SDLK_KP_8), {0, 72}, sdl_none},
    {"keypad_period_no_numlock", key(SDLK_KP_PERIOD), {0, 83}, sdl_none},
    {"keypad_8_numlock_is_text", key(SDLK_KP_8, KMOD_NUM), {}, sdl_none},
    // Platform keys never reach the game; held, they act once.
    {"alt_enter", key(SDLK_RETURN, KMOD_LALT), {}, sdl_fullscreen},
    {"alt_keypad_enter", key(SDLK_KP_ENTER, KMOD_RALT), {}, sdl_fullscreen},
    {"f11", key(SDLK_F11), {}, sdl_fullscreen},
    {"f11_held", key(SDLK_F11, KMOD_NONE, 1), {}, sdl_none},
    {"f12", key(SDLK_F12), {}, sdl_screenshot},
    {"print_screen", key(SDLK_PRINTSCREEN), {}, sdl_screenshot},
    {"print_screen_held", key(SDLK_PRINTSCREEN, KMOD_NONE, 1), {}, sdl_none},
    // F7 and F8 step the volume, held too; F9 mutes once per press.
    {"f7", key(SDLK_F7), {}, sdl_volume_less},
    {"f7_held", key(SDLK_F7, KMOD_NONE, 1), {}, sdl_volume_less},
    {"f8", key(SDLK_F8), {}, sdl_volume_more},
    {"f9", key(SDLK_F9), {}, sdl_mute},
    {"f9_held", key(SDLK_F9, KMOD_NONE, 1), {}, sdl_none},
    // P and Pause pause, once per press; P is never text for the game.
    {"p", key(SDLK_p), {}, sdl_pause},
    {"shift_p", key(SDLK_p, KMOD_LSHIFT), {}, sdl_pause},
    {"p_held", key(SDLK_p, KMOD_NONE, 1), {}, sdl_none},
    {"ctrl_p", key(SDLK_p, KMOD_LCTRL), {}, sdl_none},
    {"pause", key(SDLK_PAUSE), {}, sdl_pause},
    {"text_p", text("apP"), {97}, sdl_none},
};

class SdlKeys : public testing::TestWithParam<Case> {};

TEST_P(SdlKeys, Translates)
{
    const Case& c = GetParam();
    sdl_keys k = sdl_translate(c.event);
    EXPECT_EQ(k.command, c.command);
    // Takes just the first count entries of the code array, so the comparison checks number, order
    // and values together; a count of 0 makes an empty vector, as the silent rows expect.
    EXPECT_EQ(std::vector<int>(k.code, k.code + k.count), c.codes);
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Events, SdlKeys, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(SdlKeysText, LongestTextFitsTheCodes)
{
    // One byte is left for the terminator. Plain ASCII gives one code per byte, the most codes a
    // text event can yield, since longer UTF-8 sequences spend several bytes on one. The letter
    // matters too: a p would be dropped and the count would fall short.
    std::string full(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1, 'x');
    sdl_keys k = sdl_translate(text(full.c_str()));
    EXPECT_EQ(k.count, (int)full.size());
}

}  // namespace
