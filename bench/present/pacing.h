// What a run of retraces looked like: when each one returned, how many
// refreshes it was meant to take, and the CPU spent meanwhile.
#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/present/xserver.h"
#include "platform/retrace.h"

inline double cpu_seconds_self()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

struct PacingLog {
    std::vector<int64_t> times;     // ns on the monotonic clock
    std::vector<int> refreshes;     // refreshes each step should take (1, or 3 with a flash)
    double cpu_start = 0, cpu_end = 0;
    long xpid = -1;  // the X server, whose CPU time is counted too when known
    double xcpu_start = 0, xcpu_end = 0;

    void begin(int64_t now)
    {
        times.assign(1, now);
        refreshes.clear();
        cpu_start = cpu_seconds_self();
        if (xpid > 0)
            xcpu_start = process_cpu_seconds(xpid);
    }
    void step(int64_t now, int expected)
    {
        times.push_back(now);
        refreshes.push_back(expected);
    }
    void end()
    {
        cpu_end = cpu_seconds_self();
        if (xpid > 0)
            xcpu_end = process_cpu_seconds(xpid);
    }
    double seconds() const { return (double)(times.back() - times.front()) * 1e-9; }

    // Prints the figures as "name value" lines for the parent to read,
    // each name after the prefix; the CPU figures only with cost.
    void report(FILE* out, const char* prefix = "", bool cost = true) const
    {
        std::vector<double> dev;
        long missed = 0;
        double per_refresh = 0;
        for (size_t i = 0; i < refreshes.size(); i++) {
            double interval = (double)(times[i + 1] - times[i]);
            double expected = (double)refreshes[i] * (double)kRetraceNs;
            per_refresh += interval / refreshes[i];
            dev.push_back(std::fabs(interval - expected) * 1e-6);
            long took = std::lround(interval / (double)kRetraceNs);
            if (took > refreshes[i])
                missed += took - refreshes[i];
        }
        std::sort(dev.begin(), dev.end());
        size_t n = dev.size();
        std::fprintf(out, "%ssteps %zu\n", prefix, n);
        std::fprintf(out, "%sinterval_ms %.4f\n", prefix, per_refresh / (double)n * 1e-6);
        size_t p99 = std::min(n - 1, (size_t)std::ceil(0.99 * (double)n) - 1);
        std::fprintf(out, "%sdev_p99_ms %.4f\n", prefix, dev[p99]);
        std::fprintf(out, "%sdev_max_ms %.4f\n", prefix, dev[n - 1]);
        std::fprintf(out, "%smissed %ld\n", prefix, missed);
        if (!cost)
            return;
        std::fprintf(out, "%sseconds %.4f\n", prefix, seconds());
        std::fprintf(out, "%scpu_per_s %.4f\n", prefix, (cpu_end - cpu_start) / seconds());
        if (xpid > 0 && xcpu_start >= 0 && xcpu_end >= 0)
            std::fprintf(out, "%sxserver_cpu_per_s %.4f\n", prefix, (xcpu_end - xcpu_start) / seconds());
    }
};
