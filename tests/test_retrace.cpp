// The retrace clock: deadlines on an absolute grid, a late caller served at
// once, a caller more than a frame late starting the grid afresh.
#include <gtest/gtest.h>

#include "platform/retrace.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Checks the retrace clock at two levels. The first tests feed retrace_next made-up times, so each
// rule can be checked exactly and without sleeping; the later ones call retrace_wait against the
// real clock. In both, each deadline is computed from the one before, so an error in a single step
// would carry into those that follow. The disabled measurement runs the same waits for 3600
// retraces and prints figures instead of judging them.
TEST(Retrace, PeriodIsTheVgaRefreshOf640x480)
{
    // 800 clocks by 525 lines of a 25.175 MHz dot clock, to the nanosecond.
    EXPECT_NEAR((double)kRetraceNs, 800.0 * 525.0 / 25175000.0 * 1e9, 0.5);
}

TEST(Retrace, NextDeadlineFollowsTheGridRules)
{
    // A round period keeps the sums readable: after a retrace at 5000 the next is due at 6000, and
    // 6999 is 999 late, still under one period, while 7000 is exactly one period late and starts
    // afresh.
    const int64_t p = 1000;
    struct Case {
        const char* what;
        int64_t last, now, want;
    } cases[] = {
        {"first wait starts the grid now", -1, 5000, 5000},
        {"early: the next grid point", 5000, 5001, 6000},
        {"just before the deadline", 5000, 5999, 6000},
        {"on the deadline", 5000, 6000, 6000},
        {"late by less than a frame: the missed retrace at once", 5000, 6999, 6000},
        {"late by a whole frame: afresh from now", 5000, 7000, 7000},
        {"late by many frames: afresh, no rush to catch up", 5000, 90210, 90210},
        {"a clock behind the last retrace waits for the next", 5000, 4000, 6000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(retrace_next(c.last, c.now, p), c.want) << c.what;
}

TEST(Retrace, DeadlinesOnTimeNeverDrift)
{
    // A caller that is always a little late still gets the exact grid.
    int64_t last = retrace_next(-1, 0);
    // Each caller arrives 1000 ns past its deadline. Were the grid restarted from the caller's
    // time, 3600 rounds would add up to 3.6 ms of drift, so the comparison below is exact.
    for (int i = 1; i <= 3600; i++)
        last = retrace_next(last, last + kRetraceNs + 1000);
    EXPECT_EQ(last, 3600 * kRetraceNs);
}

TEST(Retrace, WaitReturnsNoSoonerThanItsDeadline)
{
    retrace_restart();
    int64_t previous = retrace_wait();
    for (int i = 0; i < 3; i++) {
        int64_t due = retrace_wait();
        // The clock is read after the wait returns, so this catches an early return. Lateness has
        // no bound here, since a busy machine may wake the process late.
        EXPECT_GE(retrace_now(), due);
        EXPECT_GT(due, previous) << "each wait is for a retrace of its own";
        previous = due;
    }
}

// User plus system time of the whole process, all its threads included; only the difference
// between two calls is of use.
double cpu_seconds()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// A measurement, not a check: run it by hand with
//   tests/test_retrace --gtest_also_run_disabled_tests --gtest_filter='*Minute*'
TEST(Retrace, DISABLED_MeasureAMinute)
{
    const int n = 3600;
    retrace_restart();
    int64_t start = retrace_wait();
    double cpu = cpu_seconds();
    std::vector<double> lateness;
    int64_t due = start;
    int restarts = 0;
    for (int i = 1; i <= n; i++) {
        int64_t next = retrace_wait();
        // The comparison adds 0 or 1. Since due then takes the deadline actually returned, one
        // restart is counted once and not again on every later frame.
        restarts += next != due + kRetraceNs;
        due = next;
        lateness.push_back((double)(retrace_now() - due) / 1e3);
    }
    int64_t elapsed = retrace_now() - start;
    double used = cpu_seconds() - cpu;
    // Sorted so that the percentiles can be read by index: of 3600 values, 1800 is the median,
    // 3564 the 99th percentile and the last the maximum.
    std::sort(lateness.begin(), lateness.end());
    std::printf("retraces %d, restarts %d\n", n, restarts);
    std::printf("last deadline - first: %.6f s, grid says %.6f s, drift %lld ns\n", (double)(due - start) / 1e9,
                (double)n * kRetraceNs / 1e9, (long long)(due - start - (int64_t)n * kRetraceNs));
    std::printf("elapsed %.6f s, rate %.5f Hz\n", (double)elapsed / 1e9, n / ((double)elapsed / 1e9));
    std::printf("wake-up after deadline: median %.1f us, p99 %.1f us, max %.1f us\n", lateness[n / 2],
                lateness[n * 99 / 100], lateness.back());
    std::printf("CPU %.4f s in %.1f s: %.3f%% of a core\n", used, (double)elapsed / 1e9,
                100 * used / ((double)elapsed / 1e9));
}

}  // namespace
