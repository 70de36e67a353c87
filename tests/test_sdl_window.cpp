// The real SDL2 window on a private Xvfb server: what it shows is read back
// from the server with ImageMagick's import and compared pixel by pixel.
#include <gtest/gtest.h>
// After gtest: the X11 headers behind SDL_syswm.h define macros such as None.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/picture.h"
#include "platform/modex.h"
#include "platform/sdl/sdl.h"
#include "harness/xvfb.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRootW = 1280, kRootH = 1024;

XServer xserver;
std::string xvfb_problem;

// The graphics stack under the window (D-Bus, Xlib, the OpenGL driver) leaves blocks
// behind from libraries that SDL_Quit has unloaded by the time the leak
// checker looks, so it can neither name nor suppress them. The window's
// lifetime is kept out of the check; the backend itself keeps no heap.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

void start_xvfb()
{
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0) {
        xvfb_problem = "needs /usr/bin/Xvfb and /usr/bin/import (Debian xvfb, imagemagick)";
        return;
    }
    if (!xserver.start(kRootW, kRootH)) {
        xvfb_problem = "Xvfb did not start";
        return;
    }
    setenv("DISPLAY", xserver.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("WAYLAND_DISPLAY");
}

class Environment : public testing::Environment {
public:
    void SetUp() override { start_xvfb(); }
    void TearDown() override { xserver.stop(); }
};
const auto* environment = testing::AddGlobalTestEnvironment(new Environment);

// The screen's pixels as 8-bit RGB, read back from the X server.
std::vector<unsigned char> grab_root()
{
    std::string file = testing::TempDir() + "kelto-root-" + std::to_string(getpid()) + ".rgb";
    std::string cmd = "/usr/bin/import -window root -depth 8 rgb:" + file + " 2>/dev/null";
    std::vector<unsigned char> rgb;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(file, std::ios::binary);
        rgb.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::remove(file.c_str());
    return rgb;
}

// A picture in which neighbouring pixels differ, and a palette that uses
// the full six-bit range of every component.
int pattern(int x, int y) { return (x * 7 + y * 3) & 255; }
void pattern_palette(unsigned char* pal)
{
    for (int i = 0; i < 256; i++) {
        pal[3 * i] = (unsigned char)(i & 63);
        pal[3 * i + 1] = (unsigned char)(63 - (i & 63));
        pal[3 * i + 2] = (unsigned char)((i >> 2) | 0xc0);  // high bits are not the display's
    }
}

class SdlWindow : public testing::Test {
protected:
    unsigned char pal[768];

    void SetUp() override
    {
        if (xserver.pid <= 0)
            GTEST_SKIP() << "no X server for the window test: " << xvfb_problem;
        if (__lsan_disable)
            __lsan_disable();
        leakcheck_off = true;
        key_clear();
        pattern_palette(pal);
        x_set_mode(1, 320);
        ASSERT_NE(sdl_window(), nullptr);
        x_set_doublebuffer(320);
        for (int y = 0; y < 320; y++)
            for (int x = 0; x < 320; x++)  // the page margin is bright, the window patterned
                x_put_pix(x, y, HiddenPageOffs, y < 40 || y >= 280 ? 63 : pattern(x, y - 40));
        x_put_pal_raw(pal, 256, 0);
        x_page_flip(0, 40);
        settle();
    }
    void TearDown() override
    {
        x_text_mode();
        if (leakcheck_off && __lsan_enable)
            __lsan_enable();
    }
    bool leakcheck_off = false;

    // Retraces with nothing new, so that the server has drawn what we sent.
    void settle()
    {
        for (int i = 0; i < 12; i++)
            x_put_pal_raw(pal, 256, 0);
    }

    // Checks every screen pixel inside the picture at (left, top), scaled
    // by scale, and that the rest of the window is black.
    void expect_shown(int left, int top, int scale, int width, int height)
    {
        expect_shown_as([&] { return placement{left, top, scale, width, height}; });
    }

