// Writing WAV files: 16-bit PCM, a 44-byte header and the samples,
// little-endian.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kWavHeaderSize = 44;

// The largest count of frames a WAV of the given channels can hold: its
// lengths are 32-bit.
uint64_t wav_max_frames(int channels);

// The header of a file of frames frames, channels interleaved, at rate Hz.
// frames must not pass wav_max_frames(channels).
void wav_header(unsigned char out[kWavHeaderSize], int channels, int rate, uint64_t frames);

// A whole WAV file holding samples (channels interleaved).
std::vector<unsigned char> wav_file(int channels, int rate, const std::vector<int16_t>& samples);
