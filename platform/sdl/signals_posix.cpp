// Stop signals (Ctrl-C, SIGTERM) while the window is open: each becomes the
// Escape the game ends at.
#include "platform/sdl/backend.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

// A signal only sets this (to its number); the next event pump queues the
// Escape. The pump runs at every retrace, so a signal not taken within a
// second finds the game stuck in a call that does not return (a start-up
// waiting on a file that never comes): the alarm then ends it the usual way.
volatile std::sig_atomic_t stopsignal = 0;
struct sigaction oldint, oldterm, oldalarm;

[[noreturn]] void end_by(int sig)
{
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    std::_Exit(128 + sig);
}

void on_stop_signal(int sig)
{
    // A second signal before the game took the first ends it the usual way.
    if (stopsignal)
        end_by(sig);
    stopsignal = sig;
    alarm(1);
}

void on_alarm(int)
{
    if (stopsignal)
        end_by(stopsignal);
}

}  // namespace

void sdl_catch_signals()
{
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldint);
    sigaction(SIGTERM, &sa, &oldterm);
    sa.sa_handler = on_alarm;
    sigaction(SIGALRM, &sa, &oldalarm);
}

void sdl_release_signals()
{
    alarm(0);
    sigaction(SIGINT, &oldint, nullptr);
    sigaction(SIGTERM, &oldterm, nullptr);
    sigaction(SIGALRM, &oldalarm, nullptr);
}

bool sdl_take_stop_signal()
{
    if (!stopsignal)
        return false;
    stopsignal = 0;
    alarm(0);
    return true;
}