    // The same, for a picture placed as where() says at the moment of each
    // look: the server draws what the window sends in its own time, so the
    // screen is looked at retrace after retrace until it shows the picture
    // (30 s at most), and the last look is the one checked.
    template <class Where>
    void expect_shown_as(Where where)
    {
        const Uint64 deadline = SDL_GetTicks64() + 30000;
        std::vector<unsigned char> root;
        placement p;
        int wx, wy;
        do {
            settle();
            p = where();
            SDL_GetWindowPosition(sdl_window(), &wx, &wy);
            root = grab_root();
        } while ((root.size() != (size_t)kRootW * kRootH * 3 || wrong_pixels(root, wx, wy, p, false) != 0) &&
                 SDL_GetTicks64() < deadline);
        ASSERT_EQ(root.size(), (size_t)kRootW * kRootH * 3) << "import gave no picture of the screen";
        wrong_pixels(root, wx, wy, p, true);
    }

    struct placement {
        int left, top, scale, width, height;
    };

    // The pixels of the window at (wx, wy) on the root that are not the
    // picture placed at p (with report, the first ten are failures).
    long wrong_pixels(const std::vector<unsigned char>& root, int wx, int wy, placement p, bool report)
    {
        long wrong = 0;
        for (int y = 0; y < p.height && (wrong < 10 || !report); y++)
            for (int x = 0; x < p.width && (wrong < 10 || !report); x++) {
                const unsigned char* got = &root[((size_t)(wy + y) * kRootW + wx + x) * 3];
                unsigned char want[3] = {0, 0, 0};
                int px = (x - p.left) / p.scale, py = (y - p.top) / p.scale;
                if (x >= p.left && y >= p.top && px < 320 && py < 240)
                    for (int k = 0; k < 3; k++)
                        want[k] = fs_expand6(pal[3 * pattern(px, py) + k] & 63);
                if (got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
                    continue;
                if (!report)
                    return 1;
                ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << (int)got[0] << "," << (int)got[1]
                              << "," << (int)got[2] << ", expected " << (int)want[0] << "," << (int)want[1] << ","
                              << (int)want[2];
                wrong++;
            }
        return wrong;
    }
};

TEST_F(SdlWindow, ShowsTheVisibleWindowThreeTimesOver)
{
    int w, h;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 720);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl_window()), "Kelto");
    expect_shown(0, 0, 3, 960, 720);
}

TEST_F(SdlWindow, ResizedWindowIsLetterboxedAtAWholeMultiple)
{
    SDL_SetWindowSize(sdl_window(), 700, 560);  // 2 x 320 = 640 wide, 2 x 240 = 480 high
    settle();
    int w, h;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    ASSERT_EQ(w, 700);
    ASSERT_EQ(h, 560);
    expect_shown(30, 40, 2, 700, 560);
}

// The window as the X server has it: its size and where it is on the root.
struct xgeometry {
    int x, y, w, h;
};
xgeometry real_geometry(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    xgeometry g = {-1, -1, -1, -1};
    if (!SDL_GetWindowWMInfo(window, &info))
        return g;
    std::string cmd = "/usr/bin/xwininfo -id " + std::to_string(info.info.x11.window) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return g;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::sscanf(line, " Absolute upper-left X: %d", &g.x);
        std::sscanf(line, " Absolute upper-left Y: %d", &g.y);
        std::sscanf(line, " Width: %d", &g.w);
        std::sscanf(line, " Height: %d", &g.h);
    }
    pclose(p);
    return g;
}

