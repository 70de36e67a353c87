// The real window measured: the game on the SDL2 backend, on each of its
// renderers, against bare SDL2 loops, each run in a process of its own (so
// start-up is counted from exec) on one X server. The subjects take turns:
// every round runs each of them once for a share of the retraces, in an
// order shuffled afresh, so that a change of load on this shared machine
// falls on all of them alike. Figures, not pass/fail: see
// docs/performance.md.
//
//   bench_sdl_present [benchmark flags] [--data=DIR] [--rounds=N] [--seed=S]
//
// DIR holds kelto.dat (the build folder by default). With DISPLAY unset a
// private Xvfb is started. --benchmark_filter picks the subjects that run.
#include <benchmark/benchmark.h>
#include <regex.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/present/bare.h"
#include "bench/present/figures.h"
#include "bench/present/game.h"
#include "bench/present/xserver.h"
#include "platform/retrace.h"

namespace {

constexpr int kWarmup = 30;     // the first half second of each run is not judged
constexpr int kMeasured = 600;  // retraces measured of each subject, over all rounds
constexpr int kKeys = 32;       // keys typed at each latency subject, over all rounds

std::string data_dir = KELTO_BINARY_DIR;
std::string self_path;
int rounds = 4;
unsigned seed = std::random_device{}();

struct Subject {
    const char* row;       // BM_Present/row
    const char* mode;      // the child's
    const char* renderer;  // KELTO_RENDERER for the game, null for a bare loop
};
const Subject subjects[] = {
    {"bare_gl", "bare-gl", nullptr},
    {"bare_gl_vsync", "bare-gl-vsync", nullptr},
    {"bare_software", "bare-software", nullptr},
    {"game_moving/gpu", "moving", "gpu"},
    {"game_moving/software", "moving", "software"},
    {"game_at_rest/gpu", "rest", "gpu"},
    {"game_at_rest/software", "rest", "software"},
    {"game_input_latency/gpu", "latency", "gpu"},
    {"game_input_latency/software", "latency", "software"},
    {"game_startup/auto", "startup", "auto"},
};

std::map<std::string, SubjectFigures> figures;  // by row
std::string failure;                            // why gathering stopped
bool gathered = false;

int run_as_child(const std::string& mode, int warmup, int measured)
{
    std::printf("main_ns %lld\n", (long long)retrace_now());
    const char* x = getenv("KELTO_BENCH_XPID");
    long xpid = x ? atol(x) : -1;
    if (mode == "bare-gl")
        return run_bare_loop(BareKind::gl, warmup, measured, xpid);
    if (mode == "bare-gl-vsync")
        return run_bare_loop(BareKind::gl_vsync, warmup, measured, xpid);
    if (mode == "bare-software")
        return run_bare_loop(BareKind::software, warmup, measured, xpid);
    if (mode == "moving")
        return run_game_loop(GameMode::moving, warmup, measured, xpid);
    if (mode == "rest")
        return run_game_loop(GameMode::rest, warmup, measured, xpid);
    if (mode == "latency")
        return run_game_loop(GameMode::latency, warmup, measured, xpid);
    if (mode == "startup")
        return run_game_loop(GameMode::startup, 0, 0, xpid);
    std::printf("error unknown mode %s\n", mode.c_str());
    return 1;
}

// Runs this program again as a child in the data folder and reads back what
// it printed. Start-up is from just before the fork to its first frame on
// screen.
bool run_child(const Subject& subject, int skipped, int measured, ChildRun& run)
{
    int out[2];
    if (pipe(out) != 0)
        return false;
    std::string warmup = std::to_string(skipped), count = std::to_string(measured);
    int64_t spawned = retrace_now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        if (subject.renderer)
            setenv("KELTO_RENDERER", subject.renderer, 1);
        if (chdir(data_dir.c_str()) != 0)
            _exit(126);
        execl(self_path.c_str(), self_path.c_str(), "--child", subject.mode, warmup.c_str(), count.c_str(),
              (char*)nullptr);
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
    run.parse(text);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !run.error.empty()) {
        if (run.error.empty())
            run.error = std::string("child '") + subject.mode + "' failed (no kelto.dat in " + data_dir + "?)";
        return false;
    }
    for (const char* step : {"main", "opened", "loaded", "first_frame"}) {
        std::string name = std::string(step) + "_ns";
        if (run.values.count(name))
            run.values[std::string(step == std::string("first_frame") ? "startup" : step) + "_ms"] =
                (run.values[name] - (double)spawned) * 1e-6;
    }
    return true;
}

