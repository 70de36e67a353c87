// Recordings: every code the game took, with the pass that took it, in the
// key-file format of kelto-replay --keys, so that a game played in the
// window replays frame for frame.
//
//     # comment lines, blank lines
//     FRAME CODE        the code is typed just before the key check of pass
//                       FRAME (passes count from 1), CODE 0-255, in decimal
//
// A recording made by the game opens with a header of comments (version,
// table, date) and ends with the Escape that ended the game; screenshots
// taken while it records are noted as comments with their pass.
#pragma once
#include "game/kelto.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct keyline {
    long frame;
    int code;
};

struct recording {
    std::vector<keyline> keys;
    bool hascrc = false;  // the header names the table's CRC-32
    uint32_t crc = 0;
};

// Reads a key file or recording from in. Fails at the first line that is
// neither blank, a comment nor FRAME CODE, or whose frame comes before the
// frame of the key line above it; why is then "NAME:LINE: what is wrong".
bool readrecording(FILE* in, const char* name, recording* out, std::string* why);

// Starts recording into path, a new file: an existing file is never
// overwritten. Writes the header at once, naming the table at tablepath
// that the game is about to load. False with why when the file cannot be
// made.
bool recordopen(const char* path, std::string* why);
// Reads a recording to play in place of the keyboard, warning on standard
// error when it was made on another table than the one at tablepath. False
// with why when it cannot be read or a line is malformed.
bool demoopen(const char* path, std::string* why);
// Ends the recording and the demo; false when some of the recording could
// not be written (said on standard error when it happened).
bool recordingend();

// The hooks that record and play: the key feed and the note of the pass on
// screen just before the key check, the record of a code taken after it.
void recordingbeforekeys(long pass);
bool recordingafterpass(long pass);
// Both hooks, or null when neither a recording nor a demo was opened.
const passhooks* recordinghooks();
