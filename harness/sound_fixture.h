// Hand-built WAV files for the sound tests: a header with every field
// chosen by the test, so that broken ones are easy to make.
#pragma once
#include "harness/game_fixture.h"

#include <cstdint>
#include <vector>

namespace fixture {

struct wavspec {
    int channels = 1;
    int rate = 48000;
    int bits = 16;
    long riffextra = 0;  // added to the RIFF length the header announces
    long dataextra = 0;  // added to the data chunk's announced length
};

// A PCM WAV of samples (channels interleaved); 8-bit samples are stored
// offset by 128 as the format has them.
inline bytes wav(const std::vector<int>& samples, const wavspec& s = wavspec())
{
    const int width = s.bits / 8;
    const uint32_t data = (uint32_t)(samples.size() * (size_t)width);
    bytes b = {'R', 'I', 'F', 'F'};
    put32(b, (long)(36 + data + s.riffextra));
    for (char c : std::string("WAVEfmt "))
        b.push_back((unsigned char)c);
    put32(b, 16);
    put16(b, 1);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * s.channels * width);
    put16(b, s.channels * width);
    put16(b, s.bits);
    for (char c : std::string("data"))
        b.push_back((unsigned char)c);
    put32(b, (long)(data + s.dataextra));
    for (int v : samples) {
        if (width == 1)
            b.push_back((unsigned char)(v + 128));
        else
            put16(b, v);
    }
    return b;
}

}  // namespace fixture
