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
constexpr int kLatencyKeys = 30;

GameMode mode;
int warmup, measured;
PacingLog pacing;
long pass_no = 0, start_pass = -1;
int still = 0;      // passes in a row whose picture did not change
long changed = 0;   // passes measured whose picture changed
long presents_at_start = 0;
float last_x, last_y;
short last_camera;
short camera_before_keys;

// Latency: '-' typed by a thread of our own at random moments. The ball's
// camera drag takes the board back down, so each one scrolls it a row.
std::thread typist;
int64_t typed_at[kLatencyKeys];
std::atomic<int> typed{0};
std::atomic<bool> cannot_type{false};
long all_typed_pass = -1;  // the pass by which every key was typed
int waiting_key = -1;  // key whose effect the next flip shows
std::vector<double> latencies;

void type_keys()
{
    FakeKeyboard keyboard;
    if (!keyboard.open()) {
        cannot_type.store(true);
        return;
    }
    std::mt19937 random(6);
    std::uniform_int_distribution<int> phase(0, (int)kRetraceNs);
    for (int i = 0; i < kLatencyKeys; i++) {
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

void before_keys(long)
{
    int64_t now = retrace_now();
    bool first = pass_no++ == 0;
    bool flashed = !first && bumpercolor == 100;
    bool moved = first || ballx != last_x || bally != last_y || cameray != last_camera || flashed;
    last_x = ballx, last_y = bally, last_camera = cameray;
    still = moved ? 0 : still + 1;
    if (first)
        std::printf("first_frame_ns %lld\n", (long long)now);
    if (waiting_key >= 0) {
        latencies.push_back((double)(now - typed_at[waiting_key]) * 1e-6);
        waiting_key = -1;
    }

    if (start_pass >= 0) {
        pacing.step(now, flashed ? 3 : 1);
        changed += moved;
    } else if (pass_no > warmup && (mode == GameMode::moving || still >= 30)) {
        start_pass = pass_no;
        pacing.begin(now);
        presents_at_start = sdl_presents();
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
    if (start_pass < 0)
        return true;
    if (mode == GameMode::latency) {
        if (cannot_type.load())
            return false;
        // A key may show nothing (the camera already at row 0): stop a few
        // passes after the last one was typed.
        if (all_typed_pass < 0 && typed.load() == kLatencyKeys)
            all_typed_pass = pass_no;
        return all_typed_pass < 0 || pass_no - all_typed_pass < 10;
    }
    return pass_no - start_pass < measured;
}

}  // namespace gamerun

inline int run_game_loop(GameMode mode, int warmup, int measured, long xpid)
{
    using namespace gamerun;
    gamerun::mode = mode;
    gamerun::warmup = warmup;
    gamerun::measured = measured;
    pacing.xpid = xpid;
    passhooks hooks{};
    hooks.beforekeys = before_keys;
    hooks.afterpass = after_pass;
    hooks.beforepass = before_pass;
    rungame(&hooks);
    pacing.end();
    long presents = sdl_presents() - presents_at_start;
    if (mode == GameMode::startup)
        return 0;
    if (typist.joinable())
        typist.join();
    if (mode == GameMode::latency) {
        if (cannot_type.load()) {
            std::printf("error cannot type: no XTEST (libXtst.so.6) on this display\n");
            return 1;
        }
        if (latencies.empty()) {
            std::printf("error no typed key reached the game\n");
            return 1;
        }
        double sum = 0;
        for (double l : latencies)
            sum += l;
        std::sort(latencies.begin(), latencies.end());
        std::printf("keys_typed %d\nkeys_shown %zu\n", typed.load(), latencies.size());
        std::printf("latency_min_ms %.4f\nlatency_mean_ms %.4f\nlatency_max_ms %.4f\n", latencies.front(),
                    sum / (double)latencies.size(), latencies.back());
        return 0;
    }
    pacing.report(stdout);
    double steps = (double)(pacing.times.size() - 1);
    std::printf("changed_fraction %.4f\n", (double)changed / steps);
    std::printf("presents_per_pass %.4f\n", (double)presents / steps);
    return 0;
}
