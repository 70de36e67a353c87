// The checks that every WAV reader makes first, so that the game's reader
// and the tools' refuse a file that is no WAV, or is cut short, in the same
// words.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

uint32_t wav_le32(const unsigned char* p);

// The bytes the file announces (its RIFF length and the 8 bytes before it),
// or 0 with a short reason in *why: not a WAV (no RIFF/WAVE header), larger
// than 64 MB, or shorter than it announces.
size_t wav_announced(const unsigned char* data, size_t size, std::string* why);