// The keys stay the platform's, and the window is in full screen exactly
// when the window system granted it: Xvfb has no window manager to give the
// window the whole screen, so there it stays a window, as it really is.
TEST_F(SdlWindow, FullscreenKeysToggleDesktopFullscreen)
{
    SDL_Event f11 = {};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_Event alt_enter = f11;
    alt_enter.key.keysym.sym = SDLK_RETURN;
    alt_enter.key.keysym.mod = KMOD_LALT;
    for (bool full : {true, false, true}) {
        SDL_PushEvent(full ? &f11 : &alt_enter);
        // the server answers in its own time: wait for the state asserted
        bool flagged, covers;
        const Uint64 deadline = SDL_GetTicks64() + 30000;
        do {
            settle();
            EXPECT_FALSE(kbhit()) << "the fullscreen keys are not the game's";
            flagged =
                (SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
            xgeometry g = real_geometry(sdl_window());
            covers = g.x == 0 && g.y == 0 && g.w == kRootW && g.h == kRootH;
        } while (flagged != (full && covers) && SDL_GetTicks64() < deadline);
        EXPECT_EQ(flagged, full && covers)
            << "full screen flagged " << flagged << ", the window covers the screen " << covers;
    }
}

// Where no window manager grants full screen (Xvfb alone), the window keeps
// its size, and the picture must fit the window as it really is after every
// toggle, and come back to the place and size it had before.
TEST_F(SdlWindow, PictureFitsTheRealWindowAfterFullscreenToggles)
{
    SDL_Event f11 = {};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    xgeometry before = real_geometry(sdl_window());
    ASSERT_GT(before.w, 0) << "needs /usr/bin/xwininfo (Debian x11-utils)";
    for (int toggle = 1; toggle <= 4; toggle++) {
        SCOPED_TRACE("after toggle " + std::to_string(toggle));
        SDL_PushEvent(&f11);
        // the window as it really is at each look, while the server may
        // still be moving it
        expect_shown_as([&] {
            xgeometry g = real_geometry(sdl_window());
            sdl_rect box = sdl_letterbox(g.w, g.h);
            return placement{box.x, box.y, box.w / 320, g.w, g.h};
        });
    }
    xgeometry after = real_geometry(sdl_window());
    EXPECT_EQ(after.w, before.w);
    EXPECT_EQ(after.h, before.h);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
}

TEST_F(SdlWindow, UnchangedRetracesPresentNothing)
{
    // once the picture is on the screen, the window's own first exposures
    // are over and every present below is one of ours
    expect_shown(0, 0, 3, 960, 720);
    long before = sdl_presents();
    settle();
    EXPECT_EQ(sdl_presents(), before) << "same page, same palette: nothing to present";

    unsigned char flash[768];
    std::memcpy(flash, pal, sizeof flash);
    flash[3 * 5] = 63;
    x_put_pal_raw(flash, 256, 0);
    x_put_pal_raw(pal, 256, 0);
    EXPECT_EQ(sdl_presents(), before + 2) << "a flash is presented, and so is its end";

    x_put_pix(0, 40, HiddenPageOffs, 1);  // drawn off screen: still nothing new
    settle();
    EXPECT_EQ(sdl_presents(), before + 2);

    SDL_Event expose = {};
    expose.type = SDL_WINDOWEVENT;
    expose.window.event = SDL_WINDOWEVENT_EXPOSED;
    expose.window.windowID = SDL_GetWindowID(sdl_window());
    SDL_PushEvent(&expose);
    settle();
    EXPECT_EQ(sdl_presents(), before + 3) << "an exposed window is drawn again";
}

// The game's start-up: the mode set over a black palette, the board decoded
// on the visible page while every colour is black, the mode set again and
// the table's palette loaded over the cleared page. None of it changes a
// colour on screen, so the black window is presented once, then the first
// frame.
TEST_F(SdlWindow, StartUpPresentsTheBlackWindowOnceThenTheFirstFrame)
{
    unsigned char black[768] = {};
    x_put_pal_raw(black, 256, 0);  // as at the program's start
    x_text_mode();
    long before = sdl_presents();
    x_set_mode(1, 320);
    x_put_pal_raw(black, 256, 0);
    for (int x = 0; x < 320; x++)
        x_put_pix(x, 100, VisiblePageOffs, pattern(x, 0));
    x_put_pal_raw(black, 256, 0);
    x_set_mode(1, 320);
    x_set_doublebuffer(320);
    unsigned char table[768];
    pattern_palette(table);
    table[0] = table[1] = table[2] = 0;  // entry 0, all the cleared page shows, is black
    x_put_pal_raw(table, 256, 0);
    EXPECT_EQ(sdl_presents(), before + 1) << "only the black window before the first frame";
    x_put_pix(0, 40, HiddenPageOffs, 9);
    x_page_flip(0, 40);
    EXPECT_EQ(sdl_presents(), before + 2);

    table[0] = 1;  // now a colour on screen changes
    x_put_pal_raw(table, 256, 0);
    EXPECT_EQ(sdl_presents(), before + 3);
}

// The same picture drawn by each renderer, read back from the server.
TEST_F(SdlWindow, BothRenderersShowTheSamePixels)
{
    const char* old = getenv("KELTO_RENDERER");
    std::string kept = old ? old : "";
    std::vector<unsigned char> pictures[2];
    std::string names[2];
    for (int r = 0; r < 2; r++) {
        setenv("KELTO_RENDERER", r == 0 ? "gpu" : "software", 1);
        TearDown();
        SetUp();
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRendererInfo(SDL_GetRenderer(sdl_window()), &info), 0);
        names[r] = info.name;
        SDL_SetWindowSize(sdl_window(), 700, 560);  // bars on every side
        expect_shown(30, 40, 2, 700, 560);
        int wx, wy;
        SDL_GetWindowPosition(sdl_window(), &wx, &wy);
        std::vector<unsigned char> root = grab_root();
        ASSERT_EQ(root.size(), (size_t)kRootW * kRootH * 3);
        for (int y = 0; y < 560; y++)
            pictures[r].insert(pictures[r].end(), &root[((size_t)(wy + y) * kRootW + wx) * 3],
                               &root[((size_t)(wy + y) * kRootW + wx + 700) * 3]);
    }
    if (old)
        setenv("KELTO_RENDERER", kept.c_str(), 1);
    else
        unsetenv("KELTO_RENDERER");
    EXPECT_EQ(names[1], "software");
    EXPECT_TRUE(pictures[0] == pictures[1]) << names[0] << " and " << names[1] << " differ";
}

