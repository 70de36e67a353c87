#include "platform/retrace.h"

#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace {
int64_t last_retrace = -1;
}

int64_t retrace_next(int64_t last, int64_t now, int64_t period)
{
    if (last < 0)
        return now;
    int64_t due = last + period;
    if (now >= due + period)
        return now;
    return due;
}

int64_t retrace_now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

int64_t retrace_wait()
{
    // The kernel may wake a sleeper up to its timer slack (50 us) late to
    // batch wake-ups; a retrace wants its deadline, so ask for 1 us.
    static bool slack_set = prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL) == 0;
    (void)slack_set;
    int64_t due = retrace_next(last_retrace, retrace_now());
    timespec ts;
    ts.tv_sec = (time_t)(due / 1000000000);
    ts.tv_nsec = (long)(due % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    last_retrace = due;
    return due;
}

int64_t retrace_last() { return last_retrace; }

void retrace_restart() { last_retrace = -1; }
