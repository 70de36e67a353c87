/*
 * Paces callers by remembering each wait's deadline, not its wake-up, so late wake-ups don't add
 * up.
 */
#include "platform/retrace.h"

#include "base/system.h"

namespace {
int64_t last_retrace = -1;
}

int64_t retrace_next(int64_t last, int64_t now, int64_t period)
{
    if (last < 0)
        return now;
    int64_t due = last + period;
    // With last 100 and period 10, now 119 still gives 110, but 120 gives 120.
    if (now >= due + period)
        return now;
    return due;
}

int64_t retrace_now() { return sys_now(); }

int64_t retrace_wait()
{
    int64_t due = retrace_next(last_retrace, retrace_now());
    sys_sleep_until(due);
    last_retrace = due;
    return due;
}

int64_t retrace_last() { return last_retrace; }

void retrace_restart() { last_retrace = -1; }