// Reads a PNG back as 8-bit RGB with ImageMagick.
std::vector<unsigned char> read_png(const std::string& path)
{
    std::string raw = path + ".rgb";
    std::string cmd = "/usr/bin/convert " + path + " -depth 8 rgb:" + raw + " 2>/dev/null";
    std::vector<unsigned char> rgb;
    if (std::system(cmd.c_str()) == 0) {
        std::ifstream in(raw, std::ios::binary);
        rgb.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::remove(raw.c_str());
    return rgb;
}

TEST_F(SdlWindow, ScreenshotKeySavesTheFlashAsShown)
{
    char templ[] = "/tmp/kelto-shot-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    std::string dir = templ;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::fclose(std::fopen("kelto-0000.png", "w"));  // taken: must not be touched

    unsigned char flash[768];
    std::memcpy(flash, pal, sizeof flash);
    for (int k = 0; k < 3; k++)
        flash[3 * pattern(0, 0) + k] = 255;  // shows as 63, full white
    x_put_pal_raw(flash, 256, 0);
    SDL_Event f12 = {};
    f12.type = SDL_KEYDOWN;
    f12.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&f12);
    x_put_pal_raw(pal, 256, 0);  // the key is taken at this retrace, with the flash still on screen
    EXPECT_FALSE(kbhit()) << "the screenshot key is not the game's";

    std::ifstream taken("kelto-0000.png", std::ios::binary | std::ios::ate);
    EXPECT_EQ(taken.tellg(), 0);
    std::vector<unsigned char> rgb = read_png(dir + "/kelto-0001.png");
    ASSERT_EQ(rgb.size(), (size_t)320 * 240 * 3);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(rgb[k], 255);  // the flashed colour
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(rgb[3 * 1 + k], fs_expand6(pal[3 * pattern(1, 0) + k] & 63));
    ASSERT_EQ(chdir(old), 0);
    std::system(("rm -rf " + dir).c_str());
}

