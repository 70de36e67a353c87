// The playtest calls, for one Web Worker: the table loaded as
// kelto-playtest loads it, its share of the launches played one at a time
// (launch, launch + workers, ...), and in one worker the whole run summed
// up into kelto-playtest's JSON report and key files.
#include <emscripten.h>

#include "game/kelto.h"
#include "game/tablesearch.h"
#include "platform/headless.h"
#include "tools/editor/engine.h"
#include "tools/playtest/report.h"
#include "tools/playtest/script.h"

namespace {

tableview view;
tally seen;
launchresult last;
playtestresults results;

}  // namespace

extern "C" {

// Loads the table at path; a table the game cannot load ends the module
// as it ends the game. Returns the number of bumpers.
EMSCRIPTEN_KEEPALIVE int ed_pt_load(const char* path)
{
    findtable(path, "kelto-playtest");
    headless_reset();
    resetstate();
    loadgraphics();
    view = viewtable();
    seen = tally(view.bumpers.size());
    return (int)view.bumpers.size();
}

// 32-bit numbers in a launch record.
EMSCRIPTEN_KEEPALIVE int ed_pt_record_size() { return (int)(sizeof(launchresult) / 4); }

// Plays one launch and adds what it saw to this worker's tally; returns
// its result (ed_pt_record_size() 32-bit numbers, as launchresult lays
// them out).
EMSCRIPTEN_KEEPALIVE const launchresult* ed_pt_play(int launch, double seed, int frames)
{
    last = playlaunch(launch, launchscript((uint64_t)seed, launch), frames, view, seen);
    return &last;
}

// This worker's tally: passes, then tunnels, per board pixel, then hits per
// bumper.
EMSCRIPTEN_KEEPALIVE const uint32_t* ed_pt_heat() { return seen.heat.data(); }
EMSCRIPTEN_KEEPALIVE const uint32_t* ed_pt_tunnels() { return seen.tunnels.data(); }
EMSCRIPTEN_KEEPALIVE const uint32_t* ed_pt_hits() { return seen.hits.data(); }

// Room for the whole run's results, for the caller to fill: launch records
// in launch order, and the tallies summed (ed_pt_sum_*).
EMSCRIPTEN_KEEPALIVE launchresult* ed_pt_results(int launches)
{
    results.launches.assign((size_t)launches, launchresult{});
    results.seen = tally(view.bumpers.size());
    return results.launches.data();
}
EMSCRIPTEN_KEEPALIVE uint32_t* ed_pt_sum_heat() { return results.seen.heat.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t* ed_pt_sum_tunnels() { return results.seen.tunnels.data(); }
EMSCRIPTEN_KEEPALIVE uint32_t* ed_pt_sum_hits() { return results.seen.hits.data(); }

// Sums up the run: writes the key files into the root folder and the JSON
// report to json, as kelto-playtest TABLE --json JSON does, for the
// table named table.
EMSCRIPTEN_KEEPALIVE int ed_pt_report(const char* table, double seed, int frames, const char* json)
{
    playtestplan plan;
    plan.launches = (long)results.launches.size();
    plan.seed = (uint64_t)seed;
    plan.frames = frames;
    playtestreport report = summarise(table, plan, view, results);
    std::string why;
    if (!writekeyfiles("", report, &why) || !writejson(json, report, &why))
        return edfail(why);
    return 1;
}

}  // extern "C"
