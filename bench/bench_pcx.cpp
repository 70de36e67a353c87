// PCX decoding and encoding at board size, timed against Pillow on the same
// files in the same run; the ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "data/pcx.h"
#include "data/wadpack.h"
#include "platform/modex.h"
#include "harness/fixture.h"

namespace {

std::string workdir, archive;
// The default table's board, when the build has drawn kelto.dat.
const std::string kTable = KELTO_BINARY_DIR "/kelto.dat";
bool have_table = false;
unsigned char palette[768];

// A board-like page: the top half in runs of a few dozen pixels, the bottom
// half noise, so both the run and the literal paths are timed.
void paint_board()
{
    x_set_mode(1, 320);
    unsigned seed = 7;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            seed = seed * 1103515245u + 12345u;
            int c = y < 240 ? (x / 23 * 37 + y / 5) & 0xFF : (int)(seed >> 16) & 0xFF;
            x_put_pix(x, y, 0, c);
        }
    for (int i = 0; i < 768; ++i)
        palette[i] = (unsigned char)(i * 5 % 64);
}

// hostile.pcx: 20,000 x 20,000 pixels in runs of 63, 12.7 MB of data of
// which only the top-left 320 x 819 pixels can ever land in the store.
std::vector<unsigned char> hostile_picture()
{
    const int side = 20000;
    std::vector<unsigned char> b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = b[10] = (side - 1) & 0xFF, b[9] = b[11] = (side - 1) >> 8;
    b[65] = 1, b[66] = side & 0xFF, b[67] = side >> 8;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; x += 63)
            b.insert(b.end(), {(unsigned char)(192 + (side - x < 63 ? side - x : 63)), (unsigned char)(y % 150)});
    return b;
}

// board.pcx (320 x 480) and tile.pcx (252 x 255, the largest PCXtoPBM
// takes), written by save_pcx and packed into one archive.
bool make_files()
{
    char templ[] = "/tmp/kelto-bench-XXXXXX";
    const char* base = getenv("TMPDIR");
    std::string t = base ? std::string(base) + "/kelto-bench-XXXXXX" : templ;
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        return false;
    workdir = buf.data();
    paint_board();
    std::string board = workdir + "/board.pcx", tile = workdir + "/tile.pcx";
    if (!save_pcx(board.c_str(), 0, 0, 320, 480, 0, palette))
        return false;
    if (!save_pcx(tile.c_str(), 34, 200, 252, 255, 0, palette))
        return false;
    archive = workdir + "/bench.dat";
    if (access(kTable.c_str(), R_OK) == 0) {
        std::string cmd =
            "'" KELTO_BINARY_DIR "/tools/keltodat' extract '" + kTable + "' pboard0.pcx '" + workdir + "/table.pcx'";
        have_table = system(cmd.c_str()) == 0;
    }
    std::vector<wad_member> members = {{"board.pcx", fixture::readbytes(board)},
                                       {"tile.pcx", fixture::readbytes(tile)},
                                       {"hostile.pcx", hostile_picture()}};
    return wad_pack(archive.c_str(), members, nullptr) == 1;
}

void BM_draw_pcx(benchmark::State& state)
{
    for (auto _ : state)
        if (!draw_pcx(archive.c_str(), "board.pcx", 0))
            state.SkipWithError("draw_pcx failed");
}
BENCHMARK(BM_draw_pcx)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Time goes with the data present, memory is one line.
void BM_draw_pcx_hostile(benchmark::State& state)
{
    for (auto _ : state)
        if (!draw_pcx(archive.c_str(), "hostile.pcx", 0))
            state.SkipWithError("draw_pcx failed");
}
BENCHMARK(BM_draw_pcx_hostile)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_draw_pcx_table(benchmark::State& state)
{
    for (auto _ : state)
        if (!draw_pcx(kTable.c_str(), "pboard0.pcx", 0))
            state.SkipWithError("draw_pcx failed");
}

