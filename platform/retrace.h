// The virtual vertical retrace. Mode X 320x240 keeps the VGA's 640x480
// timing: a 25.175 MHz dot clock, 800 clocks a line, 525 lines a frame, so
// the display refreshes 25,175,000 / 420,000 = 59.94 times a second. Every
// per-frame quantity of the game is counted in these refreshes.
#pragma once
#include <cstdint>

// 420,000 / 25,175,000 s = 16,683,217.48 ns; the half nanosecond dropped
// makes our clock run 29 ns a second (0.1 ms an hour) fast of the dot clock.
constexpr int64_t kRetraceNs = 16683217;

// Given the time of the last retrace and the time now (ns on the monotonic
// clock), the time of the retrace to wait for. Retraces fall on the absolute
// grid last + k x period, so no drift builds up; a caller less than a frame
// late gets the retrace it missed at once, and one more than a frame late
// starts the grid afresh from now instead of rushing to catch up.
int64_t retrace_next(int64_t last, int64_t now, int64_t period = kRetraceNs);

// Monotonic time in ns.
int64_t retrace_now();
// Sleeps (never spins) until the next retrace and returns its time.
int64_t retrace_wait();
// The time of the retrace last waited for (its deadline, not the wake-up);
// -1 before the first wait.
int64_t retrace_last();
// Forgets the grid; the next wait starts it afresh.
void retrace_restart();
