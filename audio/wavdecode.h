// Sound files: the table's sound members as 48 kHz stereo frames. The
// reader is chosen when a binary is linked:
//  - audio_wav_sdl, the game's: SDL's own loader and converter, so that any
//    WAV SDL reads plays (8- or 16-bit PCM, the ADPCM and float kinds SDL
//    knows, mono or stereo, any common rate); it opens no audio device;
//  - audio_wav_own, the tools': our own reader, which decodes 8- and 16-bit
//    PCM at 48 kHz to the same frames as SDL's and judges the rest from the
//    file's header, so that no tool needs SDL; the web page reads with it
//    too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The longest sound a table may carry.
constexpr int kMaxSoundSeconds = 5;
// The reason both readers give for a file whose data chunk holds not one
// sample, which the game's refuses.
constexpr const char* kNoSamples = "no samples: its data chunk is empty";

// Decodes the WAV file in data (size bytes; bytes past the length its RIFF
// header gives are ignored) into 48 kHz stereo 16-bit frames, interleaved.
// On failure returns false with frames empty and a short reason in *why: not
// a WAV, cut short of the length it announces, a format or rate SDL cannot
// read, no channels, no samples, or longer than kMaxSoundSeconds.
// The tools' reader refuses the files it cannot decode itself with a reason
// that says so.
bool wav_decode(const unsigned char* data, size_t size, std::vector<int16_t>* frames, std::string* why);

// Whether the game plays the file, with the reason it does not in *why. The
// game's reader decodes it to know; the tools' reader decides from the
// header what it does not decode.
bool wav_playable(const unsigned char* data, size_t size, std::string* why);
