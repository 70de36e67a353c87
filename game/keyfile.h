// Key files: every code a game took, with the pass that took it, as
// kelto-replay --keys reads them and the game records them, so that a game
// played in the window replays frame for frame.
//
//     # comment lines, blank lines
//     FRAME CODE        the code is typed just before the key check of pass
//                       FRAME (passes count from 1), CODE 0-255, in decimal
//
// A recording made by the game opens with a header of comments (version,
// table, date) and ends with the Escape that ended the game; screenshots
// taken while it records are noted as comments with their pass.
#pragma once
#include "game/keyfeed.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The last pass a key may name: 2^31 - 1, over a year of play at 59.94
// passes a second, as far as any game can go.
constexpr long kLastPass = 2147483647L;

struct recording {
    std::vector<keyline> keys;
    bool hascrc = false;  // the header names the table's CRC-32
    uint32_t crc = 0;
};

// Reads a key file or recording from in, up to the first key after pass
// upto (what comes after it is never typed, and is not read). Fails at the
// first line that is neither blank, a comment nor FRAME CODE, whose frame
// comes before the frame of the key line above it, or that runs on past
// any key line or comment (a file that is no key file); why is then
// "NAME:LINE: what is wrong".
bool readrecording(FILE* in, const char* name, recording* out, std::string* why, long upto = kLastPass);

// "" when the recording names no table or the table at path is the one it
// names; otherwise why it may not play the same, in a few words.
std::string othertable(const recording& rec, const char* path);
