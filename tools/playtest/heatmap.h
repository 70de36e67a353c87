// The playtest's picture: the board darkened, the balls' paths coloured by
// how often they were passed, the resting places outside the lane and the
// tunnels marked, and a legend.
#pragma once
#include <string>

#include "tools/playtest/report.h"

constexpr int kHeatScale = 3;  // the picture is 960 x 1440

// Draws the board the game loaded (backdrop, pal) under what the launches
// saw and writes it as PNG; false with why when it cannot be written.
bool writeheatmap(const char* path, const tally& seen, const playtestreport& report, std::string* why);
