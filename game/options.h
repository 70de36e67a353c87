// kelto's command line: one row per argument in game/options.cpp, read at
// start-up and printed as --help and as the manual page kelto.6.
#pragma once
#include "cmdline/cmdline.h"

extern const clicommand keltocommand;

// The table named on the command line, nullptr when none is.
extern const char* tablearg;
// The files of --record and --playdemo, nullptr when not given.
extern const char* recordarg;
extern const char* playdemoarg;
// --reset-settings was given.
extern bool resetarg;
// --mute was given.
extern bool mutearg;
// --watch was given: the game starts over whenever the table's file changes.
extern bool watcharg;

// Applies argv through keltocommand's rows; ends the program on --help or a
// bad argument.
void readoptions(int argc, char** argv);
