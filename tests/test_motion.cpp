// Ball motion, the camera drag and the collision probes, on hand-painted
// object maps.
#include "game/kelto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct ballstate {
    float x, y, momx, momy;
    short camera;
};

// A map painted with a few rectangles of one code each.
struct paint {
    int x0, y0, x1, y1;  // inclusive board pixels
    unsigned char code;
};

void setup(const ballstate& s, const std::vector<paint>& map, bool forces)
{
    resetstate();
    std::memset(objectdrop, 0, sizeof objectdrop);
    for (const paint& p : map)
        for (int y = p.y0; y <= p.y1; y++)
            for (int x = p.x0; x <= p.x1; x++)
                objectdrop[320 * y + x] = p.code;
    ballx = s.x, bally = s.y, ballmomx = s.momx, ballmomy = s.momy, cameray = s.camera;
    if (!forces)
        gravity = 0, friction = 0;
}

void expectstate(const ballstate& want, short bumper)
{
    EXPECT_EQ(ballx, want.x);
    EXPECT_EQ(bally, want.y);
    EXPECT_EQ(ballmomx, want.momx);
    EXPECT_EQ(ballmomy, want.momy);
    EXPECT_EQ(cameray, want.camera);
    EXPECT_EQ(bumpercolor, bumper);
}

struct Case {
    const char* name;
    bool forces;  // gravity and friction at their start values, else 0
    ballstate before;
    std::vector<paint> map;
    ballstate after;
    short bumper;
};

