// The game with no display to show it on: it says so and ends, instead of
// running unseen on a driver that draws nowhere, unless that driver is asked
// for by name.
#include "harness/fixture.h"

#include <gtest/gtest.h>

#include <csignal>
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

}  // namespace
