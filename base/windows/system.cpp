// The clock and the process on Windows.
#include "base/system.h"

#include "base/windows/utf16.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

int64_t counter_rate()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
}

// A timer that wakes to the tenth of a millisecond where the system has one;
// null where it has not, and then Sleep at a 1 ms timer period instead.
HANDLE make_timer()
{
    HANDLE t = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!t)
        timeBeginPeriod(1);
    return t;
}

}  // namespace

int64_t sys_now()
{
    static const int64_t rate = counter_rate();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    // In two parts, so that a counter at 10 MHz runs for centuries before
    // the product overflows.
    return c.QuadPart / rate * 1000000000 + c.QuadPart % rate * 1000000000 / rate;
}

void sys_sleep_until(int64_t due)
{
    // clock_nanosleep's absolute deadline returns at once here: the wait is
    // relative, and repeated until the deadline has passed.
    static HANDLE timer = make_timer();
    for (int64_t left = due - sys_now(); left > 0; left = due - sys_now()) {
        LARGE_INTEGER in;
        in.QuadPart = -((left + 99) / 100);  // relative, in 100 ns
        if (timer && SetWaitableTimer(timer, &in, 0, nullptr, nullptr, FALSE))
            WaitForSingleObject(timer, INFINITE);
        else
            Sleep((DWORD)((left + 999999) / 1000000));
    }
}

void sys_start(int* argc, char*** argv)
{
    // A window program has no console of its own: one it was started from
    // takes its messages, unless they go to a file or a pipe already.
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if ((err == nullptr || err == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    _setmode(_fileno(stdout), _O_BINARY);
    // The arguments as the system has them, in UTF-16, and never freed.
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide)
        return;
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    for (int i = 0; i < n; i++)
        args.push_back(narrow(wide[i]));
    LocalFree(wide);
    for (std::string& a : args)
        pointers.push_back(&a[0]);
    pointers.push_back(nullptr);
    *argc = n;
    *argv = pointers.data();
}

void sys_person_reads_stdout()
{
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_TEXT);
}

bool sys_utc(std::time_t t, std::tm* out) { return gmtime_s(out, &t) == 0; }

int sys_process_id() { return (int)GetCurrentProcessId(); }

int sys_cpus()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors < 1 ? 1 : (int)info.dwNumberOfProcessors;
}

int sys_quiet_stderr()
{
    int saved = _dup(2);
    std::fflush(stderr);
    int null = _open("NUL", _O_WRONLY | _O_NOINHERIT);
    if (saved >= 0 && null >= 0)
        _dup2(null, 2);
    if (null >= 0)
        _close(null);
    return saved;
}

void sys_restore_stderr(int saved)
{
    if (saved < 0)
        return;
    _dup2(saved, 2);
    _close(saved);
}

bool sys_stderr_terminal() { return _isatty(2) != 0; }
