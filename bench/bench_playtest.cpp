// kelto-playtest on the default table, process start, loading and report
// all: launches a second on one core and on every core. The goal is 10,000
// launches (each up to 1,800 passes after its last key) in under 30 seconds
// on all of this machine's cores.
#include "harness/fixture.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

namespace {

const std::string kTool = std::string(KELTO_BINARY_DIR) + "/tools/kelto-playtest";
const std::string kTable = std::string(KELTO_BINARY_DIR) + "/kelto.dat";

void BM_Playtest(benchmark::State& state)
{
    const long launches = state.range(0);
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    const long jobs = state.range(1) ? state.range(1) : cores;
    const std::string dir = fixture::scratchdir();
    for (auto _ : state) {
        fixture::outcome o = fixture::runtool(
            kTool, {"--launches", std::to_string(launches), "--jobs", std::to_string(jobs), "--seed", "1", kTable},
            dir);
        if (o.status != 0) {
            state.SkipWithError(("kelto-playtest failed: " + o.err).c_str());
            break;
        }
    }
    state.counters["jobs"] = (double)jobs;
    state.counters["launches/s"] =
        benchmark::Counter((double)launches * (double)state.iterations(), benchmark::Counter::kIsRate);
}
// {launches, jobs}; 0 jobs is one a core.
BENCHMARK(BM_Playtest)->Args({500, 1})->Args({10000, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
