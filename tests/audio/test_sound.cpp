// The table's sounds end to end through kelto-replay --wav: where in the
// track each sound starts, silence once the ball rests, a table without
// sounds, and broken sound members that the game plays on past.
#include "audio/sound.h"
#include "harness/sound_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kTool = std::string(KELTO_BINARY_DIR) + "/tools/kelto-replay";

fixture::outcome replay(const std::vector<std::string>& args) { return fixture::runtool(kTool, args); }

fixture::bytes table(const std::vector<fixture::member>& sounds)
{
    std::vector<fixture::member> members = fixture::tablemembers();
    members.insert(members.end(), sounds.begin(), sounds.end());
    return fixture::archive(members);
}

// A short sound of one level, so that where it starts is plain to see.
fixture::bytes blip(int level) { return fixture::wav(std::vector<int>(200, level)); }

struct row {
    long pass;
    float ballx, momx, momy;
    bool flash;
};

std::vector<row> readtrace(const std::string& path)
{
    std::vector<row> rows;
    std::istringstream in(fixture::readfile(path));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        row r;
        int flash;
        if (std::sscanf(line.c_str(), "%ld,%f,%*f,%f,%f,%*d,%d", &r.pass, &r.ballx, &r.momx, &r.momy, &flash) == 5) {
            r.flash = flash == 1;
            rows.push_back(r);
        }
    }
    return rows;
}

// One channel (0 left, 1 right) of a WAV the tool wrote (44-byte header,
// stereo 16-bit).
std::vector<int> readchannel(const std::string& path, long* frames, int channel = 0)
{
    std::string f = fixture::readfile(path);
    std::vector<int> samples;
    *frames = f.size() < 44 ? -1 : (long)(f.size() - 44) / 4;
    for (size_t at = 44 + 2 * (size_t)channel; at + 2 <= f.size(); at += 4)
        samples.push_back((int16_t)((unsigned char)f[at] | (unsigned char)f[at + 1] << 8));
    return samples;
}

// Retrace of each pass's flip, counted from 0: one a pass, and two more
// before the flip of a pass that flashed.
std::vector<long> flipretraces(const std::vector<row>& rows)
{
    std::vector<long> at;
    long r = -1;
    for (const row& p : rows)
        at.push_back(r += p.flash ? 3 : 1);
    return at;
}

TEST(Sound, BumperSoundsStartAtTheFlipOfEachFlashingPass)
{
    fixture::tablefolder folder(table({{"bumper.wav", blip(8000)}}));
    const std::string keys = "30 32\n80 97\n";  // a launch, then a push left out of the lane
    fixture::writefile("keys.txt", fixture::bytes(keys.begin(), keys.end()));
    fixture::outcome o = replay({"--frames", "900", "--keys", "keys.txt", "--trace", "t.csv", "--wav", "t.wav"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    std::vector<row> rows = readtrace("t.csv");
    ASSERT_EQ(rows.size(), 900u);
    long frames;
    std::vector<int> left = readchannel("t.wav", &frames);
    const std::vector<long> flips = flipretraces(rows);
    EXPECT_EQ(frames, sound_frame_of(flips.back() + 1)) << "the track ends with the last pass's retrace";
    std::vector<int> right = readchannel("t.wav", &frames, 1);
    std::vector<long> want, got;
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].flash)
            want.push_back(sound_frame_of(flips[i]));
    for (size_t f = 0; f < left.size(); f++)
        if ((left[f] != 0 || right[f] != 0) && (f == 0 || (left[f - 1] == 0 && right[f - 1] == 0)))
            got.push_back((long)f);
    ASSERT_GE(want.size(), 3u) << "the launch should reach some bumpers";
    EXPECT_EQ(got, want);

    // Each is placed by the ball's column: the near speaker at full
    // loudness, the far one fading out towards the window's edge.
    for (size_t i = 0, n = 0; i < rows.size(); i++) {
        if (!rows[i].flash)
            continue;
        const long f = want[n++];
        const double middle = rows[i].ballx + 6.5;
        const int near = middle < 160 ? left[f] : right[f], far = middle < 160 ? right[f] : left[f];
        EXPECT_EQ(near, 8000) << "pass " << rows[i].pass;
        EXPECT_NEAR(far, 8000 * 2 * std::fmin(middle, 320 - middle) / 320, 80) << "pass " << rows[i].pass;
    }
}

