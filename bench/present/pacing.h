// What a child saw of its retraces, printed for the parent to count: for
// each one, the deadline of our clock, when the backend returned from it,
// how many refreshes it stood for and whether it put a picture on screen;
// and the CPU spent meanwhile.
#pragma once
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/present/xserver.h"

inline double cpu_seconds_self()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

struct RetraceLog {
    struct Step {
        int64_t deadline, returned;  // ns on the monotonic clock
        int refreshes;               // 1, or 3 for a frame with a bumper flash
        bool presented;
    };
    std::vector<Step> steps;
    int64_t started = 0;
    double cpu_start = 0, xcpu_start = 0;
    long xpid = -1;  // the X server, whose CPU time is counted too when known

    void begin(int64_t now)
    {
        steps.clear();
        started = now;
        cpu_start = cpu_seconds_self();
        if (xpid > 0)
            xcpu_start = process_cpu_seconds(xpid);
    }
    void step(int64_t deadline, int64_t returned, int refreshes, bool presented)
    {
        steps.push_back({deadline, returned, refreshes, presented});
    }
    // "step deadline returned refreshes presented" lines, then the time and
    // CPU of the whole run as "name value" lines.
    void report(FILE* out, int64_t now) const
    {
        for (const Step& s : steps)
            std::fprintf(out, "step %lld %lld %d %d\n", (long long)s.deadline, (long long)s.returned, s.refreshes,
                         s.presented ? 1 : 0);
        std::fprintf(out, "seconds %.6f\n", (double)(now - started) * 1e-9);
        std::fprintf(out, "cpu %.6f\n", cpu_seconds_self() - cpu_start);
        double x = xpid > 0 ? process_cpu_seconds(xpid) : -1;
        if (x >= 0 && xcpu_start >= 0)
            std::fprintf(out, "xcpu %.6f\n", x - xcpu_start);
    }
};
