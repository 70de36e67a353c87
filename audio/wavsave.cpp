/*
 * Builds 16-bit PCM WAV files in memory, the header first and then each sample low byte first.
 */
#include "audio/wavsave.h"

#include <cstring>

namespace {

// Moves the caller's p on, so that successive calls lay the fields end to end; shifting makes the
// order little-endian on any machine.
void put(unsigned char*& p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        *p++ = (unsigned char)(v >> (8 * i));
}

}  // namespace

// The RIFF length counts the data and 36 header bytes, and must fit in 32 bits: stereo gives
// 4,294,967,259 / 4 = 1,073,741,814 frames.
uint64_t wav_max_frames(int channels) { return (0xffffffffull - (kWavHeaderSize - 8)) / (2 * (uint64_t)channels); }

void wav_header(unsigned char out[kWavHeaderSize], int channels, int rate, uint64_t frames)
{
    const uint32_t data = (uint32_t)(frames * 2 * (uint64_t)channels);
    unsigned char* p = out;
    std::memcpy(p, "RIFF", 4), p += 4;
    put(p, data + kWavHeaderSize - 8, 4);
    std::memcpy(p, "WAVEfmt ", 8), p += 8;
    put(p, 16, 4);  // the format chunk's size
    put(p, 1, 2);   // PCM
    put(p, (uint32_t)channels, 2);
    put(p, (uint32_t)rate, 4);
    put(p, (uint32_t)rate * 2 * (uint32_t)channels, 4);  // bytes a second
    put(p, 2 * (uint32_t)channels, 2);                   // bytes a frame
    put(p, 16, 2);                                       // bits a sample
    std::memcpy(p, "data", 4), p += 4;
    put(p, data, 4);
}

std::vector<unsigned char> wav_file(int channels, int rate, const std::vector<int16_t>& samples)
{
    std::vector<unsigned char> out(kWavHeaderSize);
    // The division needs channels above 0 and samples that make up whole frames.
    wav_header(out.data(), channels, rate, samples.size() / (size_t)channels);
    for (int16_t s : samples) {
        out.push_back((unsigned char)((uint16_t)s & 0xff));
        out.push_back((unsigned char)((uint16_t)s >> 8));
    }
    return out;
}
