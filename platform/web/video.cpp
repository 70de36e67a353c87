// The web display: the frame store drawn on the page's 320x240 canvas in the
// palette's colours, at each retrace of our clock. Nothing new, nothing
// drawn: a retrace whose picture (page window and palette) equals the one on
// the canvas leaves the canvas alone, so a ball at rest costs no drawing.
#include "platform/framestore.h"
#include "platform/modex.h"
#include "platform/web/web.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>

namespace {

bool text_mode = true;
// The picture on the canvas, and whether the canvas holds it.
unsigned char shown[kScreenWidth * kScreenHeight];
unsigned char shownpal[768];
bool drawn = false;
uint32_t rgba[kScreenWidth * kScreenHeight];  // R, G, B, A bytes, as ImageData wants

}  // namespace

EM_JS(void, web_draw, (const void* pixels, int bytes), { Module.keltoDraw(HEAPU8.subarray(pixels, pixels + bytes)); });
EM_JS(void, web_blank, (), { Module.keltoBlank(); });
EM_JS(void, web_passed, (), { Module.keltoPassed(); });

namespace {

void show()
{
    static unsigned char now[kScreenWidth * kScreenHeight];
    fs_window(now);
    if (drawn && std::memcmp(now, shown, sizeof shown) == 0 && std::memcmp(framepalette, shownpal, sizeof shownpal) == 0)
        return;
    std::memcpy(shown, now, sizeof shown);
    std::memcpy(shownpal, framepalette, sizeof shownpal);
    uint32_t colour[256];
    for (int i = 0; i < 256; i++) {
        const unsigned char* e = shownpal + 3 * i;
        colour[i] = 0xff000000u | (uint32_t)fs_expand6(e[2]) << 16 | (uint32_t)fs_expand6(e[1]) << 8 |
                    fs_expand6(e[0]);
    }
    for (int i = 0; i < kScreenWidth * kScreenHeight; i++)
        rgba[i] = colour[shown[i]];
    web_draw(rgba, (int)sizeof rgba);
    drawn = true;
}

}  // namespace

bool web_in_text_mode() { return text_mode; }

int x_set_mode(int, int)
{
    fs_reset();
    text_mode = false;
    show();
    return 1;
}

void x_page_flip(int x, int y)
{
    web_retrace();
    fs_flip(x, y);
    web_passed();
    show();
}

void x_put_pal_raw(const unsigned char* palette, int num_colors, int start_color)
{
    web_retrace();
    fs_load_palette(palette, num_colors, start_color);
    show();
}

void x_text_mode()
{
    fs_clear();
    text_mode = true;
    drawn = false;
    web_blank();
}