// A volume key shows the volume for a moment, drawn over the picture on
// screen only: the picture the game drew and a screenshot would save stay
// the game's, and the plain picture comes back by itself.
TEST_F(SdlWindow, VolumeKeysShowTheVolumeOnScreenOnlyForAMoment)
{
    expect_shown(0, 0, 3, 960, 720);
    SDL_Event f8 = {};
    f8.type = SDL_KEYDOWN;
    f8.key.keysym.sym = SDLK_F8;
    SDL_PushEvent(&f8);
    // the eighth bar, lit at full volume: white, a colour the pattern never shows
    const int bx = 3 * (8 + 7 * 6) + 1, by = 3 * (8 + 8);
    const Uint64 deadline = SDL_GetTicks64() + 30000;
    bool lit = false;
    while (!lit && SDL_GetTicks64() < deadline) {
        settle();
        int wx, wy;
        SDL_GetWindowPosition(sdl_window(), &wx, &wy);
        std::vector<unsigned char> root = grab_root();
        if (root.size() != (size_t)kRootW * kRootH * 3)
            continue;
        const unsigned char* p = &root[((size_t)(wy + by) * kRootW + wx + bx) * 3];
        lit = p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    EXPECT_TRUE(lit) << "no volume shown after F8";
    EXPECT_FALSE(kbhit()) << "the volume keys are not the game's";
    const unsigned char* shown = picture_shown();
    long wrong = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            wrong += shown[y * 320 + x] != pattern(x, y);
    EXPECT_EQ(wrong, 0) << "the picture a screenshot saves holds the notice";
    expect_shown(0, 0, 3, 960, 720);  // gone again, by itself
}

TEST_F(SdlWindow, CloseButtonAndSignalsQueueEscapeEvenWhenFull)
{
    for (int i = 0; i < kKeyQueueSize; i++)
        key_push('a');
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ASSERT_TRUE(kbhit());
    for (int i = 0; i < kKeyQueueSize - 1; i++)
        EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 27);

    for (int sig : {SIGINT, SIGTERM}) {
        std::raise(sig);
        ASSERT_TRUE(kbhit()) << "signal " << sig;
        EXPECT_EQ(getch(), 27);
    }
}

// A stop signal reaches the game at its next event pump; one that finds it
// stuck in a call that never returns (a start-up waiting on its file) still
// ends it, within a second or so.
TEST_F(SdlWindow, StopSignalEndsAGameThatNeverPumps)
{
    for (int sig : {SIGINT, SIGTERM}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {  // the window's handlers, inherited; a read no one answers
            char ch;
            while (read(fds[0], &ch, 1) != 0) {
            }
            _exit(0);
        }
        usleep(100000);
        kill(pid, sig);
        int st = 0;
        pid_t done = 0;
        for (int i = 0; i < 600 && done == 0; i++) {  // a minute, on a loaded machine
            usleep(100000);
            done = waitpid(pid, &st, WNOHANG);
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &st, 0);
        }
        close(fds[0]);
        close(fds[1]);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << "signal " << sig << ": still running after a minute";
    }
}

TEST_F(SdlWindow, TypedKeysArriveAsCodes)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdl_window(), &info));
    std::string id = std::to_string(info.info.x11.window);
    std::string cmd = "/usr/bin/xdotool windowfocus --sync " + id + " key plus minus KP_Add Escape Up F1 2>/dev/null";
    if (access("/usr/bin/xdotool", X_OK) != 0 || std::system(cmd.c_str()) != 0)
        GTEST_SKIP() << "needs /usr/bin/xdotool (Debian xdotool)";
    std::vector<int> codes;
    const Uint64 deadline = SDL_GetTicks64() + 30000;
    while (codes.size() < 8 && SDL_GetTicks64() < deadline) {
        x_put_pal_raw(pal, 256, 0);
        while (kbhit())
            codes.push_back(getch());
    }
    EXPECT_EQ(codes, (std::vector<int>{'+', '-', '+', 27, 0, 72, 0, 59}));
}

