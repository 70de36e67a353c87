// One frame of play (moveball, then the tiles and the ball into the hidden
// page) against a plain copy of the window's 76,800 bytes: the goal is at
// most three copies' time.
#include "platform/framestore.h"  // before kelto.h, whose c its names would shadow
#include "game/kelto.h"
#include "platform/headless.h"
#include "platform/modex.h"
#include "harness/game_fixture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

fixture::bytes ballpicture;

// The fixture table in memory, the ball rolling to and fro along the floor
// so that every frame runs the probes and draws at a fresh column.
void setup()
{
    headless_reset();
    x_set_mode(1, 320);
    x_set_doublebuffer(320);
    resetstate();
    for (int i = 0; i < 12; i++)
        for (int j = 0; j < 8; j++) {
            fixture::bytes t =
                fixture::planar(40, 40, [&](int c, int r) { return fixture::boardpixel(40 * j + c, 40 * i + r); });
            std::memcpy(backdrop + 1602 * (8 * i + j), t.data(), t.size());
        }
    std::memset(objectdrop, 0, sizeof objectdrop);
    ballpicture = fixture::ballbitmap();
    ball = ballpicture.data();
    friction = 0;
    cameray = 120;
}

void BM_Frame(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        if (ballx <= 0 || ballx >= 307)
            ballmomx = ballx <= 0 ? -1.37f : 1.37f;
        drawboard();
        benchmark::DoNotOptimize(framestore[HiddenPageOffs * 4 + 320 * 100]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame);

void BM_Moveball(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        if (ballx <= 0 || ballx >= 307)
            ballmomx = ballx <= 0 ? -1.37f : 1.37f;
        moveball();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Moveball);

void BM_CopyWindow(benchmark::State& state)
{
    std::vector<unsigned char> from(76800, 7), to(76800);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyWindow);

}  // namespace

BENCHMARK_MAIN();
