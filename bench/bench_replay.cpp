// kelto-replay on a 10,000-frame run of the fixture table, as a player of
// recorded games would start it: process start, loading and all. The goal is
// at least 50,000 frames a second.
#include "harness/game_fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::string kTool = std::string(KELTO_BINARY_DIR) + "/tools/kelto-replay";
const std::string kKeys = std::string(KELTO_SOURCE_DIR) + "/tests/data/replay_keys.txt";

void BM_Replay(benchmark::State& state, std::vector<std::string> args)
{
    fixture::tablefolder folder(fixture::archive(fixture::tablemembers()));
    args.insert(args.begin(), {"--frames", "10000", "--keys", kKeys});
    for (auto _ : state) {
        fixture::outcome o = fixture::runtool(kTool, args);
        if (o.status != 0) {
            state.SkipWithError(("kelto-replay failed: " + kTool).c_str());
            break;
        }
    }
    state.counters["frames/s"] = benchmark::Counter(10000.0 * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_Replay, plain, std::vector<std::string>{})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Replay, with_trace, std::vector<std::string>{"--trace", "trace.csv"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
