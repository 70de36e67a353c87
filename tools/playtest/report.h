// What a playtest found, summed up for a table maker (text), for scripts
// (JSON), and as key files that play a failed launch again.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/playtest/jobs.h"
#include "tools/playtest/places.h"

struct bumperhits {
    int x, y;  // its pixel nearest the middle of its extent
    int pixels;
    long hits;
};

// The first launch that failed one way, with its keys.
struct failure {
    std::string way;  // "stuck", "moving" or "tunnel"
    long launch;
    int x, y;
    long end;  // the pass to watch it to: where it stopped, or just after the tunnel
    std::vector<keyline> keys;
    std::string file;  // where its key file went, once written
};

struct playtestreport {
    std::string table;
    playtestplan plan;
    long returned = 0;                               // back in the lane: at rest, or settling at the last pass
    long settling = 0;                               // of those, the ones still settling
    long median = 0;                                 // passes to rest in the lane, the median over those at rest
    long long played = 0;                            // passes played by all the launches
    std::vector<placecount> stuck, moving, tunnels;  // each with its first launch
    long tunnelled = 0;                              // launches with a tunnel
    std::vector<bumperhits> bumpers;
    std::vector<failure> failures;
};

playtestreport summarise(const std::string& table, const playtestplan& plan, const tableview& view,
                         const playtestresults& results);
void printreport(FILE* out, const playtestreport& report);
// Writes each failure's keys to DIR/playtest-WAY.keys and each place's first
// launch's to DIR/playtest-WAY-LAUNCH.keys; false with why on the first that
// cannot be written (those before it stay written).
bool writekeyfiles(const std::string& dir, playtestreport& report, std::string* why);
bool writejson(const char* path, const playtestreport& report, std::string* why);
