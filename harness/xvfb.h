// A private X server for the window tests and the presentation benchmark:
// Xvfb on a display number it picks itself, so that runs side by side never
// collide; and the CPU time a process (the server, the game) has used.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// Xvfb started on a display number it picks itself (-displayfd), with one
// screen of the given size, killed when this goes out of scope.
struct XServer {
    pid_t pid = -1;
    std::string display;

    bool start(int width = 1280, int height = 1024)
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
            std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            // -noreset: between two children the server has no client, and
            // one resetting then refuses the next for a moment.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", (char*)nullptr);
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

    // A server that does not end within a few seconds of SIGTERM (one was
    // seen to hang in its own exit on a loaded machine) is killed, so that a
    // test never waits on it for ever.
    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        pid_t done = 0;
        for (int i = 0; i < 100 && (done = waitpid(pid, nullptr, WNOHANG)) == 0; i++)
            usleep(50000);
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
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
        while (poll(&p, 1, 60000) > 0 && read(fd, &ch, 1) == 1 && ch != '\n')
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
