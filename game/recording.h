// Recording a game and playing one back, both in the key-file format of
// game/keyfile.h. Both only watch and feed the frame loop through its
// observers: what the game computes is the same with or without them.
#pragma once
#include "game/kelto.h"

#include <string>

// Starts recording into path, a new file: an existing file is never
// overwritten. Writes the header at once, naming the table at tablepath
// that the game is about to load. False with why when the file cannot be
// made.
bool recordopen(const char* path, std::string* why);
// Reads a recording to play in place of the keyboard, warning on standard
// error when it was made on another table than the one at tablepath. False
// with why when it cannot be read or a line is malformed.
bool demoopen(const char* path, std::string* why);

// Adds the observers of an open recording, and of an open demo: the demo
// types its codes just before the key check, the recorder notes the pass on
// screen then and writes down a code taken by the check. Nothing when
// neither is open.
void watchdemo(passobservers* watch);
void watchrecorder(passobservers* watch);

// Ends the demo.
void democlose();
// Ends the recording and the demo; false when some of the recording could
// not be written (said on standard error when it happened).
bool recordingend();