// Positions in a ball at (100, 100) under camera 0: its left probe samples
// columns 98-99 after a move of 2 left, its down probe rows 114-115 after a
// fall of 3, and so on.
const Case kCases[] = {
    {"free fall under gravity", true, {100, 100, 0, 0, 0}, {}, {100, 100.05f, 0, -0.05f, 0}, 100},
    {"start position", true, {301, 202, 0, 0, 240}, {}, {301, 202.05f, 0, -0.05f, 240}, 100},
    {"friction takes 0.001",
     true,
     {100, 100, 0.0015f, 0.05f, 0},
     {},
     {100 - (0.0015f - 0.001f), 100, 0.0015f - 0.001f, 0, 0},
     100},
    {"friction of exactly its own size", true, {100, 100, 0.001f, 0.05f, 0}, {}, {100, 100, 0, 0, 0}, 100},
    {"friction never changes the sign", true, {100, 100, -0.0004f, 0.05f, 0}, {}, {100, 100, 0, 0, 0}, 100},
    {"0.3 up scrolls one whole row", false, {100, 50, 0, 0.3f, 100}, {}, {100, 50, 0, 0.3f, 99}, 100},
    {"1.5 up scrolls two rows", false, {100, 50, 0, 1.5f, 100}, {}, {100, 50, 0, 1.5f, 98}, 100},
    {"under 1 down does not move", false, {100, 190, 0, -0.95f, 100}, {}, {100, 190, 0, -0.95f, 100}, 100},
    {"1.2 down scrolls one row", false, {100, 190, 0, -1.2f, 100}, {}, {100, 190, 0, -1.2f, 101}, 100},
    {"upward drag ends at 0", false, {100, 50, 0, 5, 1}, {}, {100, 50, 0, 5, 0}, 100},
    {"downward drag ends at 240", false, {100, 190, 0, -5, 239}, {}, {100, 190, 0, -5, 240}, 100},
    {"camera at 0 lets the ball rise", false, {100, 50, 0, 2, 0}, {}, {100, 48, 0, 2, 0}, 100},
    {"camera at 240 lets the ball fall", false, {100, 190, 0, -2, 240}, {}, {100, 192, 0, -2, 240}, 100},
    {"rising at row 60 moves in the window", false, {100, 60, 0, 1, 100}, {}, {100, 59, 0, 1, 100}, 100},
    {"falling at row 180 moves in the window", false, {100, 180, 0, -1, 100}, {}, {100, 181, 0, -1, 100}, 100},
    {"wall at the left edge", false, {100, 100, 2, 0, 0}, {{98, 0, 98, 479, 1}}, {100, 100, -1.6f, 0, 0}, 100},
    // 1.1 x -0.8 in double is -0.88f; with the factor in single it is not.
    {"wall factor in double precision",
     false,
     {100, 100, 1.1f, 0, 0},
     {{98, 0, 98, 479, 1}},
     {100, 100, -0.88f, 0, 0},
     100},
    {"wall at the right edge", false, {100, 100, -3, 0, 0}, {{115, 0, 115, 479, 1}}, {100, 100, 2.4f, 0, 0}, 100},
    {"floor", false, {100, 100, 0, -3, 0}, {{0, 115, 319, 115, 1}}, {100, 100, 0, 1.5f, 0}, 100},
    {"ceiling halves without reversing",
     false,
     {100, 100, 0, 3, 0},
     {{0, 97, 319, 97, 1}},
     {100, 100, 0, 1.5f, 0},
     100},
    {"bumper at the left edge", false, {100, 100, 2, 0, 0}, {{98, 0, 98, 479, 2}}, {100, 100, -4, 0, 0}, 255},
    {"bumper at the right edge", false, {100, 100, -3, 0, 0}, {{115, 0, 115, 479, 2}}, {100, 100, 4, 0, 0}, 255},
    {"bumper at the bottom edge", false, {100, 100, 0, -3, 0}, {{0, 115, 319, 115, 2}}, {100, 100, 0, 4, 0}, 255},
    {"bumper at the top edge", false, {100, 100, 0, 3, 0}, {{0, 97, 319, 97, 2}}, {100, 100, 0, -4, 0}, 255},
    {"a 1 and a 2 under one mask: bumper",
     false,
     {100, 100, 2, 0, 0},
     {{98, 105, 98, 105, 1}, {98, 106, 98, 106, 2}},
     {100, 100, -4, 0, 0},
     255},
    {"a 2 and a 3 under one mask: wall",
     false,
     {100, 100, 2, 0, 0},
     {{98, 105, 98, 105, 3}, {98, 106, 98, 106, 2}},
     {100, 100, -1.6f, 0, 0},
     100},
    // After the left undo the ball is back at 100, where column 112 meets
    // its right probe: the move is undone twice.
    {"both side probes hit",
     false,
     {100, 100, 2, 0, 0},
     {{98, 0, 98, 479, 1}, {112, 0, 112, 479, 1}},
     {102, 100, 1.28f, 0, 0},
     100},
    {"both vertical probes hit",
     false,
     {100, 100, 0, -3, 0},
     {{0, 115, 319, 115, 1}, {0, 100, 319, 100, 1}},
     {100, 97, 0, 0.75f, 0},
     100},
    // The camera took the move; the undo shifts the ball in the window.
    {"undo after a camera step",
     false,
     {100, 50, 0, 2.5f, 100},
     {{0, 147, 319, 147, 1}},
     {100, 52.5f, 0, 1.25f, 97},
     100},
    {"clamp at the bottom", false, {100, 226, 0, -5, 240}, {}, {100, 227, 0, 0, 240}, 100},
    {"clamp at the top", false, {100, 2, 0, 5, 0}, {}, {100, 0, 0, 0, 0}, 100},
    {"clamp at the left", false, {1, 100, 3, 0, 0}, {}, {0, 100, 0, 0, 0}, 100},
    {"clamp at the right", false, {306, 100, -3, 0, 0}, {}, {307, 100, 0, 0, 0}, 100},
    // Column 328 of row 105 is column 8 of row 106.
    {"a column past 319 reads the next row",
     false,
     {306, 100, -10, 0, 0},
     {{8, 106, 8, 106, 1}},
     {306, 100, 8, 0, 0},
     100},
    {"a fast ball passes through a thin wall",
     false,
     {100, 100, 20, 0, 0},
     {{90, 0, 90, 479, 1}},
     {80, 100, 20, 0, 0},
     100},
    {"huge upward momentum", false, {100, 50, 0, 1e30f, 100}, {}, {100, 50, 0, 1e30f, 0}, 100},
    {"huge downward momentum", false, {100, 190, 0, -1e30f, 100}, {}, {100, 190, 0, -1e30f, 240}, 100},
    {"huge sideways momentum", false, {100, 100, -1e30f, 0, 0}, {}, {307, 100, 0, 0, 0}, 100},
    {"huge momentum in the window", false, {100, 100, 3e38f, 3e38f, 0}, {}, {0, 0, 0, 0, 0}, 100},
};

TEST(Moveball, OneFrame)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        setup(c.before, c.map, c.forces);
        moveball();
        expectstate(c.after, c.bumper);
    }
}

TEST(Moveball, FrictionReachesZeroWithoutChangingSign)
{
    for (float start : {0.0105f, -0.0105f, 0.5f, -0.5f}) {
        SCOPED_TRACE(start);
        setup({150, 100, start, 0, 0}, {}, true);
        gravity = 0;
        int frames = 0;
        while (ballmomx != 0 && frames < 5000) {
            const float was = ballmomx;
            moveball();
            EXPECT_TRUE(ballmomx == 0 || (ballmomx > 0) == (was > 0));
            EXPECT_TRUE(ballmomx == 0 || std::fabs(ballmomx) < std::fabs(was));
            frames++;
        }
        EXPECT_EQ(ballmomx, 0.0f);
        EXPECT_FALSE(std::signbit(ballmomx));
        EXPECT_NEAR(frames, std::fabs(start) / 0.001, 1.5);
    }
}

