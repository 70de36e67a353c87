// Sound files through SDL's loader and converter: what plays, at what
// length, and what is refused with which reason.
#include "audio/wavdecode.h"
#include "harness/sound_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fixture::wav;
using fixture::wavspec;

// Here n counts samples, not frames, so a stereo file needs twice as many for the same length.
std::vector<int> constant(long n, int v) { return std::vector<int>((size_t)n, v); }

struct goodcase {
    const char* name;
    fixture::bytes file;
    long frames;  // at 48 kHz
    int middle;   // the left sample halfway through
};

// Files that must decode, each checked for its length and for its level at the middle.
class Plays : public testing::TestWithParam<goodcase> {};

TEST_P(Plays, At48kHzStereo)
{
    const goodcase& c = GetParam();
    std::vector<int16_t> frames;
    std::string why;
    ASSERT_TRUE(wav_decode(c.file.data(), c.file.size(), &frames, &why)) << why;
    // The length is exact and rounds down: 1102 samples at 11025 Hz make 4797.8 frames at 48 kHz,
    // and 4797 are expected.
    ASSERT_EQ((long)frames.size(), 2 * c.frames);
    // Resampling may move a level by a fraction of a percent.
    const double near = 2 + std::abs(c.middle) / 256.0;
    // Clearing the lowest bit gives the left sample of the middle frame, and setting it gives the
    // right one. With 9594 values the half is 4797, so the pair is 4796 and 4797. The middle is
    // well away from the ends, where a resampler has no neighbours to work from.
    EXPECT_NEAR(frames[frames.size() / 2 & ~(size_t)1], c.middle, near);
    EXPECT_NEAR(frames[frames.size() / 2 | 1], c.middle, near) << "both channels";
}

// Levels for 8-bit files are written as signed values and come out 256 times larger, so 64 becomes
// 16384. FiveSeconds is exactly kMaxSoundSeconds long, and the limit itself is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plays,
    testing::Values(goodcase{"Mono16At48k", wav(constant(4800, 1000)), 4800, 1000},
                    goodcase{"Stereo16At44k", wav(constant(2 * 4410, -2000), wavspec{2, 44100}), 4800, -2000},
                    goodcase{"Mono8At11k", wav(constant(1102, 64), wavspec{1, 11025, 8}), 4797, 64 * 256},
                    goodcase{"Stereo8At8k", wav(constant(2 * 8000, -32), wavspec{2, 8000, 8}), 48000, -32 * 256},
                    goodcase{"TrailingBytesAfterTheFile",
                             [] {
                                 fixture::bytes b = wav(constant(480, 500));
                                 // These bytes lie past the length in the RIFF header, so the file
                                 // must still give 480 frames.
                                 b.insert(b.end(), 100, 0xee);
                                 return b;
                             }(),
                             480, 500},
                    goodcase{"FiveSeconds", wav(constant(5 * 8000, 300), wavspec{1, 8000}), 5 * 48000, 300}),
    [](const testing::TestParamInfo<goodcase>& i) { return std::string(i.param.name); });

struct badcase {
    const char* name;
    fixture::bytes file;
    // Only a part is matched, which leaves the rest of the wording free to change.
    const char* reason;  // part of the reason given
};

class Refused : public testing::TestWithParam<badcase> {};

TEST_P(Refused, WithItsReason)
{
    const badcase& c = GetParam();
    // Starts with samples in it, so that the check for empty proves a refusal clears what the
    // caller had.
    std::vector<int16_t> frames = {1, 2};
    std::string why;
    EXPECT_FALSE(wav_decode(c.file.data(), c.file.size(), &frames, &why));
    EXPECT_TRUE(frames.empty());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
}

// Shortens the file without touching its header, which goes on announcing the full length.
fixture::bytes cut(fixture::bytes b, size_t n)
{
    b.resize(n);
    return b;
}

// Overwrites bytes in place up to the string's end. Nothing is grown, so at plus the string's
// length must lie within b. The tags replaced here are four characters each, which keeps every
// later offset where it was.
fixture::bytes patched(fixture::bytes b, size_t at, const char* with)
{
    for (size_t i = 0; with[i]; i++)
        b[at + i] = (unsigned char)with[i];
    return b;
}

// The patched offsets are the tags of a RIFF file: 0 is its container tag, 8 its form type and 12
// its first chunk. Truncated keeps 1000 bytes of a file whose samples alone take 2000. SixSeconds
// is the counterpart of FiveSeconds above, over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    testing::Values(badcase{"Empty", {}, "not a WAV"},
                    badcase{"NotRiff", patched(wav(constant(100, 1)), 0, "RIFX"), "not a WAV"},
                    badcase{"NotWave", patched(wav(constant(100, 1)), 8, "AVI "), "not a WAV"},
                    badcase{"NoFormatChunk", patched(wav(constant(100, 1)), 12, "junk"), "not readable"},
                    badcase{"Truncated", cut(wav(constant(1000, 1)), 1000), "cut short"},
                    badcase{"HugeRiffLength", wav(constant(100, 1), wavspec{1, 48000, 16, 0x7ffffff0}), "larger than"},
                    badcase{"HugeDataLength", wav(constant(100, 1), wavspec{1, 48000, 16, 0, 0x7ffffff0}),
                            "not readable"},
                    badcase{"ZeroChannels", wav(constant(100, 1), wavspec{0}), "not readable"},
                    badcase{"NoSamples", wav(constant(0, 0)), "no samples: its data chunk is empty"},
                    badcase{"ZeroRate", wav(constant(100, 1), wavspec{1, 0}), "not readable"},
                    badcase{"TwelveBits", wav(constant(100, 1), wavspec{1, 8000, 12}), "not readable"},
                    badcase{"TooLow", wav(constant(100, 1), wavspec{1, 100}), "rates from"},
                    badcase{"SixSeconds", wav(constant(6 * 8000, 1), wavspec{1, 8000}), "longer than 5 seconds"}),
    [](const testing::TestParamInfo<badcase>& i) { return std::string(i.param.name); });

}  // namespace
