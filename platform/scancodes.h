// Keys without a character code, as the PC's BIOS numbers them: the one
// table the SDL2 driver, the key bindings and the web page's keys.js
// (checked against it by tests/platform/test_scancodes.cpp) all follow.
#pragma once

enum pc_key {
    pc_up,
    pc_down,
    pc_left,
    pc_right,
    pc_home,
    pc_end,
    pc_pageup,
    pc_pagedown,
    pc_insert,
    pc_delete,
    pc_f1,
    pc_f2,
    pc_f3,
    pc_f4,
    pc_f5,
    pc_f6,
    pc_f7,
    pc_f8,
    pc_f9,
    pc_f10,
    kPcKeys
};

struct scan_code {
    const char* name;  // in a binding
    const char* web;   // the browser's name for the key (KeyboardEvent.key)
    unsigned char scan;
    bool bindable;  // F7-F9 are the window's own (the volume)
};

// In pc_key order.
constexpr scan_code scan_codes[kPcKeys] = {
    {"up", "ArrowUp", 72, true},     {"down", "ArrowDown", 80, true},
    {"left", "ArrowLeft", 75, true}, {"right", "ArrowRight", 77, true},
    {"home", "Home", 71, true},      {"end", "End", 79, true},
    {"pageup", "PageUp", 73, true},  {"pagedown", "PageDown", 81, true},
    {"insert", "Insert", 82, true},  {"delete", "Delete", 83, true},
    {"f1", "F1", 59, true},          {"f2", "F2", 60, true},
    {"f3", "F3", 61, true},          {"f4", "F4", 62, true},
    {"f5", "F5", 63, true},          {"f6", "F6", 64, true},
    {"f7", "F7", 65, false},         {"f8", "F8", 66, false},
    {"f9", "F9", 67, false},         {"f10", "F10", 68, true},
};
