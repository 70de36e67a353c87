// The X side of the presentation benchmark: a private Xvfb when no display is
// given and the X server's CPU time (both shared with the window tests, in
// tests/xvfb.h), and keys typed through the XTEST extension (loaded at run
// time, so building needs no X headers or libraries).
#pragma once
#include "harness/xvfb.h"

#include <dlfcn.h>

// Keys typed as if on the keyboard: XTEST fake events on a connection of
// our own, so they reach the window by the same path as a real key.
class FakeKeyboard {
public:
    bool open()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return false;
        open_display = (OpenDisplayFn)dlsym(x11, "XOpenDisplay");
        close_display = (CloseDisplayFn)dlsym(x11, "XCloseDisplay");
        keysym_to_keycode = (KeycodeFn)dlsym(x11, "XKeysymToKeycode");
        sync = (SyncFn)dlsym(x11, "XSync");
        fake_key = (FakeKeyFn)dlsym(xtst, "XTestFakeKeyEvent");
        if (!open_display || !close_display || !keysym_to_keycode || !sync || !fake_key)
            return false;
        display = open_display(nullptr);
        return display != nullptr;
    }

    // Presses and releases the key; returns once the server has taken both.
    void tap(unsigned long keysym)
    {
        unsigned keycode = keysym_to_keycode(display, keysym);
        fake_key(display, keycode, 1, 0);
        sync(display, 0);
        fake_key(display, keycode, 0, 0);
        sync(display, 0);
    }

    ~FakeKeyboard()
    {
        if (display)
            close_display(display);
    }

private:
    typedef void* (*OpenDisplayFn)(const char*);
    typedef int (*CloseDisplayFn)(void*);
    typedef unsigned char (*KeycodeFn)(void*, unsigned long);
    typedef int (*SyncFn)(void*, int);
    typedef int (*FakeKeyFn)(void*, unsigned, int, unsigned long);
    OpenDisplayFn open_display = nullptr;
    CloseDisplayFn close_display = nullptr;
    KeycodeFn keysym_to_keycode = nullptr;
    SyncFn sync = nullptr;
    FakeKeyFn fake_key = nullptr;
    void* display = nullptr;
};

// The keypad's '-': the same character on every layout.
constexpr unsigned long kKeypadMinus = 0xffad;
