// The clock and the process on a POSIX system.
#include "base/system.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

int64_t sys_now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void sys_sleep_until(int64_t due)
{
    // The kernel may wake a sleeper up to its timer slack (50 us) late to
    // batch wake-ups; a retrace wants its deadline, so ask for 1 us.
    static bool slack_set = prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL) == 0;
    (void)slack_set;
    timespec ts;
    ts.tv_sec = (time_t)(due / 1000000000);
    ts.tv_nsec = (long)(due % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void sys_start(int*, char***) {}

void sys_person_reads_stdout() {}

bool sys_utc(std::time_t t, std::tm* out) { return gmtime_r(&t, out) != nullptr; }

int sys_process_id() { return (int)getpid(); }

int sys_cpus()
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores < 1 ? 1 : (int)cores;
}

int sys_quiet_stderr()
{
    int saved = dup(2);
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0)
        dup2(null, 2);
    if (null >= 0)
        close(null);
    return saved;
}

void sys_restore_stderr(int saved)
{
    if (saved < 0)
        return;
    dup2(saved, 2);
    close(saved);
}

bool sys_stderr_terminal() { return isatty(2) == 1; }
