// The web keyboard: page.js turns the browser's key and touch events into
// the codes a PC keyboard would give and queues them here, in the same
// 15-code buffer as every other driver.
#include "platform/driver.h"
#include "platform/keyqueue.h"

#include <emscripten.h>

// Called by the page between frames, while the game waits for one.
extern "C" {
EMSCRIPTEN_KEEPALIVE int web_key(int code) { return key_push(code); }
EMSCRIPTEN_KEEPALIVE int web_key_scan(int scancode) { return key_push_scan(scancode); }
}

// The page's keys arrive on their own, between frames.
void driver_pump() {}
