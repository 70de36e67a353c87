// Launches spread over workers (base/workers.h), one a job: the game's
// state is global, so each worker plays its share alone, in a process with
// its own copy of it, or on Windows after the worker before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/playtest/launch.h"

struct playtestplan {
    long launches = 1000;
    uint64_t seed = 1;
    long frames = 1800;
    int jobs = 1;
    bool progress = false;  // a bar on standard error
};

struct playtestresults {
    std::vector<launchresult> launches;  // in launch order
    tally seen;
};

// Plays every launch of the plan on the table the game has loaded. False
// with why when a worker could not be started or did not finish.
bool playall(const playtestplan& plan, const tableview& table, playtestresults* out, std::string* why);
