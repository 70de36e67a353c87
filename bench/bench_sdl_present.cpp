// The real window measured: the game on the SDL2 backend against a bare SDL2
// loop, each in a process of its own (so start-up is counted from exec) on
// one X server. Figures, not pass/fail: see docs/performance.md.
//
//   bench_sdl_present [benchmark flags] [--data=DIR]
//
// DIR holds kelto.dat (the build folder by default). With DISPLAY unset a
// private Xvfb is started.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <utility>
#include <vector>
#include <string>

#include "bench/present/bare.h"
#include "bench/present/game.h"
#include "bench/present/xserver.h"
#include "platform/retrace.h"

namespace {

constexpr int kWarmup = 60;     // the first second is not judged
constexpr int kMeasured = 600;  // retraces measured

std::string data_dir = KELTO_BINARY_DIR;
std::string self_path;
long xserver_pid = -1;

typedef std::map<std::string, double> Figures;
std::map<std::string, std::vector<Figures>> runs;  // by child mode, one per repetition
std::map<std::string, Figures> results;            // by child mode, medians of its runs

int run_as_child(const std::string& mode)
{
    std::printf("main_ns %lld\n", (long long)retrace_now());
    const char* x = getenv("KELTO_BENCH_XPID");
    long xpid = x ? atol(x) : -1;
    if (mode == "bare")
        return run_bare_loop(kWarmup, kMeasured, xpid);
    if (mode == "moving")
        return run_game_loop(GameMode::moving, kWarmup, kMeasured, xpid);
    if (mode == "rest")
        return run_game_loop(GameMode::rest, kWarmup, kMeasured, xpid);
    if (mode == "latency")
        return run_game_loop(GameMode::latency, kWarmup, kMeasured, xpid);
    if (mode == "bare-vsync")
        return run_bare_loop(kWarmup, kMeasured, xpid, true);
    if (mode == "bare-startup")
        return run_bare_loop(0, 0, xpid);
    if (mode == "startup")
        return run_game_loop(GameMode::startup, 0, 0, xpid);
    std::printf("error unknown mode %s\n", mode.c_str());
    return 1;
}

// Runs this program again as a child in the data folder and reads back its
// "name value" lines. start-up is from just before the fork to its first
// frame on screen.
bool run_child(const char* mode, Figures& figures, std::string& error)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    int64_t spawned = retrace_now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (chdir(data_dir.c_str()) != 0)
            _exit(126);
        execl(self_path.c_str(), self_path.c_str(), "--child", mode, (char*)nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, (size_t)n);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    figures.clear();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string name = line.substr(0, space);
        if (name == "error")
            error = line.substr(space + 1);
        else
            figures[name] = atof(line.c_str() + space + 1);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !error.empty()) {
        if (error.empty())
            error = std::string("child '") + mode + "' failed (no kelto.dat in " + data_dir + "?)";
        return false;
    }
    // Moments of the start-up as ms from the fork.
    for (const char* step : {"main", "opened", "loaded", "first_frame"}) {
        std::string name = std::string(step) + "_ns";
        if (!figures.count(name))
            continue;
        figures[step == std::string("first_frame") ? "startup_ms" : std::string(step) + "_ms"] =
            (figures[name] - (double)spawned) * 1e-6;
        figures.erase(name);
    }
    return true;
}

void BM_Present(benchmark::State& state, const char* mode)
{
    for (auto _ : state) {
        Figures figures;
        std::string error;
        if (!run_child(mode, figures, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(figures.count("seconds") ? figures["seconds"] : 1.0);
        for (auto& [name, value] : figures)
            state.counters[name] = value;
        runs[mode].push_back(figures);
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Start-up alone, bare loop and game in turn, each started kStarts times:
// one start is too noisy on a shared machine to judge a 1.2x goal by.
void BM_Startup(benchmark::State& state)
{
    constexpr int kStarts = 9;
    for (auto _ : state) {
        std::vector<double> bare, game, bare_opened, game_loaded, bare_main, game_main;
        for (int i = 0; i < kStarts; i++)
            for (auto [mode, into] : {std::pair{"bare-startup", &bare}, std::pair{"startup", &game}}) {
                Figures figures;
                std::string error;
                if (!run_child(mode, figures, error)) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                into->push_back(figures["startup_ms"]);
                (into == &bare ? bare_main : game_main).push_back(figures["main_ms"]);
                if (into == &bare)
                    bare_opened.push_back(figures["opened_ms"]);
                else
                    game_loaded.push_back(figures["loaded_ms"]);
            }
        Figures f;
        f["bare_median_ms"] = median(bare);
        f["game_median_ms"] = median(game);
        f["bare_min_ms"] = *std::min_element(bare.begin(), bare.end());
        f["game_min_ms"] = *std::min_element(game.begin(), game.end());
        f["bare_main_ms"] = median(bare_main);
        f["game_main_ms"] = median(game_main);
        f["bare_opened_ms"] = median(bare_opened);
        f["game_loaded_ms"] = median(game_loaded);
        for (auto& [name, value] : f)
            state.counters[name] = value;
        state.SetIterationTime((f["bare_median_ms"] + f["game_median_ms"]) * 1e-3 * kStarts);
        runs["startup"].push_back(f);
    }
}

BENCHMARK(BM_Startup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Present, bare_loop, "bare")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Present, bare_loop_vsync, "bare-vsync")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Present, game_ball_moving, "moving")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Present, game_ball_at_rest, "rest")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Present, game_input_latency, "latency")
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void goal(const char* what, double value, double limit, const char* unit)
{
    std::printf("  %-44s %10.3f %-6s goal <= %8.3f  %s\n", what, value, unit, limit,
                value <= limit ? "met" : "MISSED");
}

