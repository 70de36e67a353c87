// The tools' WAV reader against the game's: the same frames, sample for
// sample, for every value of every kind it decodes, and the same verdict on
// every file the game's reader is tested with.
#include "audio/wavdecode.h"
#include "harness/sound_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tools' reader, linked into this test beside the game's under other
// names (see CMakeLists.txt).
bool own_wav_decode(const unsigned char* data, size_t size, std::vector<int16_t>* frames, std::string* why);
// Gives the verdict alone, without frames. It can accept a file that own_wav_decode refuses, as a
// 44.1 kHz one shows below.
bool own_wav_playable(const unsigned char* data, size_t size, std::string* why);

namespace {

using fixture::wav;
using fixture::wavspec;

// A sample format together with the full range of its values, lo and hi included, written as
// signed numbers for 8 bits too.
struct Kind {
    const char* name;
    int channels, bits, lo, hi;
};

const Kind kKinds[] = {
    {"Mono16", 1, 16, -32768, 32767},
    {"Stereo16", 2, 16, -32768, 32767},
    {"Mono8", 1, 8, -128, 127},
    {"Stereo8", 2, 8, -128, 127},
};

class EveryValue : public testing::TestWithParam<Kind> {};

// Feeds both readers the same file and compares their output exactly, with no tolerance.
TEST_P(EveryValue, DecodesAsTheGameDoes)
{
    const Kind& k = GetParam();
    std::vector<int> samples;
    // The second channel carries -1 - v, the mirror of the first: -32768 is paired with 32767.
    // Both channels so run through every value, and a reader that swapped or repeated a channel
    // would be caught.
    for (int v = k.lo; v <= k.hi; v++)
        for (int c = 0; c < k.channels; c++)
            samples.push_back(c ? -1 - v : v);
    // Several seconds' worth is refused: the values go in pieces.
    const size_t piece = 48000 * (size_t)k.channels;
    // A piece is one second and a whole number of frames, so no stereo pair is split. Mono16 has
    // 65536 samples and goes as 48000 and then 17536; the 8-bit kinds fit in one piece.
    for (size_t at = 0; at < samples.size(); at += piece) {
        std::vector<int> part(samples.begin() + (long)at, samples.begin() + (long)std::min(samples.size(), at + piece));
        // Written at 48 kHz, so nothing is resampled and the samples can be compared for equality.
        fixture::bytes file = wav(part, wavspec{k.channels, 48000, k.bits});
        std::vector<int16_t> game, own;
        std::string why;
        ASSERT_TRUE(wav_decode(file.data(), file.size(), &game, &why)) << why;
        ASSERT_TRUE(own_wav_decode(file.data(), file.size(), &own, &why)) << why;
        // Equal sizes are required first, since the loop below indexes both by the length of own.
        ASSERT_EQ(own.size(), game.size());
        for (size_t i = 0; i < own.size(); i++)
            ASSERT_EQ(own[i], game[i]) << "sample " << i << " of the piece from value " << part[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryValue, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& i) { return std::string(i.param.name); });

std::vector<int> constant(long n, int v) { return std::vector<int>((size_t)n, v); }

// The string has to fit within b from at onwards, as nothing here extends the file.
fixture::bytes patched(fixture::bytes b, size_t at, const char* with)
{
    for (size_t i = 0; with[i]; i++)
        b[at + i] = (unsigned char)with[i];
    return b;
}

// A file with no expected result: what the game's reader says of it is the expectation.
struct Verdict {
    const char* name;
    fixture::bytes file;
};

class SameVerdict : public testing::TestWithParam<Verdict> {};

// Compares acceptance for each file, and the reason too where that is possible.
TEST_P(SameVerdict, AsTheGamesReader)
{
    const Verdict& v = GetParam();
    std::vector<int16_t> frames;
    std::string gamewhy, ownwhy;
    const bool game = wav_decode(v.file.data(), v.file.size(), &frames, &gamewhy);
    // Uses own_wav_playable because own_wav_decode would refuse the 44.1 kHz file, which the game
    // plays.
    EXPECT_EQ(own_wav_playable(v.file.data(), v.file.size(), &ownwhy), game) << gamewhy << " / " << ownwhy;
    // Where the game gives a reason of its own (not SDL's words), the tools
    // give the same one.
    if (gamewhy.rfind("not readable", 0) != 0) {
        // The prefix is looked for at the start of gamewhy only. An empty gamewhy passes that test
        // as well, so when the game gives no reason the tools must give none either.
        EXPECT_EQ(ownwhy, gamewhy);
    }
}

fixture::bytes cut(fixture::bytes b, size_t n)
{
    b.resize(n);
    return b;
}

// Holds files on both sides of the line, so a reader that accepted or refused everything would
// fail. FiveSeconds and SixSeconds hold the two readers to the same length limit.
INSTANTIATE_TEST_SUITE_P(
    Files, SameVerdict,
    testing::Values(Verdict{"Mono16At48k", wav(constant(4800, 1000))},
                    Verdict{"Stereo16At44k", wav(constant(2 * 4410, -2000), wavspec{2, 44100})},
                    Verdict{"Mono8At11k", wav(constant(1102, 64), wavspec{1, 11025, 8})},
                    Verdict{"FiveSeconds", wav(constant(5 * 8000, 300), wavspec{1, 8000})}, Verdict{"Empty", {}},
                    Verdict{"NotRiff", patched(wav(constant(100, 1)), 0, "RIFX")},
                    Verdict{"NoFormatChunk", patched(wav(constant(100, 1)), 12, "junk")},
                    Verdict{"Truncated", cut(wav(constant(1000, 1)), 1000)},
                    Verdict{"HugeRiffLength", wav(constant(100, 1), wavspec{1, 48000, 16, 0x7ffffff0})},
                    Verdict{"HugeDataLength", wav(constant(100, 1), wavspec{1, 48000, 16, 0, 0x7ffffff0})},
                    Verdict{"ZeroChannels", wav(constant(100, 1), wavspec{0})},
                    Verdict{"NoSamples", wav(constant(0, 0))},
                    Verdict{"ZeroRate", wav(constant(100, 1), wavspec{1, 0})},
                    Verdict{"TwelveBits", wav(constant(100, 1), wavspec{1, 8000, 12})},
                    Verdict{"TooLow", wav(constant(100, 1), wavspec{1, 100})},
                    Verdict{"SixSeconds", wav(constant(6 * 8000, 1), wavspec{1, 8000})}),
    [](const testing::TestParamInfo<Verdict>& i) { return std::string(i.param.name); });

// A good file whose rate is not 48 kHz: the tools' decoder refuses it, and its reason must say
// that the game plays it, so the file is not taken for a broken one.
TEST(OwnReader, SaysWhatOnlyTheGameDecodes)
{
    fixture::bytes file = wav(constant(4410, 5), wavspec{1, 44100});
    // Not empty at first, to show that this refusal clears the frames as well.
    std::vector<int16_t> frames = {1};
    std::string why;
    EXPECT_FALSE(own_wav_decode(file.data(), file.size(), &frames, &why));
    EXPECT_TRUE(frames.empty());
    EXPECT_NE(why.find("the game plays it"), std::string::npos) << why;
}

}  // namespace
