// The game with no display to show it on: it says so and ends, instead of
// running unseen on a driver that draws nowhere, unless that driver is asked
// for by name.
#include "harness/fixture.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <string>

namespace {

const std::string kGame = std::string(KELTO_BINARY_DIR) + "/game/kelto";
const std::string kTable = std::string(KELTO_BINARY_DIR) + "/kelto.dat";
constexpr int kStillRunning = 1000 + SIGKILL;  // ended by the watchdog, so it ran

TEST(SdlNoDisplay, RefusesAWindowNobodySees)
{
    struct Case {
        const char* name;
        const char* display;  // null: unset
        const char* driver;   // SDL_VIDEODRIVER, null: unset
        int status;
        const char* message;  // on standard error, when refused
    };
    const Case cases[] = {
        {"DISPLAY not set", nullptr, nullptr, 1, "Kelto: cannot open a window: no display (DISPLAY is not set)\n"},
        {"DISPLAY empty", "", nullptr, 1, "Kelto: cannot open a window: no display (DISPLAY is not set)\n"},
        {"no server there", ":4242", nullptr, 1,
         "Kelto: cannot open a window: no display server answers at DISPLAY=:4242\n"},
        {"offscreen asked for", nullptr, "offscreen", kStillRunning, nullptr},
        {"dummy asked for", nullptr, "dummy", kStillRunning, nullptr},
    };
    if (!fixture::exists(kTable))
        FAIL() << kTable << " is not built";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fixture::outcome o = fixture::inchild([&] {
            unsetenv("WAYLAND_DISPLAY");
            if (k.display)
                setenv("DISPLAY", k.display, 1);
            else
                unsetenv("DISPLAY");
            if (k.driver)
                setenv("SDL_VIDEODRIVER", k.driver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            // A refusal comes at once, but a loaded machine may take seconds
            // to start a sanitizer build: only a game that was let run is
            // stopped early.
            fixture::killafter(k.status == kStillRunning ? 3 : 60);
            fixture::exectool(kGame, {kTable});
        });
        EXPECT_EQ(o.status, k.status) << o.err;
        if (k.message) {
            EXPECT_NE(o.err.find(k.message), std::string::npos) << o.err;
        }
    }
}

// With no sound device the game says so in one line of its own: the lines
// the sound libraries under SDL print of their own (ALSA with a card that is
// not there prints nine) go nowhere.
TEST(SdlNoSound, OneLineOfOurOwnWhenThereIsNoDevice)
{
    if (!fixture::exists(kTable))
        FAIL() << kTable << " is not built";
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(err[1], 2);
        close(err[0]);
        close(err[1]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CARD", "7", 1);  // a card no machine of ours has
        fixture::exectool(kGame, {kTable});
    }
    close(err[1]);
    // the device is looked for when the first sound would play, a moment
    // after the start: read until the game has said what became of it
    std::string said;
    const time_t deadline = std::time(nullptr) + 60;
    while (said.find("Kelto: no sound") == std::string::npos || said.back() != '\n') {
        pollfd p{err[0], POLLIN, 0};
        if (std::time(nullptr) > deadline || poll(&p, 1, 1000) < 0)
            break;
        char buf[4096];
        ssize_t n = p.revents ? read(err[0], buf, sizeof buf) : 0;
        if (p.revents && n <= 0)
            break;
        said.append(buf, (size_t)std::max<ssize_t>(n, 0));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(err[0]);
    EXPECT_EQ(said.rfind("Kelto: no sound: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
