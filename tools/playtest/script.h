// The key scripts of a playtest: for each launch, keys of the kind a player
// types, drawn from the seed and the launch's number alone, so that a run
// can be repeated exactly and a launch played again on its own.
#pragma once
#include <cstdint>
#include <vector>

#include "game/keyfeed.h"

// A launch from rest in the lane: a space or several, and perhaps later
// spaces, nudges (a, d, s) and camera keys (+, -), all within the first
// thousand passes. In frame order.
std::vector<keyline> launchscript(uint64_t seed, long launch);
