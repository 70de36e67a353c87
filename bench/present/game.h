// The game itself on the SDL2 backend, watched through the frame loop's
// hooks: when each page flip returned, whether the picture changed, and how
// long a typed key took to show.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <SDL.h>

#include "bench/present/pacing.h"
#include "bench/present/xserver.h"
#include "game/kelto.h"
#include "platform/keyqueue.h"
#include "platform/retrace.h"
#include "platform/sdl/sdl.h"

enum class GameMode { moving, rest, latency, startup };

namespace gamerun {

// The drawboard flash sets bumpercolor to 100 once it has flashed; between
// passes we park it at 99, which is just as idle, so 100 afterwards says
// this pass's frame flashed and took two refreshes more.
constexpr short kWatchIdle = 99;
constexpr int kMaxKeys = 64;

GameMode mode;
int warmup, measured, keys_to_type;
RetraceLog watch;
long pass_no = 0;
bool measuring = false;
long retraces = 0;  // refreshes measured so far
int still = 0;      // passes in a row whose picture did not change
long presents_seen = 0;
float last_x, last_y;
short last_camera;
short camera_before_keys;

// Latency: '-' typed by a thread of our own at random moments. The ball's
// camera drag takes the board back down, so each one scrolls it a row.
std::thread typist;
int64_t typed_at[kMaxKeys];
std::atomic<int> typed{0};
std::atomic<bool> cannot_type{false};
long all_typed_pass = -1;  // the pass by which every key was typed
int waiting_key = -1;      // key whose effect the next flip shows
std::vector<double> latencies;

void type_keys()
{
    FakeKeyboard keyboard;
    if (!keyboard.open()) {
        cannot_type.store(true);
        return;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> phase(0, (int)kRetraceNs);
    for (int i = 0; i < keys_to_type; i++) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(250000000 + phase(random)));
        typed_at[i] = retrace_now();
        typed.store(i + 1);  // before the key: the game may take it at once
        keyboard.tap(kKeypadMinus);
    }
}

// Start-up in steps: loadgraphics is done when the first pass begins.
void before_pass(long)
{
    if (pass_no == 0)
        std::printf("loaded_ns %lld\n", (long long)retrace_now());
}

// The renderer the backend chose, as SDL names it, whether its vsync is
// on, and how many pictures it presented up to the first frame (that one
// included).
void report_renderer()
{
    std::printf("startup_presents %ld\n", sdl_presents());
    SDL_RendererInfo info;
    SDL_Renderer* renderer = sdl_window() ? SDL_GetRenderer(sdl_window()) : nullptr;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        std::printf("renderer %s\nvsync %d\n", info.name, (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1 : 0);
}

// Just after the page flip returned: the backend has presented this pass's
// picture, if it had one to show. A pass whose picture is the last one
// presented shows nothing new; the parent folds it into the next interval.
void before_keys(long)
{
    int64_t now = retrace_now();
    bool first = pass_no++ == 0;
    bool flashed = !first && bumpercolor == 100;
    bool moved = first || ballx != last_x || bally != last_y || cameray != last_camera || flashed;
    last_x = ballx, last_y = bally, last_camera = cameray;
    still = moved ? 0 : still + 1;
    bool presented = sdl_presents() != presents_seen;
    presents_seen = sdl_presents();
    if (first) {
        std::printf("first_frame_ns %lld\n", (long long)now);
        report_renderer();
    }
    if (waiting_key >= 0) {
        latencies.push_back((double)(now - typed_at[waiting_key]) * 1e-6);
        waiting_key = -1;
    }

    int refreshes = flashed ? 3 : 1;
    if (measuring) {
        watch.step(retrace_last(), now, refreshes, presented);
        retraces += refreshes;
    } else if (pass_no > warmup && (mode == GameMode::moving ? presented : still >= 30)) {
        measuring = true;
        watch.begin(now);
        watch.step(retrace_last(), now, refreshes, presented);
        if (mode == GameMode::latency)
            typist = std::thread(type_keys);
    }
    if (mode == GameMode::moving && still >= 2)
        key_push(32);
    camera_before_keys = cameray;
}

bool after_pass(long)
{
    if (mode == GameMode::startup)
        return false;
    bumpercolor = kWatchIdle;
    if (cameray != camera_before_keys)
        waiting_key = typed.load() - 1;
    if (!measuring)
        return true;
    if (mode == GameMode::latency) {
        if (cannot_type.load())
            return false;
        // A key may show nothing (the camera already at row 0): stop a few
        // passes after the last one was typed.
        if (all_typed_pass < 0 && typed.load() == keys_to_type)
            all_typed_pass = pass_no;
        return all_typed_pass < 0 || pass_no - all_typed_pass < 10;
    }
    return retraces < measured;
}

}  // namespace gamerun

// warmup passes first; then measured refreshes, or for the latency a
// number of keys typed.
inline int run_game_loop(GameMode mode, int warmup, int measured, long xpid)
{
    using namespace gamerun;
    gamerun::mode = mode;
    gamerun::warmup = warmup;
    gamerun::measured = measured;
    keys_to_type = std::min(measured, kMaxKeys);
    watch.xpid = xpid;
    passobservers observers;
    observers.start = {before_pass};
    observers.keys = {before_keys};
    observers.playon = after_pass;
    rungame(observers);
    if (mode == GameMode::startup)
        return 0;
    if (typist.joinable())
        typist.join();
    if (mode == GameMode::latency) {
        if (cannot_type.load()) {
            std::printf("error cannot type: no XTEST (libXtst.so.6) on this display\n");
            return 1;
        }
        std::printf("keys_typed %d\n", typed.load());
        for (double l : latencies)
            std::printf("latency %.4f\n", l);
        return 0;
    }
    watch.report(stdout, watch.steps.empty() ? watch.started : watch.steps.back().returned);
    return 0;
}
