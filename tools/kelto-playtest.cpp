// kelto-playtest: plays a table headless with the game's own rules, many
// seeded launches over every core, and reports where the balls went, where
// they stuck, where they passed through walls and what they hit.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/atomicfile.h"
#include "game/kelto.h"
#include "platform/headless.h"
#include "tools/playtest/heatmap.h"
#include "tools/playtest/jobs.h"
#include "tools/playtest/report.h"

namespace {

const char kUsage[] =
    "usage: kelto-playtest [--launches N] [--seed S] [--frames F] [--jobs J] [--heatmap FILE.png]\n"
    "                      [--json FILE] [--failures DIR] [ARCHIVE]\n";
const char kHelp[] =
    "Plays ARCHIVE (default ./kelto.dat) without a window, with the game's own rules:\n"
    "each launch starts at rest in the lane, types a seeded key script of the kind a\n"
    "player types, and plays until the ball has rested in the lane for 60 passes\n"
    "(or F passes after the script's last key).\n"
    "  --launches N       launches to play (default 1000)\n"
    "  --seed S           the seed of the key scripts (default 1): a run repeats exactly\n"
    "  --frames F         passes a launch may take after its last key (default 1800)\n"
    "  --jobs J           worker processes (default: one a core)\n"
    "  --heatmap FILE.png the board with the balls' paths, rests and tunnels marked\n"
    "  --json FILE        the report for scripts\n"
    "  --failures DIR     where the key files of the first failed launches go\n"
    "                     (playtest-stuck.keys, playtest-moving.keys, playtest-tunnel.keys;\n"
    "                     default the current folder); kelto-replay --keys plays them\n"
    "Exit status: 0 done, 1 an output could not be written, 2 usage error, 255 the\n"
    "game cannot load the table (with the game's own message).\n";

[[noreturn]] void usage(const std::string& why)
{
    std::fprintf(stderr, "kelto-playtest: %s\n%s", why.c_str(), kUsage);
    std::exit(2);
}

bool number(const char* text, long long lo, long long hi, long long* out)
{
    char* end;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// A file that can be written: made and removed again, so that a long run
// does not end with nowhere to put its result.
void writable(const std::string& path)
{
    atomic_temp temp;
    FILE* fp = atomic_open(path.c_str(), &temp);
    if (!fp)
        usage("cannot write " + path + ": " + std::strerror(errno));
    atomic_close(fp, &temp, path.c_str(), false);
}

struct settings {
    playtestplan plan;
    std::string archive = "./kelto.dat", heatmap, json, failures;
};

settings readargs(int argc, char** argv)
{
    settings s;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    s.plan.jobs = cores > 0 ? (int)cores : 1;
    bool named = false;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            std::exit(0);
        }
        if (a.size() < 2 || a[0] != '-') {
            if (named)
                usage("one archive at most: " + a);
            s.archive = a, named = true;
            continue;
        }
        if (i + 1 == argc)
            usage(a + " needs a value");
        const char* v = argv[++i];
        long long n = 0;
        if (a == "--launches" && number(v, 1, 100000000, &n))
            s.plan.launches = (long)n;
        else if (a == "--seed" && number(v, 0, (1LL << 62), &n))
            s.plan.seed = (uint64_t)n;
        else if (a == "--frames" && number(v, 1, 10000000, &n))
            s.plan.frames = (long)n;
        else if (a == "--jobs" && number(v, 1, 1024, &n))
            s.plan.jobs = (int)n;
        else if (a == "--heatmap")
            s.heatmap = v;
        else if (a == "--json")
            s.json = v;
        else if (a == "--failures")
            s.failures = v;
        else if (a == "--launches" || a == "--seed" || a == "--frames" || a == "--jobs")
            usage(a + " wants a whole number in range: " + v);
        else
            usage("unknown argument " + a);
    }
    if (s.plan.jobs > s.plan.launches)
        s.plan.jobs = (int)s.plan.launches;
    s.plan.progress = isatty(2) == 1;
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    settings s = readargs(argc, argv);
    for (const std::string& out : {s.heatmap, s.json})
        if (!out.empty())
            writable(out);
    if (!s.failures.empty())
        writable(s.failures + "/playtest-stuck.keys");
    // The game's own loading: a table it cannot load ends here as the game
    // ends, with its message and status 255.
    tablepath = s.archive.c_str();
    headless_reset();
    resetstate();
    loadgraphics();
    const tableview view = viewtable();
    playtestresults results;
    std::string why;
    if (!playall(s.plan, view, &results, &why)) {
        std::fprintf(stderr, "kelto-playtest: %s\n", why.c_str());
        return 1;
    }
    playtestreport report = summarise(s.archive, s.plan, view, results);
    bool ok = writekeyfiles(s.failures, report, &why);
    printreport(stdout, report);
    if (ok && !s.json.empty())
        ok = writejson(s.json.c_str(), report, &why);
    if (ok && !s.heatmap.empty())
        ok = writeheatmap(s.heatmap.c_str(), results.seen, report, &why);
    if (!ok)
        std::fprintf(stderr, "kelto-playtest: %s\n", why.c_str());
    return ok ? 0 : 1;
}
