// Game controllers and pause in the SDL2 backend, on SDL's dummy video
// driver: controllers are SDL's virtual joysticks opened as game controllers,
// keys and window events are pushed into SDL's queue, and what comes out is
// read from the keyboard buffer the game reads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <SDL.h>

#include "platform/framestore.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "platform/sdl/sdl.h"
#include "config/settings.h"
#include "config/windowchoice.h"
#include "audio/sound.h"
#include "harness/fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int> queued()
{
    std::vector<int> codes;
    while (key_waiting())
        codes.push_back(key_pop());
    return codes;
}

// A virtual game controller with every button and axis SDL knows.
struct virtual_pad {
    SDL_Joystick* joystick = nullptr;
    int rumbles = 0;

    static int SDLCALL rumble(void* self, Uint16 low, Uint16 high)
    {
        if (low || high)
            ((virtual_pad*)self)->rumbles++;
        return 0;
    }

    void attach()
    {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = "Kelto test pad";
        desc.userdata = this;
        desc.Rumble = rumble;
        int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(device)) << "a virtual pad counts as a game controller";
        int before = sdl_controllers();
        for (int i = 0; i < 20 && sdl_controllers() == before; i++)
            kbhit();
        ASSERT_EQ(sdl_controllers(), before + 1) << "the backend opened the pad it was told of";
        joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(joystick, nullptr);
        kbhit();
        queued();
    }
    // Device numbers move down as others go: ours is found by its id.
    void detach()
    {
        SDL_JoystickID me = id();
        for (int i = 0; i < SDL_NumJoysticks(); i++)
            if (SDL_JoystickGetDeviceInstanceID(i) == me)
                SDL_JoystickDetachVirtual(i);
        int before = sdl_controllers();
        for (int i = 0; i < 20 && sdl_controllers() == before; i++)
            kbhit();
    }
    SDL_JoystickID id() { return SDL_JoystickInstanceID(joystick); }
    void button(int b, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick, b, down);
        kbhit();
    }
    void axis(int a, int value)
    {
        SDL_JoystickSetVirtualAxis(joystick, a, (Sint16)value);
        kbhit();
    }
};

class SdlControls : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        settings_defaults();
        key_clear();
        x_set_mode(1, 320);
        ASSERT_NE(sdl_window(), nullptr);
        x_set_doublebuffer(320);
        for (int i = 0; i < 5; i++)
            kbhit();
        queued();
    }
    void TearDown() override
    {
        x_text_mode();
        settings_defaults();
    }
};

enum { press, release, stick, none };
struct step {
    int what;
    int which;  // button, or the value of the left stick's x axis
};

TEST_F(SdlControls, ButtonsAndStickTypeTheirKeys)
{
    struct Case {
        const char* name;
        std::vector<step> steps;
        std::vector<int> codes;
    };
    const int A = SDL_CONTROLLER_BUTTON_A, B = SDL_CONTROLLER_BUTTON_B, L = SDL_CONTROLLER_BUTTON_DPAD_LEFT,
              R = SDL_CONTROLLER_BUTTON_DPAD_RIGHT, BACK = SDL_CONTROLLER_BUTTON_BACK,
              START = SDL_CONTROLLER_BUTTON_START, Y = SDL_CONTROLLER_BUTTON_Y;
    const Case cases[] = {
        {"A launches", {{press, A}, {release, A}}, {' '}},
        {"B nudges up", {{press, B}, {release, B}}, {'s'}},
        {"D-pad left and right", {{press, L}, {release, L}, {press, R}, {release, R}}, {'a', 'd'}},
        {"a held button types once", {{press, A}, {none, 0}, {none, 0}, {release, A}}, {' '}},
        {"each press types", {{press, A}, {release, A}, {press, A}, {release, A}}, {' ', ' '}},
        {"stick left, held", {{stick, -30000}, {none, 0}, {stick, -32768}, {stick, 0}}, {'a'}},
        {"stick right", {{stick, 30000}, {stick, 0}}, {'d'}},
        {"stick pushed twice", {{stick, -30000}, {stick, 0}, {stick, -30000}, {stick, 0}}, {'a', 'a'}},
        {"stick not back in the middle", {{stick, -30000}, {stick, -12000}, {stick, -30000}, {stick, 0}}, {'a'}},
        {"stick across without the middle", {{stick, -30000}, {stick, 30000}, {stick, 0}}, {'a'}},
        {"stick not pushed far enough", {{stick, 12000}, {stick, 0}}, {}},
        {"Back alone does nothing", {{press, BACK}, {release, BACK}}, {}},
        {"Back with Start quits", {{press, BACK}, {press, START}, {release, START}, {release, BACK}}, {27}},
        {"an unmapped button", {{press, Y}, {release, Y}}, {}},
    };
    virtual_pad pad;
    pad.attach();
    long pauses = sdl_pauses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const step& s : c.steps) {
            if (s.what == stick)
                pad.axis(SDL_CONTROLLER_AXIS_LEFTX, s.which);
            else if (s.what == none)
                kbhit();
            else
                pad.button(s.which, s.what == press);
        }
        EXPECT_EQ(queued(), c.codes);
        EXPECT_EQ(sdl_pauses(), pauses);
    }
    pad.detach();
}