void BM_PCXtoPBM(benchmark::State& state)
{
    for (auto _ : state) {
        unsigned char* pbm = PCXtoPBM(archive.c_str(), "tile.pcx");
        if (!pbm)
            state.SkipWithError("PCXtoPBM failed");
        benchmark::DoNotOptimize(pbm);
        free(pbm);
    }
}
BENCHMARK(BM_PCXtoPBM)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_save_pcx(benchmark::State& state)
{
    paint_board();
    std::string out = workdir + "/saved.pcx";
    for (auto _ : state)
        if (!save_pcx(out.c_str(), 0, 0, 320, 480, 0, palette))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_save_pcx)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Pillow on the same files: for each operation the median of five rounds,
// per call in microseconds, of the time on the clock and of the CPU time.
const char* kPillow = R"(
import os, statistics, sys, time, timeit
from PIL import Image
d = sys.argv[1]
def times(name, fn):
    n, _ = timeit.Timer(fn).autorange()
    wall, cpu = [], []
    for _ in range(5):
        w, c = time.perf_counter(), time.process_time()
        for _ in range(n):
            fn()
        wall.append((time.perf_counter() - w) / n * 1e6)
        cpu.append((time.process_time() - c) / n * 1e6)
    print(name, statistics.median(wall), statistics.median(cpu))
board = Image.open(d + "/board.pcx"); board.load()
times("decode", lambda: Image.open(d + "/board.pcx").load())
times("tile", lambda: Image.open(d + "/tile.pcx").load())
times("encode", lambda: board.save(d + "/pillow.pcx", "PCX"))
if os.path.exists(d + "/table.pcx"):
    times("table", lambda: Image.open(d + "/table.pcx").load())
)";

struct timing {
    double wall, cpu;  // microseconds per call
};

std::map<std::string, timing> pillow_times()
{
    std::map<std::string, timing> t;
    std::string script = workdir + "/pillow_times.py";
    FILE* fp = fopen(script.c_str(), "w");
    if (!fp)
        return t;
    fputs(kPillow, fp);
    fclose(fp);
    std::string cmd = "/usr/bin/python3 '" + script + "' '" + workdir + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return t;
    char name[32];
    timing us;
    while (fscanf(p, "%31s %lf %lf", name, &us.wall, &us.cpu) == 3)
        t[name] = us;
    pclose(p);
    return t;
}

// Keeps each benchmark's median times per iteration for the ratios.
class Recorder : public benchmark::ConsoleReporter {
public:
    std::map<std::string, timing> us;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                us[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
};

// The CPU times are the fairer figure on a shared machine: they leave out the
// time spent waiting for other programs.
void print_ratios(const Recorder& ours, const std::map<std::string, timing>& pillow)
{
    struct Row {
        const char* what;
        const char* bench;
        const char* pillow;
    } rows[] = {
        {"decode 320x480 (draw_pcx)", "BM_draw_pcx", "decode"},
        {"decode 252x255 (PCXtoPBM)", "BM_PCXtoPBM", "tile"},
        {"encode 320x480 (save_pcx)", "BM_save_pcx", "encode"},
        {"decode the table's board", "BM_draw_pcx_table", "table"},
    };
    if (pillow.size() < 3) {
        printf("\nPillow under /usr/bin/python3 did not run: no ratios.\n");
        return;
    }
    printf("\nMedians, microseconds per call; a ratio above 1 means Kelto is faster.\n");
    printf("%-27s %9s %9s %7s %9s %9s %7s\n", "", "Kelto", "Pillow", "ratio", "Kelto", "Pillow", "ratio");
    printf("%-27s %27s %27s\n", "", "--------- CPU time --------", "------- clock time --------");
    for (const Row& r : rows) {
        auto k = ours.us.find(r.bench);
        auto p = pillow.find(r.pillow);
        if (k == ours.us.end() || p == pillow.end())
            continue;
        printf("%-27s %9.1f %9.1f %6.2fx %9.1f %9.1f %6.2fx\n", r.what, k->second.cpu, p->second.cpu,
               p->second.cpu / k->second.cpu, k->second.wall, p->second.wall, p->second.wall / k->second.wall);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!make_files()) {
        fprintf(stderr, "bench_pcx: cannot write the test pictures\n");
        return 1;
    }
    if (have_table)
        benchmark::RegisterBenchmark("BM_draw_pcx_table", BM_draw_pcx_table)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    print_ratios(recorder, pillow_times());
    std::string cmd = "rm -rf '" + workdir + "'";
    return system(cmd.c_str()) == 0 ? 0 : 1;
}
