// Game controllers through SDL's GameController API, as keys: each button or
// stick push becomes the code of the key it stands for, typed into the same
// keyboard buffer, so the game cannot tell a controller from a keyboard.
//
// A: space (launch), B: s (nudge up), D-pad or left stick left/right: a / d
// (once per push; the stick must come back to the middle before it nudges
// again), shoulders: - / + (once a pass while held), Start: pause, Back and
// Start together: Escape. Back alone does nothing, so that a stray press
// never ends a game. Bound buttons (bind_* settings) give their own keys.
#include "platform/sdl/backend.h"

#include "base/readfile.h"
#include "config/bindings.h"
#include "platform/keyqueue.h"
#include "platform/sdl/sdl.h"
#include "config/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

static_assert((int)SDL_CONTROLLER_BUTTON_A == pad_a && (int)SDL_CONTROLLER_BUTTON_START == pad_start &&
                  (int)SDL_CONTROLLER_BUTTON_DPAD_RIGHT == pad_right,
              "our button numbers are SDL's");

namespace {

constexpr int kMaxPads = 8;
// A stick counts as pushed past half way, and as back in the middle inside
// a quarter: between the two it stays as it was, so a shaky thumb near the
// threshold does not nudge twice.
constexpr int kStickPushed = 16384;
constexpr int kStickMiddle = 8192;

struct pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    bool held[kPadButtons];
    int heldpasses[kPadButtons];  // passes a repeating button has been held
    int stick;                    // the left stick's last push: -1 left, 1 right, 0 back in the middle
};
pad pads[kMaxPads];
int npads = 0;

pad* padof(SDL_JoystickID id)
{
    for (int i = 0; i < npads; i++)
        if (pads[i].id == id)
            return &pads[i];
    return nullptr;
}

void plug_in(int device)
{
    if (npads == kMaxPads || !SDL_IsGameController(device))
        return;
    SDL_GameController* c = SDL_GameControllerOpen(device);
    if (!c)
        return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (padof(id)) {  // the added event of a controller opened already
        SDL_GameControllerClose(c);
        return;
    }
    pads[npads++] = pad{c, id, {}, {}, 0};
}

// A joystick SDL has no controller mapping for types no keys: it is named
// once a run, with where a mapping for it goes.
void unmapped(int device)
{
    static std::vector<std::string> named;
    if (SDL_IsGameController(device))
        return;
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    if (std::find(named.begin(), named.end(), guid) != named.end())
        return;
    named.push_back(guid);
    const char* name = SDL_JoystickNameForIndex(device);
    std::string folder = settings_folder();
    std::fprintf(stderr,
                 "Kelto: the controller \"%s\" (%s) has no mapping, so it plays nothing; a mapping line for it "
                 "in %s makes it play\n",
                 name ? name : "?", guid,
                 folder.empty() ? "gamecontrollerdb.txt" : (folder + "/gamecontrollerdb.txt").c_str());
}

void unplug(SDL_JoystickID id)
{
    pad* p = padof(id);
    if (!p)
        return;
    SDL_GameControllerClose(p->controller);
    *p = pads[--npads];
}

// The action of a button: its binding, else its default.
int action_of(int button)
{
    int bound = bind_action_of(kPadInput + button);
    if (bound >= 0)
        return bound;
    switch (button) {
    case pad_a: return bind_launch;
    case pad_b: return bind_nudge_up;
    case pad_left: return bind_nudge_left;
    case pad_right: return bind_nudge_right;
    case pad_leftshoulder: return bind_view_up;
    case pad_rightshoulder: return bind_view_down;
    default: return -1;
    }
}

bool repeats(int action) { return action == bind_view_up || action == bind_view_down; }

void press(pad& p, int button, sdl_keys* k)
{
    p.held[button] = true;
    if (button == pad_start || button == pad_back) {
        // Whichever of the two comes second quits; Start alone pauses.
        if (p.held[pad_start] && p.held[pad_back])
            k->code[k->count++] = 27;
        else if (button == pad_start)
            k->command = sdl_pause;
        return;
    }
    int action = action_of(button);
    if (action == bind_pause)
        k->command = sdl_pause;
    else if (action >= 0)
        k->code[k->count++] = (unsigned char)bind_code(action);
    p.heldpasses[button] = 0;
}

void move_stick(pad& p, int value, sdl_keys* k)
{
    if (value > -kStickMiddle && value < kStickMiddle) {
        p.stick = 0;
        return;
    }
    int side = value <= -kStickPushed ? -1 : value >= kStickPushed ? 1 : 0;
    if (!side || p.stick)
        return;
    p.stick = side;
    k->code[k->count++] = (unsigned char)bind_code(side < 0 ? bind_nudge_left : bind_nudge_right);
}

}  // namespace

void sdl_start_controllers()
{
    // A controller plays while the window is in the background too (the
    // window pauses, if the player wants it to, when it loses the keyboard).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    // SDL itself reads the file named by SDL_GAMECONTROLLERCONFIG_FILE;
    // ours comes on top. Controllers present now arrive as added events.
    std::string folder = settings_folder();
    std::string mine = folder + "/gamecontrollerdb.txt";
    // read as every file of ours is, so a named pipe there never holds the
    // window; a mapping file is a few hundred kilobytes at most
    std::string text;
    if (folder.empty())
        return;
    switch (read_whole(mine.c_str(), 4 << 20, &text)) {
    case whole_ok:
        if (SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), (int)text.size()), 1) < 0)
            std::fprintf(stderr, "Kelto: %s: %s\n", mine.c_str(), SDL_GetError());
        break;
    case whole_missing: break;
    case whole_toolarge: std::fprintf(stderr, "Kelto: %s: too large for a mapping file\n", mine.c_str()); break;
    default: std::fprintf(stderr, "Kelto: %s: %s\n", mine.c_str(), read_failure(errno)); break;
    }
}

void sdl_stop_controllers()
{
    while (npads)
        unplug(pads[0].id);
}

bool sdl_controller_event(const SDL_Event& e, sdl_keys* k)
{
    *k = sdl_keys{};
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: plug_in(e.cdevice.which); return true;
    case SDL_JOYDEVICEADDED: unmapped(e.jdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: unplug(e.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        pad* p = padof(e.cbutton.which);
        if (p && e.cbutton.button < kPadButtons) {
            if (e.type == SDL_CONTROLLERBUTTONUP)
                p->held[e.cbutton.button] = false;
            else if (!p->held[e.cbutton.button])
                press(*p, e.cbutton.button, k);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        pad* p = padof(e.caxis.which);
        if (p && e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            move_stick(*p, e.caxis.value, k);
        return true;
    }
    default: return false;
    }
}

void sdl_controller_pass()
{
    for (int i = 0; i < npads; i++)
        for (int b = 0; b < kPadButtons; b++) {
            pad& p = pads[i];
            // The press typed the first code; one more each pass after it.
            if (!p.held[b] || !repeats(action_of(b)) || p.heldpasses[b]++ == 0)
                continue;
            key_type(bind_code(action_of(b)));
        }
}

void sdl_rumble()
{
    for (int i = 0; i < npads; i++)
        SDL_GameControllerRumble(pads[i].controller, 0x5000, 0x5000, 80);
}

int sdl_controllers() { return npads; }
