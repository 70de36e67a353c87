// Where launches ended, gathered into places a table maker can go and look
// at: by position alone, so that a place is the same whatever the number of
// launches or jobs.
#pragma once
#include <string>
#include <vector>

// One or more launches (or wall crossings) at a board place: the ball's
// top-left corner. launch is the launch's number, -1 for counts of none.
struct sample {
    int x, y;
    long count;
    long launch;
};

// A place: the samples on neighbouring cells of a fixed grid, and for
// resting balls those on one floor, with its extent and its first launch.
struct placecount {
    int x, y;  // where its first launch ended (without one, its busiest pixel)
    long count;
    int left, right, top, bottom;  // the extent of its samples
    long launch = -1;              // its lowest launch number, -1 without one
    long end = 0;                  // the pass a replay of that launch plays to
    std::string file;              // where that launch's key file went, once written
};

// The grid: samples on cells that touch (corners too) are one place, so
// samples up to 4 pixels apart always are and 8 or more never are.
constexpr int kCell = 4;

// The places, the largest first. With floors, places between which a ball
// rolls freely on one row (or one apart) are joined too; that uses the
// game's probes on the loaded table.
std::vector<placecount> gatherplaces(const std::vector<sample>& samples, bool floors);
