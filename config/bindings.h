// Further keys and controller buttons for the game's keys. A binding turns
// an input into the very codes the game key would give, so the game, a
// recording and the replay never know which input it was.
#pragma once
#include <string>

// What a binding can stand for: the game's own keys, and pause.
enum bind_action {
    bind_launch,       // space
    bind_nudge_up,     // s
    bind_nudge_left,   // a
    bind_nudge_right,  // d
    bind_view_up,      // -
    bind_view_down,    // +
    bind_pause,        // no code: the platform pauses
    kBindActions
};
// The code an action puts in the keyboard buffer; 0 for pause.
int bind_code(int action);

// Controller buttons, in the order of SDL's game controller buttons.
enum pad_button {
    pad_a,
    pad_b,
    pad_x,
    pad_y,
    pad_back,
    pad_guide,
    pad_start,
    pad_leftstick,
    pad_rightstick,
    pad_leftshoulder,
    pad_rightshoulder,
    pad_up,
    pad_down,
    pad_left,
    pad_right,
    kPadButtons
};

// An input is a key, named by what it gives the keyboard buffer (a character
// or control code 1-255, or 256 + the scan code of a key without one), or a
// button, kPadInput + its number.
constexpr int kScanInput = 256;
constexpr int kPadInput = 512;
constexpr int kMaxBindings = 8;  // inputs per action

// The inputs bound to each action, 0-terminated.
extern int bindings[kBindActions][kMaxBindings + 1];

// Parses a binding value: input names separated by spaces or commas, an
// empty value binding nothing. On a bad name returns false, leaves out
// unchanged and says why in *why.
bool bind_parse(const std::string& value, int out[kMaxBindings + 1], std::string* why);
// The value that parses back to inputs.
std::string bind_format(const int inputs[kMaxBindings + 1]);
// Every input name, for the help text.
std::string bind_names();

// The action bound to an input, or -1.
int bind_action_of(int input);

// The codes of one key event (a run of characters, or 0 and a scan code)
// with every bound key replaced by its action's code. A bound pause key is
// left out and counted in *pauses.
int bind_apply(const unsigned char* in, int count, unsigned char* out, int* pauses);
