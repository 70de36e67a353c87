// The sound's costs: mixing a second of sound with a few voices playing, and
// the time from the retrace of a frame that starts a sound to the moment the
// audio device takes that sound's first sample.
//
//   build/bench/bench_sdl_sound [--benchmark_filter=...]
//
// The latency is measured through the SDL2 backend's own device code on SDL's
// default audio device; SDL_AUDIODRIVER=dummy (SDL's silent device, which
// takes a buffer every 512 frames as a sound card would) is used when nothing
// else is asked for. It counts what SDL and we hold back, not a sound card's
// own buffers or a sound server's.
#include "audio/mixer.h"
#include "platform/retrace.h"
#include "platform/sdl/backend.h"
#include "audio/sound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

std::vector<int16_t> tone(long frames)
{
    std::vector<int16_t> s(2 * (size_t)frames);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = (int16_t)((long)(i * 7919) % 20000 - 10000);
    return s;
}

// One second of stream with n voices playing all through it.
void BM_MixOneSecond(benchmark::State& state)
{
    const int voices = (int)state.range(0);
    std::vector<int16_t> sound = tone(2 * kMixRate);
    std::vector<int16_t> out(2 * kMixRate);
    for (auto _ : state) {
        state.PauseTiming();
        mix_stop();
        for (int v = 0; v < voices; v++)
            mix_start(sound.data(), 2 * kMixRate, kMixUnity * 3 / 4, kMixUnity / 2);
        state.ResumeTiming();
        mix_render(out.data(), kMixRate);
        benchmark::DoNotOptimize(out.data());
    }
    // The time a second of sound takes, as a share of that second.
    state.counters["core_percent"] =
        benchmark::Counter((double)state.iterations() / 100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// From the retrace of a frame that starts a sound to the device taking that
// sound's first sample: the game's own timing (our retrace clock, the stream
// handed out at each retrace), one sound every 20 retraces.
void BM_RetraceToDevice(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    sound_set(sound_bumper, tone(4000));
    sound_start();
    retrace_restart();
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        long r = -1;
        for (int n = 0; n < 30; n++) {
            // Nineteen quiet retraces, then one that starts the sound.
            for (int k = 0; k < 20; k++) {
                retrace_wait();
                sdl_sound_retrace(true);
                r++;
                if (k == 19)
                    sound_play(sound_bumper, kMixUnity, 128);
                sound_flush();
            }
            const int64_t at = retrace_now();  // just after the retrace began
            // The frames queued behind the sound's first one: this retrace's.
            const long behind = (long)(sound_frame_of(r + 1) - sound_frame_of(r));
            while (sdl_sound_queued() >= behind && retrace_now() - at < 200000000)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            ms.push_back((double)(retrace_now() - at) / 1e6);
            retrace_restart();  // the wait above was longer than a retrace
        }
    }
    sound_stop();
    sdl_sound_close();
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    state.counters["mean_ms"] = sum / (double)ms.size();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["refreshes_max"] = ms.back() / (kRetraceNs / 1e6);
}

}  // namespace

BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RetraceToDevice)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
