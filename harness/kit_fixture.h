// Small crafted tables for the table maker's tools: a plain box the ball can
// go round, and the faults made in it, built on the game's fixtures.
#pragma once
#include <string>
#include <vector>

#include "harness/game_fixture.h"

namespace kit {

using fixture::bytes;
using fixture::member;

// A box: walls 6 pixels thick round the board, a floor under the ball's
// starting place (row 455), one round bumper painted in the flashing
// colour, and extra(x, y) wherever it is not -1.
inline int boxcode(int x, int y, const fixture::pixelfn& extra)
{
    if (extra) {
        const int v = extra(x, y);
        if (v >= 0)
            return v;
    }
    if (x < 6 || x >= 314 || y < 6 || y >= 455)
        return 1;
    if ((x - 160) * (x - 160) + (y - 200) * (y - 200) <= 14 * 14)
        return 2;
    return 0;
}

inline int boxboard(int code) { return code == 2 ? 189 : code ? 200 : 3; }

struct table {
    fixture::pixelfn extra = nullptr;  // object codes laid over the box
    fixture::pixelfn paint = nullptr;  // board colours laid over the box's
    std::vector<member> members() const
    {
        const fixture::pixelfn e = extra, p = paint;
        auto board = [e, p](int x, int y) {
            const int v = p ? p(x, y) : -1;
            return v >= 0 ? v : boxboard(boxcode(x, y, e));
        };
        return {
            {"pboard0.pcx", fixture::pcx(320, 480, board)},
            {"pobj0.pcx", fixture::pcx(320, 480, [e](int x, int y) { return boxcode(x, y, e); })},
            {"dirva.pal", fixture::palette()},
            {"ball.pbm", fixture::pbmmember(1, fixture::ballbitmap())},
        };
    }
};

// A box with a cup in the middle of the playfield: a floor with two walls,
// open at the top, wide enough for the ball to fall in and stay. Nothing
// else holds a ball: no ceiling (the window's edge stops it), and left of the
// lane a bumper floor throws it up again.
inline int cup(int x, int y)
{
    const bool floor = y >= 300 && y < 310 && x >= 100 && x < 220;
    const bool sides = y >= 270 && y < 310 && ((x >= 100 && x < 110) || (x >= 210 && x < 220));
    if (floor || sides || (x >= 282 && x < 292 && y >= 380))
        return 1;
    if (y < 6)
        return 0;
    return y >= 455 && x < 282 ? 2 : -1;
}

// A one-pixel wall across the board above the lane: a launch goes through
// it.
inline int thinwall(int x, int y) { return y == 120 && x >= 6 && x < 314 ? 1 : -1; }

// The cup with a floor one row thin: balls that land slowly rest on it,
// fast ones pass through it, at one place.
inline int thincup(int x, int y)
{
    if (y > 300 && y < 310 && x >= 110 && x < 210)
        return 0;
    return cup(x, y);
}

// A closed pocket round the ball's starting place: a ceiling 4 rows over it
// and a wall 6 columns to its left. Every launch stays in the lane, and a
// nudge rattles it from wall to wall a good while before it rests.
inline int pocket(int x, int y) { return x >= 280 && ((y >= 400 && y < 438) || (y >= 438 && x < 296)) ? 1 : -1; }

inline std::string writearchive(const std::vector<member>& members)
{
    const std::string path = fixture::scratchdir() + "/kelto.dat";
    fixture::writefile(path, fixture::archive(members));
    return path;
}

}  // namespace kit
