// The web keyboard: page.js turns the browser's key and touch events into
// the codes a PC keyboard would give and queues them here, in the same
// 15-code buffer as every other backend.
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "platform/web/web.h"

#include <emscripten.h>

// Called by the page between frames, while the game waits for one.
extern "C" {
EMSCRIPTEN_KEEPALIVE int web_key(int code) { return key_push(code); }
EMSCRIPTEN_KEEPALIVE int web_key_scan(int scancode) { return key_push_scan(scancode); }
}

int kbhit() { return key_waiting(); }

// Waits, retrace by retrace, until a code arrives (in text mode nothing is
// shown to type at, so it does not wait).
int getch()
{
    while (!web_in_text_mode() && !key_waiting())
        web_retrace();
    return key_pop();
}
