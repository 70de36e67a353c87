// The window's own commands: keys the game never sees (full screen, the
// screenshot, the volume).
#include "platform/sdl/backend.h"

#include "platform/screenshotkey.h"
#include "platform/framestore.h"
#include "platform/picture.h"
#include "platform/screenshots.h"

#include <cstdio>
#include <string>

namespace {

void save_screenshot()
{
    // Static, so this large buffer stays off the stack; each call overwrites the last picture in
    // it.
    static unsigned char rgb[kScreenWidth * kScreenHeight * 3];
    fs_window_rgb(picture_shown(), picture_shown_palette(), rgb);
    std::string why;
    std::string name = save_screenshot_anywhere(rgb, &why);
    if (name.empty())
        std::fprintf(stderr, "Kelto: could not save a screenshot: %s\n", why.c_str());
    else
        std::fprintf(stderr, "Kelto: saved %s\n", name.c_str());
    // The hook may be unset, and it runs only after a successful save. The pointer it gets dies
    // with the local name when this function returns, so a hook that needs the text later must
    // copy it.
    if (!name.empty() && on_screenshot)
        on_screenshot(name.c_str());
}

}  // namespace

bool sdl_window_command(int command)
{
    switch (command) {
    case sdl_fullscreen: sdl_toggle_fullscreen(); return true;
    case sdl_screenshot: save_screenshot(); return true;
    case sdl_volume_less: sdl_volume_down(); return true;
    case sdl_volume_more: sdl_volume_up(); return true;
    case sdl_mute: sdl_toggle_mute(); return true;
    // A pause lands here too: false makes sdl_dispatch answer sdl_typed, and the pump's type()
    // then sets the pending pause.
    default: return false;
    }
}
