// The mixer's sum and panning, and the sound clock that ties the stream to
// the retraces.
#include "audio/mixer.h"
#include "audio/sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One voice of a case: its sound is a single stereo frame, and loudness and pan go through mix_pan
// to become the two gains mix_start takes.
struct voicecase {
    int16_t left, right;  // the voice's one frame
    int loudness, pan;
};
struct mixcase {
    // Also becomes the test's name in the generator below, so it has to be unique in the table and
    // made of letters and digits.
    const char* name;
    std::vector<voicecase> voices;
    int16_t left, right;  // the mixed frame
};

// A sound of one frame for each voice, mixed into one frame.
class Mix : public testing::TestWithParam<mixcase> {};

// Runs every voice of a case through mix_pan, mix_start and mix_render, and checks both the mixed
// frame and the one after it.
TEST_P(Mix, OneFrame)
{
    const mixcase& c = GetParam();
    // Owns the samples until the test returns, so the pointers handed to mix_start stay good
    // through mix_render.
    std::vector<std::vector<int16_t>> sounds;
    for (const voicecase& v : c.voices)
        sounds.push_back({v.left, v.right});
    // The mixer's voices outlast a test, and the full-mixer test below ends with sounds
    // unfinished; without this stop they would be added to the sum.
    mix_stop();
    for (size_t i = 0; i < c.voices.size(); i++) {
        int l, r;
        mix_pan(c.voices[i].loudness, c.voices[i].pan, &l, &r);
        mix_start(sounds[i].data(), 1, l, r);
    }
    // Filled with ones so that a zero has to be written by mix_render: the Silence case would pass
    // on a zeroed buffer even if nothing were rendered.
    int16_t out[4] = {1, 1, 1, 1};
    // Two frames are asked of sounds one frame long, so the second frame shows what follows a
    // sound's end.
    mix_render(out, 2);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
    EXPECT_EQ(out[2], 0) << "a voice past its end is silent";
    EXPECT_EQ(out[3], 0);
    // A voice that has reached its end no longer counts as playing, with no mix_stop needed.
    EXPECT_EQ(mix_playing(), 0);
}

const int U = kMixUnity;
// Pan runs from 0 to 256 and keeps both sides full at 128; towards an edge only the far side
// fades, so 64 leaves the left at 1000 and halves the right to 500. Pans of -50 and 400 act as 0
// and 256, giving (1000, 0) and (0, 1000), which add to 1000 on both sides. The sum needs more
// than 16 bits, as eight full voices reach 262136, and is clamped once at the end: 30000 + 30000 -
// 30000 is 30000, where clamping after each voice would give 2767.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mix,
    testing::Values(
        mixcase{"Silence", {}, 0, 0}, mixcase{"MiddleKeepsBoth", {{1000, 1000, U, 128}}, 1000, 1000},
        mixcase{"LeftEdgeOnlyLeft", {{1000, 1000, U, 0}}, 1000, 0},
        mixcase{"RightEdgeOnlyRight", {{1000, 1000, U, 256}}, 0, 1000},
        mixcase{"QuarterFadesTheRight", {{1000, 1000, U, 64}}, 1000, 500},
        mixcase{"PanBeyondTheEdgesIsTheEdge", {{1000, 1000, U, -50}, {1000, 1000, U, 400}}, 1000, 1000},
        mixcase{"HalfLoudness", {{1000, -1000, U / 2, 128}}, 500, -500},
        mixcase{"VoicesAdd", {{1000, 2000, U, 128}, {-300, 500, U, 128}}, 700, 2500},
        mixcase{"SaturatesHigh", {{30000, 20000, U, 128}, {30000, 20000, U, 128}}, 32767, 32767},
        mixcase{"SaturatesLow", {{-30000, -32768, U, 128}, {-30000, -32768, U, 128}}, -32768, -32768},
        mixcase{"EightFullVoices",
                {{32767, -32768, U, 128},
                 {32767, -32768, U, 128},
                 {32767, -32768, U, 128},
                 {32767, -32768, U, 128},
                 {32767, -32768, U, 128},
                 {32767, -32768, U, 128},
                 {32767, -32768, U, 128},
                 {32767, -32768, U, 128}},
                32767,
                -32768},
        mixcase{"SaturationAfterTheSum", {{30000, 0, U, 128}, {30000, 0, U, 128}, {-30000, 0, U, 128}}, 30000, 0}),
    [](const testing::TestParamInfo<mixcase>& i) { return std::string(i.param.name); });

