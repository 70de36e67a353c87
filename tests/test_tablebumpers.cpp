// The default table's round bumpers under the game's own motion: a fast ball
// going by one, across its top or bottom or down one side, is kicked off
// without its centre ever crossing the rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/pcx.h"
#include "game/kelto.h"
#include "platform/modex.h"

namespace {

const std::string kArchive = std::string(KELTO_BINARY_DIR) + "/kelto.dat";
constexpr int kSize = 24;  // a round bumper's width and height

struct centre {
    float x, y;
};

// The table's object picture, straight into the map the motion reads.
bool loadobjects()
{
    x_set_mode(1, 320);
    if (draw_pcx(kArchive.c_str(), "pobj0.pcx", 0) != 1)
        return false;
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++)
            objectdrop[y * kBoardWidth + x] = (unsigned char)x_get_pix(x, y, 0);
    return true;
}

// The round bumpers: bumper-coded pieces exactly kSize square.
std::vector<centre> roundbumpers()
{
    std::vector<centre> found;
    std::vector<bool> seen(kBoardPixels);
    for (int start = 0; start < kBoardPixels; start++) {
        if (seen[start] || objectdrop[start] != 2)
            continue;
        int x0 = kBoardWidth, x1 = -1, y0 = kBoardHeight, y1 = -1;
        std::vector<int> todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const int at = todo.back(), x = at % kBoardWidth, y = at / kBoardWidth;
            todo.pop_back();
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            const int next[4] = {x > 0 ? at - 1 : -1, x < kBoardWidth - 1 ? at + 1 : -1, at - kBoardWidth,
                                 at + kBoardWidth};
            for (int n : next)
                if (n >= 0 && n < kBoardPixels && !seen[n] && objectdrop[n] == 2)
                    seen[n] = true, todo.push_back(n);
        }
        if (x1 - x0 + 1 == kSize && y1 - y0 + 1 == kSize)
            found.push_back({(float)x0 + kSize / 2, (float)y0 + kSize / 2});
    }
    return found;
}

// A ball going by a bumper: along one axis at speed along, away from the
// bumper at speed away, its near edge reaching into the bumper's extent by
// reach pixels where it starts, 28 pixels short of the bumper's middle.
struct pass {
    bool upright;  // down or up one side, else across the top or bottom
    int side;      // -1: above or left of the bumper, 1: below or right
    int dir;       // 1: towards larger columns or rows
    float along, away, reach;
};

// Whether the ball's centre, from one pass to the next, crosses a pixel of
// the bumper at b; only a ball starting clear of everything counts.
bool crossesrim(centre b, const pass& p, bool* clear)
{
    float u = (p.upright ? b.y : b.x) - 6.5f - (float)p.dir * 28;
    float v = (p.upright ? b.x : b.y) - 6.5f + (float)p.side * (kSize / 2 + 6.5f - p.reach);
    float mu = -(float)p.dir * p.along, mv = -(float)p.side * p.away;  // positive momentum moves left and up
    resetstate();
    if (p.upright)
        ballx = v, bally = u, ballmomx = mv, ballmomy = mu;
    else
        ballx = u, bally = v, ballmomx = mu, ballmomy = mv;
    // The ball mid-window, where the camera does not drag.
    const float boardy = bally;
    cameray = (short)std::clamp((int)boardy - 114, 0, 240);
    bally = boardy - (float)cameray;
    int px = (int)ballx + 6, py = (int)boardy + 6;
    *clear = true;
    for (int y = (int)boardy - 1; y < (int)boardy + 14; y++)
        for (int x = (int)ballx - 1; x < (int)ballx + 14; x++)
            *clear = *clear && objectdrop[y * kBoardWidth + x] == 0;
    if (!*clear)
        return false;
    for (int n = 0; n < 14; n++) {
        moveball();
        const int qx = (int)ballx + 6, qy = (int)(bally + (float)cameray) + 6;
        const int steps = std::max(std::abs(qx - px), std::abs(qy - py));
        for (int t = 1; t <= steps; t++) {
            const int x = px + (int)std::lround((double)(qx - px) * t / steps);
            const int y = py + (int)std::lround((double)(qy - py) * t / steps);
            if (objectdrop[y * kBoardWidth + x] && std::fabs((float)x + 0.5f - b.x) < kSize / 2 + 1 &&
                std::fabs((float)y + 0.5f - b.y) < kSize / 2 + 1)
                return true;
        }
        px = qx, py = qy;
    }
    return false;
}

TEST(TableBumpers, AFastBallGoingByIsKickedOffWithoutItsCentreCrossingTheRim)
{
    ASSERT_TRUE(loadobjects()) << "build the table first: " << kArchive;
    const std::vector<centre> bumpers = roundbumpers();
    ASSERT_EQ(bumpers.size(), 6u);
    long played = 0, crossed = 0;
    std::string first;
    for (const centre& b : bumpers)
        for (bool upright : {false, true})
            for (int side : {-1, 1})
                for (int dir : {-1, 1})
                    for (float along = 3; along <= 6; along += 0.5f)
                        for (float away = 0; away <= 3; away += 0.5f)
                            for (float reach = -2; reach <= 14; reach += 0.5f) {
                                const pass p{upright, side, dir, along, away, reach};
                                bool clear;
                                const bool crosses = crossesrim(b, p, &clear);
                                played += clear;
                                crossed += crosses;
                                if (crosses && first.empty())
                                    first = "bumper at " + std::to_string((int)b.x) + ", " + std::to_string((int)b.y) +
                                            (upright ? ", upright" : ", level") + " side " + std::to_string(side) +
                                            " dir " + std::to_string(dir) + " along " + std::to_string(along) +
                                            " away " + std::to_string(away) + " reach " + std::to_string(reach);
                            }
    EXPECT_GT(played, 10000);
    EXPECT_EQ(crossed, 0) << "of " << played << "; the first: " << first;
}

}  // namespace
