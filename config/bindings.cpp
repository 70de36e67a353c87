#include "config/bindings.h"
#include "platform/scancodes.h"

#include <strings.h>

#include <cstring>
#include <iterator>

int bindings[kBindActions][kMaxBindings + 1];

namespace {

struct named_input {
    const char* name;
    int input;
};

// Keys by name: those without a character are named in platform/scancodes.h
// (F7-F9, F11 and F12 are the window's own: volume, full screen,
// screenshot); a single printable character names its own key.
const named_input named[] = {
    {"enter", 13},
    {"tab", 9},
    {"backspace", 8},
    {"pad_a", kPadInput + pad_a},
    {"pad_b", kPadInput + pad_b},
    {"pad_x", kPadInput + pad_x},
    {"pad_y", kPadInput + pad_y},
    {"pad_guide", kPadInput + pad_guide},
    {"pad_leftstick", kPadInput + pad_leftstick},
    {"pad_rightstick", kPadInput + pad_rightstick},
    {"pad_leftshoulder", kPadInput + pad_leftshoulder},
    {"pad_rightshoulder", kPadInput + pad_rightshoulder},
    {"pad_up", kPadInput + pad_up},
    {"pad_down", kPadInput + pad_down},
    {"pad_left", kPadInput + pad_left},
    {"pad_right", kPadInput + pad_right},
};

// Keys that already mean something and keep their meaning: the game's own,
// Escape, and P, which pauses. Back and Start are the controller's pause and
// quit and cannot be bound either (they are not in the table).
bool reserved(int input) { return input > 0 && input < 256 && std::strchr(" sad+-pP\x1b", input) != nullptr; }

const char* name_of(int input, char* one)
{
    for (const scan_code& k : scan_codes)
        if (k.bindable && kScanInput + k.scan == input)
            return k.name;
    for (const named_input& n : named)
        if (n.input == input)
            return n.name;
    one[0] = (char)input;
    one[1] = 0;
    return one;
}

// One name, case aside for the named keys; 0 when it names nothing.
int input_named(const std::string& word)
{
    if (word.size() == 1 && word[0] > 32 && word[0] < 127)
        return (unsigned char)word[0];
    for (const scan_code& k : scan_codes)
        if (k.bindable && strcasecmp(word.c_str(), k.name) == 0)
            return kScanInput + k.scan;
    for (const named_input& n : named)
        if (strcasecmp(word.c_str(), n.name) == 0)
            return n.input;
    return 0;
}

}  // namespace

int bind_code(int action)
{
    static const int codes[kBindActions] = {' ', 's', 'a', 'd', '-', '+', 0};
    return action >= 0 && action < kBindActions ? codes[action] : 0;
}

bool bind_parse(const std::string& value, int out[kMaxBindings + 1], std::string* why)
{
    int got[kMaxBindings + 1] = {};
    int n = 0;
    size_t i = 0;
    while (i < value.size()) {
        if (value[i] == ' ' || value[i] == '\t' || value[i] == ',') {
            i++;
            continue;
        }
        size_t end = i;
        // A comma names its own key only standing alone.
        while (end < value.size() && value[end] != ' ' && value[end] != '\t' && (value[end] != ',' || end == i))
            end++;
        std::string word = value.substr(i, end - i);
        i = end;
        int input = input_named(word);
        if (!input) {
            *why = "'" + word + "' names no key or button";
            return false;
        }
        if (reserved(input)) {
            *why = "'" + word + "' is already one of the game's keys";
            return false;
        }
        bool twice = false;
        for (int k = 0; k < n; k++)
            twice = twice || got[k] == input;
        if (twice)
            continue;
        if (n == kMaxBindings) {
            *why = "more than " + std::to_string(kMaxBindings) + " keys and buttons";
            return false;
        }
        got[n++] = input;
    }
    std::memcpy(out, got, sizeof got);
    return true;
}

std::string bind_format(const int inputs[kMaxBindings + 1])
{
    std::string s;
    char one[2];
    for (int i = 0; i < kMaxBindings && inputs[i]; i++)
        s += (i ? " " : "") + std::string(name_of(inputs[i], one));
    return s;
}

std::string bind_names()
{
    std::string s;
    for (const scan_code& k : scan_codes)
        if (k.bindable)
            s += (s.empty() ? "" : " ") + std::string(k.name);
    for (const named_input& n : named)
        s += " " + std::string(n.name);
    return s;
}

int bind_action_of(int input)
{
    for (int a = 0; a < kBindActions; a++)
        for (int i = 0; i < kMaxBindings && bindings[a][i]; i++)
            if (bindings[a][i] == input)
                return a;
    return -1;
}

int bind_apply(const unsigned char* in, int count, unsigned char* out, int* pauses)
{
    int n = 0;
    for (int i = 0; i < count; i++) {
        // 0 and a scan code are one key.
        bool scan = in[i] == 0 && i + 1 < count;
        int action = bind_action_of(scan ? kScanInput + in[i + 1] : in[i]);
        if (action == bind_pause)
            ++*pauses;
        else if (action >= 0)
            out[n++] = (unsigned char)bind_code(action);
        else if (scan) {
            out[n++] = 0;
            out[n++] = in[i + 1];
        } else
            out[n++] = in[i];
        i += scan;
    }
    return n;
}