TEST_F(SdlControls, ShouldersRepeatOnceAPass)
{
    virtual_pad pad;
    pad.attach();
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    EXPECT_EQ(queued(), std::vector<int>{'+'});
    for (int pass = 0; pass < 3; pass++)
        x_page_flip(0, 40);
    EXPECT_EQ(queued(), (std::vector<int>{'+', '+'})) << "the pass of the press adds none";
    pad.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    x_page_flip(0, 40);
    x_page_flip(0, 40);
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
    x_page_flip(0, 40);
    EXPECT_EQ(queued(), (std::vector<int>{'-', '-'}));
    pad.detach();
}

TEST_F(SdlControls, ControllersComeAndGoWhileRunning)
{
    virtual_pad one, two;
    one.attach();
    two.attach();
    EXPECT_EQ(sdl_controllers(), 2);
    one.button(SDL_CONTROLLER_BUTTON_A, true);
    two.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(queued(), (std::vector<int>{' ', 'a'})) << "both play at once";
    one.button(SDL_CONTROLLER_BUTTON_A, false);
    one.detach();
    EXPECT_EQ(sdl_controllers(), 1);
    two.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    two.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    EXPECT_EQ(queued(), std::vector<int>{'d'});
    two.detach();
    EXPECT_EQ(sdl_controllers(), 0);
    one.attach();  // plugged in again
    one.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(queued(), std::vector<int>{'s'});
    one.detach();
}

TEST_F(SdlControls, BoundButtonsAndKeysGiveTheirGameKeys)
{
    settings_read("bind_launch = pad_x\nbind_nudge_left = left\nbind_view_down = pad_y\n", "k.cfg", stderr);
    virtual_pad pad;
    pad.attach();
    pad.button(SDL_CONTROLLER_BUTTON_X, true);
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    x_page_flip(0, 40);
    x_page_flip(0, 40);
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&e);
    kbhit();
    EXPECT_EQ(queued(), (std::vector<int>{' ', '+', '+', 'a'}));
    pad.detach();
}

// Pause: events pushed before a page flip; the flip pauses at the first
// pause event and takes the rest in while paused.
SDL_Event keydown(SDL_Keycode sym)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}
SDL_Event text(const char* s)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, s);
    return e;
}
SDL_Event window(int event)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = (Uint8)event;
    e.window.windowID = SDL_GetWindowID(sdl_window());
    return e;
}
SDL_Event quit()
{
    SDL_Event e = {};
    e.type = SDL_QUIT;
    return e;
}

