// Sound files: WAV read with SDL's own loader and converted with its audio
// streams, so that any WAV SDL reads plays (8- or 16-bit PCM, the ADPCM and
// float kinds SDL knows, mono or stereo, any common rate). Used for the
// table's sound members; opens no audio device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest sound a table may carry.
constexpr int kMaxSoundSeconds = 5;

// Decodes the WAV file in data (size bytes; bytes past the length its RIFF
// header gives are ignored) into 48 kHz stereo 16-bit frames, interleaved.
// On failure returns false with frames empty and a short reason in *why: not
// a WAV, cut short of the length it announces, a format or rate SDL cannot
// read, no channels, or longer than kMaxSoundSeconds.
// A build without SDL2 refuses every file with no reason.
bool wav_decode(const unsigned char* data, size_t size, std::vector<int16_t>* frames, std::string* why);
