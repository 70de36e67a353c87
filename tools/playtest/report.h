// What a playtest found, summed up for a table maker (text), for scripts
// (JSON), and as key files that play a failed launch again.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/playtest/jobs.h"

struct placecount {
    int x, y;  // the ball's top-left corner on the board
    long count;
};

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
    long returned = 0, median = 0;
    std::vector<placecount> stuck, moving, tunnels;
    long tunnelled = 0;  // launches with a tunnel
    std::vector<bumperhits> bumpers;
    std::vector<failure> failures;
};

// Places that chain together within kNear pixels of each other count as
// one, named by the most frequent of them; the largest groups first.
constexpr int kNear = 4;
std::vector<placecount> groupplaces(std::vector<placecount> places);
// Resting places on one floor are one place: groups on the same row (or
// one apart) between which the ball's side probes find nothing are joined.
// Uses the game's probes on the loaded table.
std::vector<placecount> joinfloors(std::vector<placecount> groups);

playtestreport summarise(const std::string& table, const playtestplan& plan, const tableview& view,
                         const playtestresults& results);
void printreport(FILE* out, const playtestreport& report);
// Writes each failure's keys to DIR/playtest-WAY.keys; false with why on the
// first that cannot be written (those before it stay written).
bool writekeyfiles(const std::string& dir, playtestreport& report, std::string* why);
bool writejson(const char* path, const playtestreport& report, std::string* why);
