// The mixer: a handful of voices, each a sound playing from its start,
// summed into 48 kHz stereo 16-bit frames with saturation. Integer only, so
// the same voices started at the same frames give the same samples on every
// machine, whatever the audio device does.
#pragma once
#include <cstdint>

constexpr int kMixRate = 48000;
constexpr int kMixVoices = 8;
// Gains are fractions of 32,768: 32,768 plays a sound as it is.
constexpr int kMixUnity = 32768;

// Starts a sound of count stereo frames (interleaved left, right) with the
// given gain on each channel. The frames must stay in place while it plays.
// With every voice busy, the one that has played longest gives way.
void mix_start(const int16_t* frames, long count, int gainleft, int gainright);

// Adds the playing voices into count frames of out (2 x count samples),
// which it first clears; a sum beyond 16 bits saturates. Voices that reach
// their end fall silent.
void mix_render(int16_t* out, long count);

// Silences every voice.
void mix_stop();

// Voices playing now.
int mix_playing();

// The gains for a sound at loudness (0 to kMixUnity) placed at pan, 0 the
// left speaker, 256 the right one, 128 the middle: the far channel fades
// out towards an edge while the near one keeps full loudness.
void mix_pan(int loudness, int pan, int* gainleft, int* gainright);
