// The web driver's display: the frame store drawn on the page's 320x240
// canvas in the palette's colours, at each retrace of our clock. Nothing new,
// nothing drawn (platform/picture.h), so a ball at rest costs no drawing.
#include "platform/driver.h"
#include "platform/framestore.h"
#include "platform/picture.h"
#include "platform/web/sound.h"

#include <emscripten.h>

EM_JS(void, web_draw, (const void* pixels, int bytes), { Module.keltoDraw(HEAPU8.subarray(pixels, pixels + bytes)); });
EM_JS(void, web_blank, (), { Module.keltoBlank(); });
EM_JS(void, web_passed, (), { Module.keltoPassed(); });

namespace {
bool showing = false;  // the canvas shows the game
}

bool driver_open(std::string*)
{
    showing = true;
    return true;
}

void driver_close()
{
    showing = false;
    picture_forget();
    web_blank();
}

void driver_retrace(bool flip)
{
    web_sound_retrace(flip);
    if (flip)
        web_passed();
}

void driver_present()
{
    if (picture_take(kRgbaBytes))
        web_draw(picture_pixels(), kScreenWidth * kScreenHeight * 4);
}

void driver_flipped() {}
// With nothing shown there is nothing to type at.
bool driver_can_wait() { return showing; }
void driver_flash() {}