TEST(Sound, SilentOnceTheBallRests)
{
    fixture::tablefolder folder(table(
        {{"bumper.wav", blip(8000)}, {"wall.wav", blip(8000)}, {"launch.wav", blip(8000)}, {"nudge.wav", blip(8000)}}));
    const struct {
        const char* name;
        std::string keys;
    } cases[] = {{"no key", ""}, {"a launch", "10 32\n"}, {"a launch and a nudge", "10 32\n200 115\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::writefile("keys.txt", fixture::bytes(c.keys.begin(), c.keys.end()));
        fixture::outcome o = replay({"--frames", "3000", "--keys", "keys.txt", "--trace", "t.csv", "--wav", "t.wav"});
        ASSERT_EQ(o.status, 0) << o.err;
        std::vector<row> rows = readtrace("t.csv");
        long frames;
        std::vector<int> left = readchannel("t.wav", &frames);
        // The ball rests from the pass after which it never again moves
        // sideways or faster than a tenth of a pixel a frame.
        size_t rest = rows.size();
        while (rest > 0 && rows[rest - 1].momx == 0 && std::fabs(rows[rest - 1].momy) < 0.1f)
            rest--;
        ASSERT_LT(rest, rows.size() - 60) << "the ball should come to rest";
        const long from = sound_frame_of(flipretraces(rows)[rest]);
        long loud = 0;
        for (size_t f = 0; f < left.size(); f++) {
            if (left[f] != 0) {
                ASSERT_LT((long)f, from) << "sound after the ball came to rest";
                loud++;
            }
        }
        EXPECT_TRUE(c.keys.empty() || loud > 0) << "a launch sounds";
    }
}

TEST(Sound, ATableWithoutSoundsGivesASilentTrack)
{
    fixture::tablefolder folder(table({}));
    fixture::writefile("keys.txt", {'1', '0', ' ', '3', '2', '\n'});
    fixture::outcome o = replay({"--frames", "600", "--keys", "keys.txt", "--trace", "t.csv", "--wav", "t.wav"});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "") << "a table without sounds is not a fault";
    long frames;
    std::vector<int> left = readchannel("t.wav", &frames);
    EXPECT_EQ(frames, sound_frame_of(flipretraces(readtrace("t.csv")).back() + 1));
    EXPECT_EQ(std::string(fixture::readfile("t.wav"), 44).find_first_not_of('\0'), std::string::npos);
}

fixture::bytes cut(fixture::bytes b, size_t n)
{
    b.resize(n);
    return b;
}

TEST(Sound, BrokenMembersAreSaidOnceAndTheGamePlaysOn)
{
    fixture::bytes wrongheader = blip(100);
    wrongheader[8] = 'X';
    fixture::bytes zerochannels = blip(100);
    zerochannels[22] = 0;
    fixture::bytes hugedata = blip(100);
    hugedata[40] = hugedata[41] = hugedata[42] = 0xff;
    fixture::tablefolder folder(table({{"bumper.wav", cut(blip(100), 300)},
                                       {"wall.wav", wrongheader},
                                       {"launch.wav", hugedata},
                                       {"nudge.wav", zerochannels}}));
    fixture::writefile("keys.txt", {'1', '0', ' ', '3', '2', '\n'});
    fixture::outcome o = replay({"--frames", "600", "--keys", "keys.txt", "--trace", "t.csv", "--wav", "t.wav"});
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* member : {"bumper.wav: ", "wall.wav: ", "launch.wav: ", "nudge.wav: "}) {
        size_t at = o.err.find(member);
        EXPECT_NE(at, std::string::npos) << member << " not named in:\n" << o.err;
        EXPECT_EQ(o.err.find(member, at + 1), std::string::npos) << member << " named twice";
    }
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 4) << o.err;
    EXPECT_EQ(std::string(fixture::readfile("t.wav"), 44).find_first_not_of('\0'), std::string::npos);

    // The game itself is the one a table without sounds plays.
    std::string trace = fixture::readfile("t.csv");
    fixture::tablefolder plain(table({}));
    fixture::writefile("keys.txt", {'1', '0', ' ', '3', '2', '\n'});
    ASSERT_EQ(replay({"--frames", "600", "--keys", "keys.txt", "--trace", "t.csv"}).status, 0);
    EXPECT_TRUE(fixture::readfile("t.csv") == trace);
}

}  // namespace