TEST_F(SdlControls, PauseWaitsInThePageFlipAndSwallowsTheKeyThatResumes)
{
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<int> codes;  // in the buffer after the flip and one more pump
        int pauses;
        bool focusoff = false;
        int volume = kVolumeSteps;  // after the flip
    };
    const Case cases[] = {
        {"P, then a game key", {keydown(SDLK_p), text("p"), text("a")}, {}, 1},
        {"P, then P", {keydown(SDLK_p), text("p"), keydown(SDLK_p), text("p")}, {}, 1},
        {"Pause key, then space", {keydown(SDLK_PAUSE), text(" ")}, {}, 1},
        {"other keys do not resume", {keydown(SDLK_p), text("x"), keydown(SDLK_UP), text(" "), text("d")}, {'d'}, 1},
        {"the keys before P are the game's", {text("s"), keydown(SDLK_p), text("a")}, {'s'}, 1},
        {"Esc quits", {keydown(SDLK_p), keydown(SDLK_ESCAPE)}, {27}, 1},
        {"closing the window quits", {keydown(SDLK_p), quit()}, {27}, 1},
        {"losing the focus it had",
         {window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_FOCUS_LOST), text("a")},
         {},
         1},
        {"a window that never had the focus", {window(SDL_WINDOWEVENT_FOCUS_LOST), text("a")}, {'a'}, 0},
        {"losing the focus, with the setting off",
         {window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_FOCUS_LOST), text("a")},
         {'a'},
         0,
         true},
        {"P typed as text alone does nothing", {text("pP")}, {}, 0},
        {"the volume keys work while paused",
         {keydown(SDLK_p), keydown(SDLK_F7), keydown(SDLK_F7), text("a")},
         {},
         1,
         false,
         kVolumeSteps - 2},
    };
    static unsigned char before[kStoreSize], palbefore[768];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setting_pause_on_focus_loss = !c.focusoff;
        long pauses = sdl_pauses();
        std::memcpy(before, framestore, sizeof before);
        std::memcpy(palbefore, framepalette, sizeof palbefore);
        for (SDL_Event e : c.events)
            SDL_PushEvent(&e);
        x_page_flip(0, 40);
        x_page_flip(0, 40);  // back to the pages as they were
        kbhit();
        EXPECT_EQ(queued(), c.codes);
        EXPECT_EQ(sdl_pauses() - pauses, c.pauses);
        EXPECT_EQ(sound_volume(), c.volume);
        sound_set_volume(kVolumeSteps);
        EXPECT_EQ(std::memcmp(before, framestore, sizeof before), 0) << "the pause mark is on screen only";
        EXPECT_EQ(std::memcmp(palbefore, framepalette, sizeof palbefore), 0);
    }
}

TEST_F(SdlControls, StartPausesAndAGameButtonResumes)
{
    virtual_pad pad;
    pad.attach();
    long pauses = sdl_pauses();
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    // Released, and A pressed, while the flip is paused.
    SDL_JoystickSetVirtualButton(pad.joystick, SDL_CONTROLLER_BUTTON_START, 0);
    SDL_JoystickSetVirtualButton(pad.joystick, SDL_CONTROLLER_BUTTON_A, 1);
    x_page_flip(0, 40);
    EXPECT_EQ(sdl_pauses(), pauses + 1);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(queued(), std::vector<int>{}) << "the A that resumed does not launch";
    pad.detach();
}

TEST_F(SdlControls, ABumperFlashRumbles)
{
    virtual_pad pad;
    pad.attach();
    unsigned char dark[768] = {}, lit[768] = {};
    lit[3 * 189] = lit[3 * 189 + 1] = lit[3 * 189 + 2] = 63;
    x_put_pal_raw(lit, 256, 0);
    EXPECT_EQ(pad.rumbles, 0) << "loading the table's palette before play is no flash";
    x_put_pal_raw(dark, 256, 0);
    x_page_flip(0, 40);
    x_put_pal_raw(lit, 256, 0);  // the flash, and the palette back
    x_put_pal_raw(dark, 256, 0);
    x_put_pal_raw(dark, 256, 0);
    EXPECT_EQ(pad.rumbles, 1);
    pad.detach();
}

// A settings file of the test's own, in a folder of its own, read afresh
// with the window closed; the window opens again afterwards with the
// settings, the sound and the command line's choices as they were.
struct ownsettings {
    std::string dir = fixture::scratchdir();
    std::string path = dir + "/kelto.cfg";