TEST_F(SdlWindow, TextModeClosesTheWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdl_window(), &info));
    std::string look = "/usr/bin/xwininfo -id " + std::to_string(info.info.x11.window) + " >/dev/null 2>&1";
    x_text_mode();
    EXPECT_EQ(sdl_window(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(x_get_pix(0, 40, VisiblePageOffs), 0) << "text mode clears the store";
    if (access("/usr/bin/xwininfo", X_OK) == 0) {
        EXPECT_NE(std::system(look.c_str()), 0) << "the X window is still there";
    }
}

// A measurement, not a check: run it by hand with
//   tests/test_sdl_window --gtest_also_run_disabled_tests --gtest_filter='*Measure*'
// Twenty seconds of a picture that never changes (the ball at rest), then
// twenty of one that changes at every retrace, in the 960x720 window.
TEST_F(SdlWindow, DISABLED_MeasureCpuAtRestAndMoving)
{
    for (int y = 0; y < 320; y++)  // both pages show the same picture
        for (int x = 0; x < 320; x++)
            x_put_pix(x, y, HiddenPageOffs, y < 40 || y >= 280 ? 63 : pattern(x, y - 40));
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(SDL_GetRenderer(sdl_window()), &info) == 0)
        std::printf("renderer %s, vsync %s\n", info.name, info.flags & SDL_RENDERER_PRESENTVSYNC ? "on" : "off");
    const int n = 1200;
    for (bool moving : {false, true}) {
        long presents = sdl_presents();
        double self = process_cpu_seconds(getpid()), server = process_cpu_seconds(xserver.pid);
        Uint64 start = SDL_GetTicks64();
        for (int i = 0; i < n; i++) {
            if (moving)
                x_put_pix(i % 320, 40 + i % 240, HiddenPageOffs, i);
            x_page_flip(0, 40);
        }
        double seconds = (double)(SDL_GetTicks64() - start) / 1000.0;
        std::printf("%s: %d retraces in %.2f s, %ld presented; CPU of a core: kelto %.2f%%, Xvfb %.2f%%\n",
                    moving ? "moving" : "at rest", n, seconds, sdl_presents() - presents,
                    100 * (process_cpu_seconds(getpid()) - self) / seconds,
                    100 * (process_cpu_seconds(xserver.pid) - server) / seconds);
    }
}

TEST(SdlLetterbox, LargestWholeMultipleCentred)
{
    struct Case {
        int w, h;
        sdl_rect want;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},      {959, 720, {159, 120, 640, 480}}, {1920, 1080, {320, 60, 1280, 960}},
        {1000, 2000, {20, 640, 960, 720}}, {320, 240, {0, 0, 320, 240}},     {100, 50, {-110, -95, 320, 240}},
    };
    for (const Case& c : cases) {
        sdl_rect r = sdl_letterbox(c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h;
        EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h;
    }
}

TEST(SdlLetterbox, BarsOnlyWhereThePictureLeavesThem)
{
    struct Case {
        int w, h;
        std::vector<std::vector<int>> bars;  // x, y, w, h
    } cases[] = {
        {960, 720, {}},
        {320, 240, {}},
        {100, 50, {}},  // smaller than the picture: all of it is picture
        {960, 800, {{0, 0, 960, 40}, {0, 760, 960, 40}}},
        {1000, 720, {{0, 0, 20, 720}, {980, 0, 20, 720}}},
        {1001, 481, {{0, 480, 1001, 1}, {0, 0, 180, 480}, {820, 0, 181, 480}}},
        {300, 500, {{0, 0, 300, 130}, {0, 370, 300, 130}}},
    };
    for (const Case& c : cases) {
        sdl_rect bars[4];
        int n = sdl_bars(c.w, c.h, bars);
        std::vector<std::vector<int>> got;
        for (int i = 0; i < n; i++)
            got.push_back({bars[i].x, bars[i].y, bars[i].w, bars[i].h});
        EXPECT_EQ(got, c.bars) << c.w << "x" << c.h;
    }
}

}  // namespace
