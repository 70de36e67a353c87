// The key table, and the frame loop reading one code per pass.
#include "game/kelto.h"
#include "game/keyfeed.h"
#include "platform/headless.h"
#include "platform/keyqueue.h"
#include "harness/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(Keys, Table)
{
    struct Case {
        int code;
        short camera;
        float momx, momy;  // after the key, from 0.5 and 0.25
        short cameraafter;
    };
    const Case cases[] = {
        {32, 100, 0.5f, 8.25f, 100},                                  // space
        {115, 100, 0.5f, 2.25f, 100},                                 // s: upward, like space
        {97, 100, 2.5f, 0.25f, 100},                                  // a: left
        {100, 100, -1.5f, 0.25f, 100},                                // d: right
        {43, 100, 0.5f, 0.25f, 101},                                  // +
        {43, 240, 0.5f, 0.25f, 240},   {45, 100, 0.5f, 0.25f, 99},    // -
        {45, 0, 0.5f, 0.25f, 0},       {'A', 100, 0.5f, 0.25f, 100},  // upper case does nothing
        {'S', 100, 0.5f, 0.25f, 100},  {'D', 100, 0.5f, 0.25f, 100}, {0, 100, 0.5f, 0.25f, 100},
        {27, 100, 0.5f, 0.25f, 100},   {255, 100, 0.5f, 0.25f, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        resetstate();
        ballx = 150, bally = 100, ballmomx = 0.5f, ballmomy = 0.25f, cameray = k.camera;
        applykey((unsigned char)k.code);
        EXPECT_EQ(ballmomx, k.momx);
        EXPECT_EQ(ballmomy, k.momy);
        EXPECT_EQ(cameray, k.cameraafter);
        EXPECT_EQ(ballx, 150);
        EXPECT_EQ(bally, 100) << "the camera keys move the board, not the ball";
    }
}

TEST(Keys, HeldSpaceHasNoCap)
{
    resetstate();
    for (int i = 0; i < 1000; i++)
        applykey(32);
    EXPECT_EQ(ballmomy, 8000.0f);
}

// The whole loop on the fixture table, keys typed into the keyboard buffer
// just before the key check of their pass.
keyfeed script;
struct seen {
    unsigned char c;
    float momx, momy;
    short camera;
};
std::vector<seen> passes;
long stopat = 0;

void typekeys(long pass) { script.type(pass); }

bool record(long pass)
{
    passes.push_back({c, ballmomx, ballmomy, cameray});
    return pass < stopat;
}

void play(const std::vector<keyline>& keys, long frames)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::free(ball);  // the game loads once; the tests load again
    ball = nullptr;
    headless_reset();
    script.start(keys);
    passes.clear();
    stopat = frames;
    passobservers watch;
    watch.keys = {typekeys};
    watch.playon = record;
    rungame(watch);
}

TEST(Loop, OneCodePerPass)
{
    play({{5, 'a'}, {5, 'a'}, {5, 'd'}}, 10);
    ASSERT_EQ(passes.size(), 10u);
    const unsigned char want[10] = {0, 0, 0, 0, 'a', 'a', 'd', 'd', 'd', 'd'};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(passes[i].c, want[i]) << "pass " << i + 1;
    EXPECT_GT(passes[4].momx, passes[3].momx + 1.9f);
    EXPECT_GT(passes[5].momx, passes[4].momx + 1.9f);
    EXPECT_LT(passes[6].momx, passes[5].momx - 1.9f);
}

TEST(Loop, ScanCodeIsReadInTheNextPass)
{
    // 0 then 32, as a cursor key whose scan code equals space's code.
    play({{3, 0}, {3, 32}}, 6);
    ASSERT_EQ(passes.size(), 6u);
    EXPECT_EQ(passes[2].c, 0);
    EXPECT_EQ(passes[2].momy, passes[1].momy - 0.05f) << "0 does nothing";
    EXPECT_EQ(passes[3].c, 32);
    EXPECT_GT(passes[3].momy, 7.0f) << "the scan code acts like space";
}

TEST(Loop, EscapeEndsTheGame)
{
    play({{4, 'a'}, {7, 27}}, 1000);
    EXPECT_EQ(passes.size(), 7u) << "the pass that reads Escape is the last";
    EXPECT_TRUE(headless_in_text_mode());

    play({{2, 0}, {2, 27}}, 1000);  // a scan code of 27 ends it too
    EXPECT_EQ(passes.size(), 3u);
    EXPECT_TRUE(headless_in_text_mode());
}

// What each observer of a pass sees: the start the picture of the pass
// before, the keys the picture of its own pass flipped on screen and its key
// not yet read, the end the key applied.
struct moment {
    long retraces;
    unsigned char c;
    float momy;
    bool operator==(const moment& o) const { return retraces == o.retraces && c == o.c && momy == o.momy; }
};
std::vector<moment> moments;
void note(long) { moments.push_back({headless_retraces(), c, ballmomy}); }

TEST(Loop, ObserversSeeThePassInItsOrder)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::free(ball);
    ball = nullptr;
    headless_reset();
    script.start({{2, 32}});
    moments.clear();
    passobservers watch;
    watch.start = {note};
    watch.keys = {note, typekeys};
    watch.end = {note};
    watch.playon = [](long pass) { return pass < 2; };
    rungame(watch);
    ASSERT_EQ(moments.size(), 6u);
    const long loaded = moments[0].retraces;
    EXPECT_EQ(moments[1].retraces, loaded + 1) << "the flip comes before the keys observers";
    EXPECT_EQ(moments[3].retraces, loaded + 1) << "pass 2 starts where pass 1 left the screen";
    EXPECT_EQ(moments[4].c, 0) << "the key is read after the keys observers";
    EXPECT_EQ(moments[5].c, 32);
    EXPECT_GT(moments[5].momy, moments[4].momy + 7.9f) << "and applied before the end observers";
}

// The playtest's unseen passes: the same motion as the game's passes with
// the same keys, and nothing shown.
TEST(Loop, UnseenPassesMoveTheBallAsShownOnes)
{
    const std::vector<keyline> keys = {{3, 32}, {40, 'a'}, {41, '+'}, {90, 'd'}, {120, 's'}, {150, '-'}};
    play(keys, 400);
    const std::vector<seen> shown = passes;
    resetstate();
    key_clear();
    script.start(keys);
    passes.clear();
    const long retraces = headless_retraces();
    passobservers watch;
    watch.keys = {typekeys};
    watch.playon = record;
    EXPECT_EQ(playunseen(watch), 400);
    EXPECT_EQ(headless_retraces(), retraces) << "nothing flipped or flashed";
    ASSERT_EQ(passes.size(), shown.size());
    for (size_t i = 0; i < shown.size(); i++) {
        EXPECT_EQ(passes[i].momx, shown[i].momx) << "pass " << i + 1;
        EXPECT_EQ(passes[i].momy, shown[i].momy) << "pass " << i + 1;
        EXPECT_EQ(passes[i].camera, shown[i].camera) << "pass " << i + 1;
    }
}

TEST(Loop, NoKeysTheBallFalls)
{
    play({}, 3);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].momy, -0.05f);
    EXPECT_EQ(passes[0].camera, 240);
    EXPECT_EQ(passes[2].c, 0);
}

}  // namespace
