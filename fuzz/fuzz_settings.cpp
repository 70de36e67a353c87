// A settings file: read with its warnings (and judged for
// --reset-settings), then written back with every setting changed. The new
// text must read back as the values in force, and the bound keys of the file
// must turn any key event into at most as many codes as it had.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/bindings.h"
#include "config/settings.h"
#include "config/settingsrows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* nowhere = std::fopen("/dev/null", "w");
    std::string text((const char*)data, size);
    settings_defaults();
    settings_read(text, "fuzz.cfg", nowhere);
    // --reset-settings' test: the line it names is one of the file's.
    const size_t bad = settings_unreadable_line(text);
    if (bad > (size_t)std::count(text.begin(), text.end(), '\n') + 1)
        abort();

    unsigned char out[64];
    int pauses = 0;
    int n = bind_apply(data, (int)(size < 64 ? size : 64), out, &pauses);
    if (n + pauses > (int)(size < 64 ? size : 64))
        abort();

    int scale = setting_scale % 8 + 1;
    bool full = !setting_fullscreen, pause = !setting_pause_on_focus_loss;
    int keys[kMaxBindings + 1] = {kScanInput + 72, kPadInput + pad_y};
    setting_scale = scale;
    setting_fullscreen = full;
    setting_pause_on_focus_loss = pause;
    for (int i = 0; i <= kMaxBindings; i++)
        bindings[bind_view_up][i] = keys[i];
    std::string now = settings_rewrite(text);

    settings_defaults();
    settings_read(now, "fuzz.cfg", nowhere);
    if (setting_scale != scale || setting_fullscreen != full || setting_pause_on_focus_loss != pause ||
        bind_format(bindings[bind_view_up]) != "up pad_y")
        abort();
    return 0;
}
