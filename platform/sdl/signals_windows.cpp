// Stop signals (Ctrl-C, a console closed) while the window is open: each
// becomes the Escape the game ends at, as on POSIX, with an SDL timer for the
// alarm Windows does not have.
#include "platform/sdl/backend.h"

#include <csignal>
#include <cstdlib>

namespace {

volatile std::sig_atomic_t stopsignal = 0;
SDL_TimerID watchdog = 0;
void (*oldint)(int) = SIG_DFL;
void (*oldterm)(int) = SIG_DFL;

[[noreturn]] void end_by(int sig) { std::_Exit(128 + sig); }

Uint32 on_alarm(Uint32, void*)
{
    if (stopsignal)
        end_by(stopsignal);
    return 0;
}

void on_stop_signal(int sig)
{
    // A second signal before the game took the first ends it at once.
    if (stopsignal)
        end_by(sig);
    stopsignal = sig;
    std::signal(sig, on_stop_signal);  // the runtime resets it at each signal
    watchdog = SDL_AddTimer(1000, on_alarm, nullptr);
}

void stop_watchdog()
{
    if (watchdog)
        SDL_RemoveTimer(watchdog);
    watchdog = 0;
}

}  // namespace

void sdl_catch_signals()
{
    oldint = std::signal(SIGINT, on_stop_signal);
    oldterm = std::signal(SIGTERM, on_stop_signal);
}

void sdl_release_signals()
{
    stop_watchdog();
    std::signal(SIGINT, oldint);
    std::signal(SIGTERM, oldterm);
}

bool sdl_take_stop_signal()
{
    if (!stopsignal)
        return false;
    stopsignal = 0;
    stop_watchdog();
    return true;
}
