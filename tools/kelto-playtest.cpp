// kelto-playtest: plays a table headless with the game's own rules, many
// seeded launches over every core, and reports where the balls went, where
// they stuck, where they passed through walls and what they hit.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmdline/cmdline.h"
#include "base/atomicfile.h"
#include "base/system.h"
#include "game/kelto.h"
#include "game/tablesearch.h"
#include "platform/headless.h"
#include "tools/playtest/heatmap.h"
#include "tools/playtest/jobs.h"
#include "tools/playtest/report.h"

namespace {

// Plays a table many times without a window and reports what the balls did. The options are
// gathered into one settings value, and the outputs named there are tried before the long work
// starts. The table is then loaded into the game's own globals, a view of it is taken, and the
// launches played against that view give results, which are summed up into one report. That report
// feeds the key files, the printed text, the JSON and the heat map. Loading has to come before the
// view, and the view before play.
struct settings {
    playtestplan plan;
    std::string archive, heatmap, json, failures;  // no archive: the one the game would play
};
// The option handlers below capture nothing, so this global is where they leave what they read;
// readargs copies it out once the command line is done.
settings given;

// Accepts text only when all of it is a number within lo and hi: "12x" stops the conversion at the
// x and is refused, as is text with no digits. The handlers cast the result without a further
// check, so the bounds they pass must fit the field they fill.
long long number(const char* name, const char* text, long long lo, long long hi)
{
    char* end;
    // strtoll leaves errno alone on success, so an old ERANGE would otherwise refuse a good
    // number.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        clifail(std::string(name) + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ": " + text);
    return v;
}

const clicommand kCommand = {
    "kelto-playtest",
    1,
    "play a Kelto table a thousand times and report where the balls go",
    "Plays ARCHIVE (by default the table the game would play: ./kelto.dat, then the player's and the "
    "installed one) without a window, with the game's own rules. Each launch starts "
    "at rest in the lane and types a seeded key script of the kind a player types: a space or several, "
    "sometimes later spaces, a, d and s nudges and camera keys. It plays until the ball has been back in "
    "the lane for 60 passes, or F passes after its last key. The report on standard output says how "
    "many came back and how soon, where the others rest or still move, where a ball passed through a "
    "wall or bumper between two passes, and how often each bumper was hit; the key script of the first "
    "launch that failed each way is written as a key file that kelto-replay --keys plays back. A table "
    "the game cannot load ends the run as it ends the game.",
    {
        {"ARCHIVE", nullptr, "the table to play (default: the one the game would play)",
         [](const char* v) { given.archive = v; }},
        {"--launches", "N", "launches to play (default 1000)",
         [](const char* v) { given.plan.launches = (long)number("--launches", v, 1, 1000000); }},
        {"--seed", "S", "the seed of the key scripts (default 1): a run with the same seed repeats exactly",
         [](const char* v) { given.plan.seed = (uint64_t)number("--seed", v, 0, 1LL << 62); }},
        {"--frames", "F", "passes a launch may take after its last key (default 1800)",
         [](const char* v) { given.plan.frames = (long)number("--frames", v, 1, 10000000); }},
        {"--jobs", "J",
         "workers, each playing its share of the launches (default one a core): processes of their own, or on Windows "
         "one after another; the results are the same",
         [](const char* v) { given.plan.jobs = (int)number("--jobs", v, 1, 1024); }},
        {"--heatmap", "FILE.png",
         "the board, darkened, with the balls' paths coloured by how often they were passed, the "
         "places where they rested outside the lane or were still moving, the tunnels and a legend",
         [](const char* v) { given.heatmap = v; }},
        {"--json", "FILE", "the report for scripts", [](const char* v) { given.json = v; }},
        {"--failures", "DIR",
         "where the key files of the first failed launches go: playtest-stuck.keys, "
         "playtest-moving.keys and playtest-tunnel.keys (default the current folder)",
         [](const char* v) { given.failures = v; }},
    },
    {
        {"EXIT STATUS",
         "",
         {
             {"0", "every launch was played and every output written"},
             {"1", "an output could not be written, or a job did not finish"},
             {"2", "the command line was not understood, or an output cannot be written at all"},
             {"255", "the table could not be loaded; standard output says what failed, as the game does"},
         }},
        {"SEE ALSO", "kelto(6), keltodat(1), kelto-replay(1)", {}},
    },
};

// A file that can be written: made and removed again, so that a long run
// does not end with nowhere to put its result.
void writable(const std::string& path)
{
    // The failure is reported with status 2, the one the manual gives for an output that cannot be
    // written at all.
    atomic_temp temp;
    FILE* fp = atomic_open(path.c_str(), &temp);
    if (!fp) {
        std::fprintf(stderr, "kelto-playtest: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(2);
    }
    // The false tells the close not to put the temporary file in place of path, so an existing
    // file keeps its contents.
    atomic_close(fp, &temp, path.c_str(), false);
}

settings readargs(int argc, char** argv)
{
    // Set before the command line is read, so that --jobs replaces it.
    given.plan.jobs = sys_cpus();
    readcmdline(kCommand, argc, argv);
    settings s = given;
    // No worker is left without a launch: 3 launches on 8 cores run as 3 jobs. This waits until
    // all options are read, since --jobs and --launches may come in either order.
    if (s.plan.jobs > s.plan.launches)
        s.plan.jobs = (int)s.plan.launches;
    s.plan.progress = sys_stderr_terminal();
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes the addresses of argc and argv and so may change them; readargs must see them
    // afterwards.
    sys_start(&argc, &argv);
    settings s = readargs(argc, argv);
    for (const std::string& out : {s.heatmap, s.json})
        if (!out.empty())
            writable(out);
    // One name is tried for the folder, since the key files all go there.
    if (!s.failures.empty())
        writable(s.failures + "/playtest-stuck.keys");
    // The game's own loading: a table it cannot load ends here as the game
    // ends, with its message and status 255.
    findtable(s.archive.empty() ? nullptr : s.archive.c_str(), "kelto-playtest");
    // From here on the report names the table that was found, also when no ARCHIVE was given.
    s.archive = tablepath;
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
    // The results are complete only when playall succeeds, so nothing is summed up or written
    // before this point.
    playtestreport report = summarise(s.archive, s.plan, view, results);
    // A failure here does not hold back the printed report, but it does skip the JSON and the heat
    // map, so that why still holds the first reason when it is printed below.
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
