// The web driver's clock. Retraces fall on our own 59.94 Hz grid, whatever
// the display's rate, and each is shown in the first animation frame at or
// after its deadline: one frame a pass on a 60 Hz display (skipping one
// about every 17 s, as 59.94 Hz must), every second or third frame on a
// 120 or 144 Hz one. A hidden page gets no animation frames, so the game
// simply waits; when it comes back the grid starts afresh from then instead
// of rushing through the retraces it missed.
#include "platform/driver.h"
#include "platform/retrace.h"

#include <emscripten.h>

namespace {

int64_t last = -1;

// The page's clock, the same one its animation frames are stamped with.
int64_t now_ns() { return (int64_t)(emscripten_get_now() * 1e6); }

}  // namespace

// Resolves with the time of the first animation frame stamped at or after
// deadline_ms.
EM_ASYNC_JS(double, web_frame_at, (double deadline_ms), { return await Module.keltoFrame(deadline_ms); });

void driver_wait_retrace()
{
    int64_t due = retrace_next(last, now_ns());
    web_frame_at((double)due / 1e6);
    last = due;
}
