/*
 * Sums up to kMixVoices sounds into interleaved 16-bit stereo. A start fills a slot of the shared
 * array with a pointer and two gains; rendering reads the caller's frames through it, moves each
 * busy slot on and clears it at its end. No lock guards the slots, so starts, renders and stops
 * must not overlap.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <iterator>

namespace {

struct voice {
    const int16_t* frames = nullptr;  // null when idle
    long count = 0;
    long at = 0;  // the next frame to play
    int gain[2] = {0, 0};
};

voice voices[kMixVoices];

int16_t saturate(int32_t v) { return (int16_t)std::clamp(v, (int32_t)-32768, (int32_t)32767); }

}  // namespace

void mix_start(const int16_t* frames, long count, int gainleft, int gainright)
{
    if (!frames || count <= 0)
        return;
    voice* to = &voices[0];
    for (voice& v : voices) {
        if (!v.frames) {
            to = &v;
            break;
        }
        // Reached only while no idle slot has turned up; the strict comparison keeps the lower
        // slot on a tie.
        if (v.at > to->at)
            to = &v;
    }
    *to = voice{frames, count, 0, {gainleft, gainright}};
}

void mix_render(int16_t* out, long count)
{
    static int32_t sum[2 * 1024];
    while (count > 0) {
        const long n = std::min(count, 1024L);
        std::fill(sum, sum + 2 * n, 0);
        for (voice& v : voices) {
            if (!v.frames)
                continue;
            // A voice may end inside the block; the rest adds nothing to sum.
            const long m = std::min(n, v.count - v.at);
            const int16_t* from = v.frames + 2 * v.at;
            // Each product is shifted back on its own: the sum of eight full
            // voices at unity still fits in 32 bits.
            for (long i = 0; i < m; i++) {
                sum[2 * i] += (from[2 * i] * v.gain[0]) >> 15;
                sum[2 * i + 1] += (from[2 * i + 1] * v.gain[1]) >> 15;
            }
            v.at += m;
            if (v.at == v.count)
                v = voice{};
        }
        for (long i = 0; i < 2 * n; i++)
            out[i] = saturate(sum[i]);
        out += 2 * n;
        count -= n;
    }
}

void mix_stop()
{
    for (voice& v : voices)
        v = voice{};
}

int mix_playing()
{
    return (int)std::count_if(std::begin(voices), std::end(voices), [](const voice& v) { return v.frames != nullptr; });
}

void mix_pan(int loudness, int pan, int* gainleft, int* gainright)
{
    pan = std::clamp(pan, 0, 256);
    // Keeps the products below within 32,768 x 256. Pan 64 gives the left min(256, 384), full
    // loudness, and the right 128 / 256, half.
    loudness = std::clamp(loudness, 0, kMixUnity);
    *gainleft = loudness * std::min(256, 2 * (256 - pan)) / 256;
    *gainright = loudness * std::min(256, 2 * pan) / 256;
}
