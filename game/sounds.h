// What the table sounds like: the archive's sound members, and the events
// of each pass worked out from the game state around it. Nothing here changes
// what the game computes; a program that wants sound calls these from its
// pass hooks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Loads "bumper.wav", "wall.wav", "launch.wav" and "nudge.wav" from the
// archive. A member that is absent leaves its event silent; one that cannot
// be played is refused with one line on standard error, naming it and why,
// and its event is silent too.
void soundload(const char* archive);

// The members, in the order of audio/sound.h's events.
extern const char* const soundmembers[4];
// Reads and decodes the member of one event: false with *why empty when the
// table has none, false with the reason when it cannot be played. Prints
// nothing.
bool soundread(const char* archive, int id, std::vector<int16_t>* frames, std::string* why);
// Whether the game plays the member of one event, as soundread tells it,
// for a program that needs the verdict and not the frames (the check).
bool soundplayable(const char* archive, int id, std::string* why);

// The pass hooks: at the start of the pass, just before its key check, and
// after its key. The last one starts the pass's sounds at the retrace of its
// page flip and hands the stream out to the next retrace.
void soundbeforepass();
void soundbeforekeys();
void soundafterpass();
// The three as observers of the frame loop's passes.
struct passobservers;
void watchsounds(passobservers* watch);

// A wall hit undoing less momentum than this (pixels a frame) is silent, so
// that a ball rattling to rest makes no sound.
constexpr float kWallQuiet = 0.5f;
