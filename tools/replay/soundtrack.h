// The replay's sound track: the stream of the table's sounds, as the window
// would play it, written to a WAV file (48 kHz stereo 16-bit) like every
// other file of ours: into a temporary file that replaces the target only
// when the whole track was written.
#pragma once
#include <string>

// Loads the sounds of tablepath and begins the track; false (nothing
// created) with the reason in *why if the file cannot be written. The
// game's sound observers (watchsounds) then play into the track.
bool soundtrack_open(const std::string& path, std::string* why);

// Ends the track after the last pass. keep false, or a failed write (said on
// standard error), leaves the target as it was; returns whether it was
// written.
bool soundtrack_close(bool keep);