    explicit ownsettings(const std::string& text)
    {
        x_text_mode();
        use(text);
    }
    void use(const std::string& text)
    {
        fixture::writefile(path, fixture::bytes(text.begin(), text.end()));
        settings_use_file(path.c_str());
        settings_load(stderr);
    }
    // The file as the game left it: saved at the latest when the window
    // closes.
    std::string saved()
    {
        x_text_mode();
        return fixture::readfile(path);
    }
    ~ownsettings()
    {
        x_text_mode();
        settings_use_file(nullptr);
        settings_defaults();
        sound_set_volume(kVolumeSteps);
        sound_set_muted(false);
        windowscalechoice = 0;
        windowfullchoice = -1;
        x_set_mode(1, 320);
    }
};

TEST_F(SdlControls, TheWindowAndTheSoundAreKeptAsThePlayerLeftThem)
{
    ownsettings cfg("scale = 2\nvolume = 5\n");
    sound_set_muted(false);
    x_set_mode(1, 320);
    int w, h;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(sound_volume(), 5);
    sound_set_volume(3);  // as the volume keys do
    sound_set_muted(true);
    x_page_flip(0, 40);
    EXPECT_EQ(cfg.saved(), "scale = 2\nvolume = 3\nmute = yes\n");
}

// A joystick SDL has no mapping for is named once a run, however often it
// comes back, with where its mapping goes.
TEST_F(SdlControls, AJoystickWithNoMappingIsNamedOnce)
{
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = 2;
    desc.nbuttons = 3;
    desc.name = "Kelto test stick";
    testing::internal::CaptureStderr();
    for (int time = 0; time < 2; time++) {
        int device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        EXPECT_FALSE(SDL_IsGameController(device));
        for (int i = 0; i < 20; i++)
            kbhit();
        SDL_JoystickDetachVirtual(device);
        for (int i = 0; i < 20; i++)
            kbhit();
    }
    std::string err = testing::internal::GetCapturedStderr();
    size_t first = err.find("\"Kelto test stick\"");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("\"Kelto test stick\"", first + 1), std::string::npos) << err;
    EXPECT_NE(err.find("has no mapping"), std::string::npos) << err;
    EXPECT_NE(err.find("gamecontrollerdb.txt"), std::string::npos) << err;
    EXPECT_TRUE(queued().empty()) << "an unmapped joystick types nothing";
}

// A gamecontrollerdb.txt that is no plain file (a named pipe no one writes)
// is passed over: the window opens all the same.
TEST_F(SdlControls, AMappingFileThatIsNoFileIsPassedOver)
{
    ownsettings cfg("");
    ASSERT_EQ(mkfifo((cfg.dir + "/gamecontrollerdb.txt").c_str(), 0644), 0);
    x_set_mode(1, 320);
    EXPECT_NE(sdl_window(), nullptr);
}

// --scale and --windowed open the window as asked, this time only: the
// settings file keeps the player's own.
TEST_F(SdlControls, TheCommandLinesWindowIsNeverSaved)
{
    ownsettings cfg("scale = 3\nfullscreen = yes\n");
    windowscalechoice = 2;
    windowfullchoice = 0;
    x_set_mode(1, 320);
    int w, h;
    SDL_GetWindowSize(sdl_window(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl_window()) & SDL_WINDOW_FULLSCREEN);
    sound_set_volume(5);  // something the player changes, so that the file is written
    x_page_flip(0, 40);
    EXPECT_EQ(cfg.saved(), "scale = 3\nfullscreen = yes\nvolume = 5\n");
}

// The command line's --mute mutes one game: the player's volume keys in it
// are kept, the mute never is.
TEST_F(SdlControls, TheCommandLinesMuteIsNeverSaved)
{
    struct Case {
        const char* name;
        int volume;  // as the volume keys leave it, or -1
        const char* saved;
    } cases[] = {
        {"nothing changed", -1, "scale = 3\n"},
        {"a volume key", 7, "scale = 3\nvolume = 7\n"},
    };
    ownsettings cfg("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg.use("scale = 3\n");
        sound_set_volume(kVolumeSteps);
        sound_set_muted(true);  // as --mute does, before the window opens
        x_set_mode(1, 320);
        EXPECT_TRUE(sound_muted());
        if (c.volume >= 0)
            sound_set_volume(c.volume);
        x_page_flip(0, 40);
        EXPECT_EQ(cfg.saved(), c.saved);
    }
}

}  // namespace