bool selected(const Subject& s)
{
    std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "all" || filter == ".")
        return true;
    bool negate = filter[0] == '-';
    regex_t re;
    if (regcomp(&re, filter.c_str() + (negate ? 1 : 0), REG_EXTENDED | REG_NOSUB) != 0)
        return true;  // the benchmark library will say what is wrong with it
    bool match = regexec(&re, (std::string("BM_Present/") + s.row).c_str(), 0, nullptr, 0) == 0;
    regfree(&re);
    return match != negate;
}

// Every selected subject, once a round, in a shuffled order.
void gather()
{
    gathered = true;
    std::vector<const Subject*> order;
    for (const Subject& s : subjects)
        if (selected(s))
            order.push_back(&s);
    std::mt19937 random(seed);
    for (int r = 0; r < rounds && failure.empty(); r++) {
        std::shuffle(order.begin(), order.end(), random);
        for (const Subject* s : order) {
            bool latency = std::strcmp(s->mode, "latency") == 0;
            int share = ((latency ? kKeys : kMeasured) + rounds - 1) / rounds;
            // The game plays the same way every time it starts: each round
            // of the moving ball measures the next stretch of its play.
            int skipped = kWarmup + (std::strcmp(s->mode, "moving") == 0 ? r * share : 0);
            ChildRun run;
            if (!run_child(*s, skipped, share, run)) {
                failure = std::string(s->row) + ": " + run.error;
                return;
            }
            figures[s->row].add(run);
        }
    }
}

void BM_Present(benchmark::State& state, const char* row)
{
    if (!gathered)
        gather();
    for (auto _ : state) {
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        SubjectFigures& f = figures[row];
        state.SetIterationTime(f.seconds > 0 ? f.seconds : 1.0);
        state.SetLabel(f.renderer);
        auto counter = [&](const char* name, double value) {
            if (!std::isnan(value))
                state.counters[name] = value;
        };
        counter("startup_ms", percentile(f.startup_ms, 0.5));
        if (!f.dev_ms.empty()) {
            counter("interval_ms", f.interval_ms());
            counter("dev_p99_ms", percentile(f.dev_ms, 0.99));
            counter("missed_per_600", f.missed_per_600());
        }
        if (f.refreshes) {
            counter("clock_missed", (double)f.clock_missed);
            counter("unchanged_fraction", f.unchanged_fraction());
        }
        if (!f.present_ms.empty()) {
            counter("present_mean_ms", mean(f.present_ms));
            counter("present_p99_ms", percentile(f.present_ms, 0.99));
        }
        if (f.startup_presents >= 0)
            counter("startup_presents", f.startup_presents);
        if (f.vsync >= 0)
            counter("vsync", f.vsync);
        if (f.swap_interval >= 0)
            counter("swap_interval", f.swap_interval);
        counter("cpu_per_s", f.cpu_per_s());
        counter("xserver_cpu_per_s", f.xcpu_per_s());
        if (!f.latency_ms.empty()) {
            counter("keys_shown", (double)f.latency_ms.size());
            counter("latency_min_ms", percentile(f.latency_ms, 0));
            counter("latency_mean_ms", mean(f.latency_ms));
            counter("latency_max_ms", percentile(f.latency_ms, 1));
        }
    }
}

void register_rows()
{
    for (const Subject& s : subjects)
        benchmark::RegisterBenchmark((std::string("BM_Present/") + s.row).c_str(), BM_Present, s.row)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
}

