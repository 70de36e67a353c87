// The X side of the presentation benchmark: a private Xvfb when no display is
// given, the X server's CPU time, and keys typed through the XTEST extension
// (loaded at run time, so building needs no X headers or libraries).
#pragma once
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Xvfb started on a display number it picks itself (-displayfd), killed
// when this goes out of scope.
struct XServer {
    pid_t pid = -1;
    std::string display;

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::string fd = std::to_string(fds[1]);
            // -noreset: between two children the server has no client, and
            // one resetting then refuses the next for a moment.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        display = ":" + read_line(fds[0]);
        close(fds[0]);
        if (display == ":") {
            stop();
            return false;
        }
        return true;
    }

    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    ~XServer() { stop(); }

private:
    // The display number Xvfb writes once it accepts connections.
    static std::string read_line(int fd)
    {
        std::string line;
        pollfd p{fd, POLLIN, 0};
        char ch;
        while (poll(&p, 1, 10000) > 0 && read(fd, &ch, 1) == 1 && ch != '\n')
            line += ch;
        return line;
    }
};

// CPU seconds a process has used (user + system), from /proc; -1 if unknown.
inline double process_cpu_seconds(long pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char buf[1024];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // Fields after the command name, which ends at the last ')': state is
    // field 3, utime and stime are fields 14 and 15.
    const char* p = std::strrchr(buf, ')');
    if (!p)
        return -1;
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
        return -1;
    return (double)(utime + stime) / (double)sysconf(_SC_CLK_TCK);
}

// Keys typed as if on the keyboard: XTEST fake events on a connection of
// our own, so they reach the window by the same path as a real key.
class FakeKeyboard {
public:
    bool open()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return false;
        open_display = (OpenDisplayFn)dlsym(x11, "XOpenDisplay");
        close_display = (CloseDisplayFn)dlsym(x11, "XCloseDisplay");
        keysym_to_keycode = (KeycodeFn)dlsym(x11, "XKeysymToKeycode");
        sync = (SyncFn)dlsym(x11, "XSync");
        fake_key = (FakeKeyFn)dlsym(xtst, "XTestFakeKeyEvent");
        if (!open_display || !close_display || !keysym_to_keycode || !sync || !fake_key)
            return false;
        display = open_display(nullptr);
        return display != nullptr;
    }

    // Presses and releases the key; returns once the server has taken both.
    void tap(unsigned long keysym)
    {
        unsigned keycode = keysym_to_keycode(display, keysym);
        fake_key(display, keycode, 1, 0);
        sync(display, 0);
        fake_key(display, keycode, 0, 0);
        sync(display, 0);
    }

    ~FakeKeyboard()
    {
        if (display)
            close_display(display);
    }

private:
    typedef void* (*OpenDisplayFn)(const char*);
    typedef int (*CloseDisplayFn)(void*);
    typedef unsigned char (*KeycodeFn)(void*, unsigned long);
    typedef int (*SyncFn)(void*, int);
    typedef int (*FakeKeyFn)(void*, unsigned, int, unsigned long);
    OpenDisplayFn open_display = nullptr;
    CloseDisplayFn close_display = nullptr;
    KeycodeFn keysym_to_keycode = nullptr;
    SyncFn sync = nullptr;
    FakeKeyFn fake_key = nullptr;
    void* display = nullptr;
};

// The keypad's '-': the same character on every layout.
constexpr unsigned long kKeypadMinus = 0xffad;