// Each figure's median over the repetitions of its benchmark.
void take_medians()
{
    for (auto& [mode, list] : runs)
        for (auto& [name, value] : list.front()) {
            std::vector<double> all;
            for (Figures& f : list)
                all.push_back(f[name]);
            results[mode][name] = median(all);
        }
}

// The goals, judged on this one run (medians when repeated).
void print_summary()
{
    take_medians();
    if (runs.count("bare") && runs["bare"].size() > 1)
        std::printf("\nMedians of %zu repetitions.\n", runs["bare"].size());
    if (results.count("startup")) {
        Figures& s = results["startup"];
        std::printf("\nStart-up to the first frame, median of 9: game %.1f ms, bare loop %.1f ms\n",
                    s["game_median_ms"], s["bare_median_ms"]);
        std::printf("  bare loop: main at %.1f ms, window and renderer ready at %.1f ms\n", s["bare_main_ms"],
                    s["bare_opened_ms"]);
        std::printf("  game: main at %.1f ms, loadgraphics done at %.1f ms\n", s["game_main_ms"],
                    s["game_loaded_ms"]);
        goal("start-up / bare loop's (medians)", s["game_median_ms"] / s["bare_median_ms"], 1.2, "x");
    }
    if (!results.count("bare"))
        return;
    // The yardstick is the cheaper of the two bare loops, figure by figure.
    Figures bare = results["bare"];
    if (results.count("bare-vsync"))
        for (const char* name : {"cpu_per_s", "present_ms"})
            bare[name] = std::min(bare[name], results["bare-vsync"][name]);
    std::printf("\nGoals (bare loop, the cheaper of the two: present %.3f ms, %.4f CPU s/s):\n",
                bare["present_ms"], bare["cpu_per_s"]);
    if (results.count("moving")) {
        Figures& game = results["moving"];
        goal("retraces missed in 600 (ball moving)", game["missed"], 0, "");
        goal("retrace deviation p99 (ball moving)", game["dev_p99_ms"], 1.0, "ms");
        goal("CPU, ball moving / bare loop's", game["cpu_per_s"] / bare["cpu_per_s"], 1.1, "x");
    }
    if (results.count("rest")) {
        Figures& game = results["rest"];
        goal("retraces missed in 600 (ball at rest)", game["missed"], 0, "");
        goal("CPU, ball at rest / bare loop's", game["cpu_per_s"] / bare["cpu_per_s"], 0.2, "x");
    }
    if (results.count("latency")) {
        // A key is read once a pass, after the page flip: one typed just
        // after that read waits a retrace to be read, then one more to show.
        Figures& l = results["latency"];
        double retrace = (double)kRetraceNs * 1e-6;
        goal("best key-to-screen latency", l["latency_min_ms"], retrace + bare["present_ms"], "ms");
        goal("worst key-to-screen latency", l["latency_max_ms"], 2 * retrace + bare["present_ms"], "ms");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return run_as_child(argv[2]);
    for (int i = 1; i < argc; i++)
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            data_dir = argv[i] + 7;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    self_path = n > 0 ? std::string(path, (size_t)n) : argv[0];

    benchmark::Initialize(&argc, argv);
    XServer xvfb;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        if (!xvfb.start()) {
            std::fprintf(stderr, "No X server: DISPLAY is unset and Xvfb could not be started.\n");
            return 1;
        }
        setenv("DISPLAY", xvfb.display.c_str(), 1);
        xserver_pid = xvfb.pid;
        setenv("KELTO_BENCH_XPID", std::to_string(xserver_pid).c_str(), 1);
    }
    benchmark::RunSpecifiedBenchmarks();
    print_summary();
    benchmark::Shutdown();
    return 0;
}