void goal(const std::string& what, double value, double limit, const char* unit)
{
    if (std::isnan(value) || std::isnan(limit))
        return;
    std::printf("  %-52s %9.3f %-3s goal <= %8.3f  %s\n", what.c_str(), value, unit, limit,
                value <= limit ? "met" : "MISSED");
}

// The medians of start-up over every run of the subjects that match.
double startup_median(const std::string& prefix, const char* renderer)
{
    std::vector<double> all;
    for (const Subject& s : subjects)
        if (std::string(s.row).rfind(prefix, 0) == 0 && (!renderer || (s.renderer && !strcmp(s.renderer, renderer))))
            for (double ms : figures[s.row].startup_ms)
                all.push_back(ms);
    return percentile(all, 0.5);
}

// The goals, judged on this one run.
void print_summary()
{
    if (!failure.empty() || figures.empty())
        return;
    std::printf("\n%d rounds, seed %u; the auto renderer here is '%s'.\n", rounds, seed,
                figures["game_startup/auto"].renderer.c_str());
    double bare_startup = startup_median("bare_gl", nullptr);
    std::printf("Start-up to the first frame, medians: bare GL loop %.1f ms, bare software loop %.1f ms\n",
                bare_startup, startup_median("bare_software", nullptr));
    SubjectFigures& gl = figures["bare_gl"];
    SubjectFigures& vsync = figures["bare_gl_vsync"];
    for (const char* r : {"gpu", "software"}) {
        std::string tag = std::string(" (") + r + ")";
        std::printf("\nGoals for the game on the %s renderer:\n", r);
        double startup = startup_median("game_", r);
        goal("start-up / bare GL loop's" + tag, startup / bare_startup, 1.1, "x");
        SubjectFigures& moving = figures[std::string("game_moving/") + r];
        if (moving.refreshes) {
            goal("retraces missed in 600, ball moving" + tag, moving.missed_per_600(), vsync.missed_per_600(), "");
            goal("deviation p99, ball moving" + tag, percentile(moving.dev_ms, 0.99), percentile(vsync.dev_ms, 0.99),
                 "ms");
            goal("CPU, ball moving / bare GL loop's" + tag, moving.cpu_per_s() / gl.cpu_per_s(),
                 std::string(r) == "software" ? 0.5 : 1.0, "x");
        }
        SubjectFigures& rest = figures[std::string("game_at_rest/") + r];
        if (rest.refreshes)
            goal("CPU, ball at rest / bare GL loop's" + tag, rest.cpu_per_s() / gl.cpu_per_s(), 0.2, "x");
        // A key typed at a random moment waits half a retrace on average for
        // the pass that reads it, then one more for the frame that shows it.
        SubjectFigures& keys = figures[std::string("game_input_latency/") + r];
        if (!keys.latency_ms.empty() && !moving.present_ms.empty()) {
            double retrace = (double)kRetraceNs * 1e-6, present = mean(moving.present_ms);
            goal("mean key-to-screen latency" + tag, mean(keys.latency_ms), 1.5 * retrace + present, "ms");
            goal("worst key-to-screen latency" + tag, percentile(keys.latency_ms, 1), 2.5 * retrace + present, "ms");
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return run_as_child(argv[2], atoi(argv[3]), atoi(argv[4]));
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            data_dir = argv[i] + 7;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--seed=", 7) == 0)
            seed = (unsigned)strtoul(argv[i] + 7, nullptr, 10);
    }
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    self_path = n > 0 ? std::string(path, (size_t)n) : argv[0];

    benchmark::Initialize(&argc, argv);
    register_rows();
    XServer xvfb;
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        if (!xvfb.start()) {
            std::fprintf(stderr, "No X server: DISPLAY is unset and Xvfb could not be started.\n");
            return 1;
        }
        setenv("DISPLAY", xvfb.display.c_str(), 1);
        setenv("KELTO_BENCH_XPID", std::to_string(xvfb.pid).c_str(), 1);
    }
    benchmark::RunSpecifiedBenchmarks();
    print_summary();
    benchmark::Shutdown();
    return 0;
}