// Each probe's sample points as (mask row, mask column).
struct probecase {
    const char* name;
    short (*probe)();
    std::vector<std::pair<int, int>> points;
};

const probecase kProbes[] = {
    {"left", bumpedleft, {{3, 1}, {4, 1}, {5, 0}, {6, 0}, {7, 0}, {8, 1}, {9, 1}}},
    {"right", bumpedright, {{3, 11}, {4, 11}, {5, 12}, {6, 12}, {7, 12}, {8, 11}, {9, 11}}},
    {"down", bumpeddown, {{11, 3}, {11, 4}, {11, 8}, {11, 9}, {12, 5}, {12, 6}, {12, 7}}},
    {"up", bumpedup, {{0, 5}, {0, 6}, {0, 7}, {1, 3}, {1, 4}, {1, 8}, {1, 9}}},
};

TEST(Probes, SampleExactlyTheirSevenPoints)
{
    for (const probecase& p : kProbes) {
        SCOPED_TRACE(p.name);
        for (int r = 0; r < 13; r++)
            for (int k = 0; k < 13; k++) {
                setup({100.5f, 50.25f, 0, 0, 200}, {{100 + k, 250 + r, 100 + k, 250 + r, 7}}, false);
                bool sampled = false;
                for (auto pt : p.points)
                    sampled |= pt.first == r && pt.second == k;
                EXPECT_EQ(p.probe(), sampled ? 7 : 0) << "mask row " << r << " column " << k;
                EXPECT_EQ(p.probe(), sampled ? 7 : 0) << "asked twice";
            }
    }
}

TEST(Probes, LargestCodeWins)
{
    for (const probecase& p : kProbes) {
        SCOPED_TRACE(p.name);
        std::vector<paint> map;
        unsigned char codes[7] = {1, 200, 3, 255, 2, 9, 0};
        for (size_t i = 0; i < p.points.size(); i++) {
            int x = 100 + p.points[i].second, y = 100 + p.points[i].first;
            map.push_back({x, y, x, y, codes[i]});
        }
        setup({100, 100, 0, 0, 0}, map, false);
        EXPECT_EQ(p.probe(), 255);
    }
}

// The row of a sample point is trunc(r + s), s = bally + cameray rounded to
// single precision: 0.99999994 + 240 rounds to 241.
TEST(Probes, RowRule)
{
    struct rowcase {
        float y;
        short camera;
        int row;  // board row of the up probe's mask row 0
    };
    const rowcase cases[] = {
        {0.99999994f, 240, 241}, {0.99999994f, 10, 11}, {0.5f, 10, 10},
        {10.5f, 3, 13},          {-0.5f, 10, 9},        {-1.5f, 1, 0},  // toward zero: -0.5 is row 0
        {227, 240, 467},
    };
    for (const rowcase& c : cases) {
        SCOPED_TRACE(c.y);
        setup({100, c.y, 0, 0, c.camera}, {{105, c.row, 105, c.row, 1}}, false);
        EXPECT_EQ(bumpedup(), 1);
        std::vector<paint> beside = {{105, c.row + 1, 105, c.row + 1, 1}};
        if (c.row > 0)
            beside.push_back({105, c.row - 1, 105, c.row - 1, 1});
        setup({100, c.y, 0, 0, c.camera}, beside, false);
        EXPECT_EQ(bumpedup(), 0);
    }
}

// Points off the board read as free, however far; the one index y x 320 + x
// decides, so a point far to the left of a row far below lands in the map.
TEST(Probes, OffTheBoard)
{
    struct offcase {
        const char* name;
        float x, y;
        short expect;
    };
    const offcase cases[] = {
        {"above the board", 100, -300, 0},
        {"below the board", 100, 600, 0},
        {"far right", 1e20f, 100, 0},
        {"not a number", NAN, NAN, 0},
        {"infinite", INFINITY, -INFINITY, 0},
        // row 2^24 + r, column -2^24 x 320 + k: index 320 r + k.
        {"far away, index in the map", -5368709120.0f, 16777216.0f, 5},
    };
    for (const offcase& c : cases) {
        SCOPED_TRACE(c.name);
        setup({c.x, c.y, 0, 0, 0}, {}, false);
        std::memset(objectdrop, 0, sizeof objectdrop);
        objectdrop[5] = 5;  // mask row 0, column 5: the up probe
        for (int i = 153600 - 400; i < 153600; i++)
            objectdrop[i] = 4;
        EXPECT_EQ(bumpedup(), c.expect);
        EXPECT_EQ(bumpedleft(), 0);
    }
}

}  // namespace