// Each sound has its own level, 1, 10 or 1000, so the mixed sample tells which voice was dropped.
TEST(Mix, AFullMixerGivesUpItsOldestVoice)
{
    // Starts from no voices, so that the first one below is surely the oldest.
    mix_stop();
    std::vector<int16_t> longest(2 * 100, 1), others(2 * 100, 10), newcomer(2 * 100, 1000);
    mix_start(longest.data(), 100, U, U);
    int16_t out[2 * 10];
    // Plays ten frames of the first voice alone, so it is the oldest by time played as well as by
    // order of starting.
    mix_render(out, 10);
    for (int i = 1; i < kMixVoices; i++)
        mix_start(others.data(), 100, U, U);
    // All kMixVoices places are taken by now, so this start has to displace a voice.
    mix_start(newcomer.data(), 100, U, U);
    EXPECT_EQ(mix_playing(), kMixVoices);
    mix_render(out, 1);
    // The voice of level 1 is gone. Had one of the others been dropped, the sum would be 9 lower.
    EXPECT_EQ(out[0], 10 * (kMixVoices - 1) + 1000);
}

// The stream as the clock hands it out.
std::vector<int16_t> stream;
// A frame is a left and a right sample, so count frames are 2 * count values.
void take(const int16_t* frames, long count) { stream.insert(stream.end(), frames, frames + 2 * count); }

// A retrace lasts 48000 / 59.94 frames, about 800.8, and its first frame is rounded down from the
// exact product: retrace 2 falls at 1601.6 and gives 1601. The rounding never builds up, as 999
// retraces are exactly 800000 frames. The last case is past the range of a signed 32-bit int.
TEST(SoundClock, RetracesOwnFramesOfTheStream)
{
    const struct {
        long retrace;
        int64_t frame;
    } cases[] = {{0, 0},        {1, 800},      {2, 1601},       {5, 4004},
                 {600, 480480}, {999, 800000}, {1998, 1600000}, {3000000, 2402402402}};
    for (const auto& c : cases)
        EXPECT_EQ(sound_frame_of(c.retrace), c.frame) << "retrace " << c.retrace;
}

// Flips and palette loads in the order a pass with a bumper flash and a plain
// pass make them, a sound started after each flip.
TEST(SoundClock, ASoundStartsAtItsFlipAndTheStreamIsHandedOutAhead)
{
    stream.clear();
    sound_set_taker(take);
    // Ten frames of a steady 100, which full loudness and the middle pan leave unchanged in the
    // stream.
    sound_set(sound_bumper, std::vector<int16_t>(2 * 10, 100));
    sound_start();
    const struct {
        bool flip;
        bool play;
        long handed;  // frames handed out after the retrace (and the pass's flush)
    } steps[] = {
        {true, true, 800},     // retrace 0: a plain pass that plays a sound
        {false, false, 1601},  // 1, 2: a flash's palette loads hand out up to the next retrace
        {false, false, 2402},  //
        {true, true, 3203},    // 3: its flip, then its sound
        {true, false, 4004},   // 4
    };
    for (size_t i = 0; i < std::size(steps); i++) {
        const long before = (long)stream.size() / 2;
        sound_retrace(steps[i].flip);
        // A flip hands out nothing until sound_flush, so a sound played in between can still start
        // on the flip's own frame. A palette load hands out its frames at once.
        if (steps[i].flip) {
            EXPECT_EQ((long)stream.size() / 2, before) << "a flip waits for its pass's sounds";
            if (steps[i].play)
                sound_play(sound_bumper, kMixUnity, 128);
            sound_flush();
        }
        // The stream now reaches the first frame of the next retrace: after step 3 that is
        // sound_frame_of(4), or 3203.
        EXPECT_EQ((long)stream.size() / 2, steps[i].handed) << "step " << i;
    }
    // The clock, the taker and the bumper sound are shared with other tests. They are put back
    // before the checks below, since a failed ASSERT leaves the test at once.
    sound_stop();
    sound_set_taker(nullptr);
    sound_set(sound_bumper, {});
    // The sounds were played at retraces 0 and 3, so they fill frames 0 to 9 and 2402 to 2411,
    // with silence everywhere else.
    const int64_t starts[] = {0, sound_frame_of(3)};
    for (long f = 0; f < (long)stream.size() / 2; f++) {
        bool sounding = false;
        for (int64_t s : starts)
            sounding = sounding || (f >= s && f < s + 10);
        ASSERT_EQ(stream[2 * f], sounding ? 100 : 0) << "frame " << f;
    }
}

TEST(SoundClock, VolumeStepsAndMute)
{
    // Mute forces the gain to 0 whatever the volume, so it must be off before the steps are
    // measured.
    sound_set_muted(false);
    sound_set_volume(kVolumeSteps);
    EXPECT_EQ(sound_gain(), kMixUnity);
    int last = kMixUnity;
    for (int step = kVolumeSteps - 1; step >= 0; step--) {
        sound_set_volume(step);
        // Strictly less: two steps of equal gain would be a key press the player cannot hear.
        EXPECT_LT(sound_gain(), last);
        last = sound_gain();
    }
    EXPECT_EQ(last, 0);
    // A step above the top is held at the top.
    sound_set_volume(kVolumeSteps + 3);
    EXPECT_EQ(sound_volume(), kVolumeSteps);
    sound_set_muted(true);
    EXPECT_EQ(sound_gain(), 0);
    EXPECT_EQ(sound_volume(), kVolumeSteps) << "mute keeps the volume";
    sound_set_muted(false);
}

}  // namespace
