// The table's sounds on the retrace clock. Every retrace the display waits
// for owns 48,000 / 59.94 sample frames of the sound stream (800.8 on
// average: retrace r begins at frame floor(r x 800,000 / 999)), so a sound
// started at a retrace begins at the same frame of the stream every time,
// and the stream keeps the rhythm of the picture with no jitter. The stream
// is rendered just ahead of the retraces and handed to one taker: the SDL2
// backend's audio device, the web page's audio worklet, or the replay tool's
// WAV writer.
#pragma once
#include <cstdint>
#include <vector>

enum sound_id { sound_bumper, sound_wall, sound_launch, sound_nudge, kSounds };

// Stream frames from the first retrace of the clock to the start of retrace
// r: 64 bits, since they pass 2^31 after 12.4 hours of play.
int64_t sound_frame_of(long retrace);

// The sound for an event, as 48 kHz stereo frames (interleaved); empty makes
// the event silent.
void sound_set(int id, std::vector<int16_t> frames);
// Frames of the sound for an event.
long sound_length(int id);

// Starts the clock: the next retrace is retrace 0, frame 0 of the stream.
// Voices still playing are silenced.
void sound_start();
// Stops the clock after handing out the stream up to the end of the last
// retrace; the next sound_start begins a new stream.
void sound_stop();
// True between sound_start and sound_stop.
bool sound_running();

// Called by the backend at each retrace it waits for: a page flip, or a
// palette load (flip false). A palette load never starts a sound, so the
// stream up to the next retrace is handed out at once; after a flip it waits
// for sound_flush, since the pass that flipped may still start sounds.
void sound_retrace(bool flip);
// Retraces since sound_start, and how many of them were palette loads.
long sound_retraces();
long sound_palette_loads();

// Plays a sound from the start of the current retrace, at loudness (0 to
// kMixUnity) and pan (0 left, 256 right). Does nothing before the first
// retrace of the clock or for a silent event.
void sound_play(int id, int loudness, int pan);
// Hands out the stream up to the start of the next retrace.
void sound_flush();

// Where the stream goes: out takes count stereo frames, in order, each frame
// exactly once. Null (the start) renders it for nobody.
typedef void (*sound_taker)(const int16_t* frames, long count);
void sound_set_taker(sound_taker out);

// The player's volume, in steps from 0 (silent) to kVolumeSteps (the stream
// as it is), and mute. Only what reaches a speaker is scaled; the stream is
// not.
constexpr int kVolumeSteps = 8;
void sound_set_volume(int step);
int sound_volume();
void sound_set_muted(bool muted);
bool sound_muted();
// The gain that the volume and mute give (0 to kMixUnity).
int sound_gain();
