// Where the ball can go: its starting place, a way out of the bottom half,
// and walls thin enough for a fast ball to pass through in one pass.
#include <algorithm>
#include <cstring>
#include <string>

#include "game/kelto.h"
#include "tools/check/check.h"

namespace {

// What one space gives the ball, more than it reaches falling the whole
// board: a wall this fast ball can cross between two passes is too thin.
constexpr int kFastStep = 8;
constexpr int kMostPlaces = 10;

std::string str(long long v) { return std::to_string(v); }

size_t at(int x, int y) { return (size_t)y * kPlaceWidth + x; }

// The places a ball can roll to from the start, one pixel at a time through
// places the probes find free.
std::vector<unsigned char> reachable(const std::vector<unsigned char>& hits)
{
    const unsigned char* hit = hits.data();
    std::vector<unsigned char> seen(hits.size(), 0);
    unsigned char* been = seen.data();
    std::vector<int> todo{kStartY * kPlaceWidth + kStartX};
    been[todo[0]] = 1;
    auto visit = [&](int q) {
        if (!hit[q] && !been[q]) {
            been[q] = 1;
            todo.push_back(q);
        }
    };
    while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        const int x = p % kPlaceWidth, y = p / kPlaceWidth;
        if (x > 0)
            visit(p - 1);
        if (x < kPlaceWidth - 1)
            visit(p + 1);
        if (y > 0)
            visit(p - kPlaceWidth);
        if (y < kPlaceHeight - 1)
            visit(p + kPlaceWidth);
    }
    return seen;
}

// Where a ball's centre crosses solid pixels on a straight move of up to
// kFastStep pixels from a reachable place to one where the probes that would
// undo that move find nothing: the first solid pixel crossed, and how many.
struct crossing {
    int pixel = -1, solid = 0;
};

// The solid pixels of each board row and column before each pixel: whether
// a straight move crosses any at all is two lookups.
struct solidcounts {
    std::vector<int> rows, columns;
    explicit solidcounts(const std::vector<unsigned char>& codes)
        : rows((size_t)kBoardHeight * (kBoardWidth + 1), 0), columns((size_t)kBoardWidth * (kBoardHeight + 1), 0)
    {
        for (int y = 0; y < kBoardHeight; y++)
            for (int x = 0; x < kBoardWidth; x++) {
                const int s = codes[(size_t)y * kBoardWidth + x] != 0;
                rows[(size_t)y * (kBoardWidth + 1) + x + 1] = rows[(size_t)y * (kBoardWidth + 1) + x] + s;
                columns[(size_t)x * (kBoardHeight + 1) + y + 1] = columns[(size_t)x * (kBoardHeight + 1) + y] + s;
            }
    }
    // Solid pixels among the centres a move of up to kFastStep in direction
    // d from place (x, y) passes over, the board's edge cutting it short.
    int along(int x, int y, const int* d) const
    {
        const int cx = x + kBallSize / 2, cy = y + kBallSize / 2;
        if (d[0]) {
            const int from = std::max(0, d[0] > 0 ? cx + 1 : cx - kFastStep);
            const int to = std::min(kBoardWidth, d[0] > 0 ? cx + kFastStep + 1 : cx);
            return from < to ? rows[(size_t)cy * (kBoardWidth + 1) + to] - rows[(size_t)cy * (kBoardWidth + 1) + from]
                             : 0;
        }
        const int from = std::max(0, d[1] > 0 ? cy + 1 : cy - kFastStep);
        const int to = std::min(kBoardHeight, d[1] > 0 ? cy + kFastStep + 1 : cy);
        return from < to
                   ? columns[(size_t)cx * (kBoardHeight + 1) + to] - columns[(size_t)cx * (kBoardHeight + 1) + from]
                   : 0;
    }
};

crossing crossfrom(int x, int y, const int* d, const std::vector<unsigned char>& codes,
                   const std::vector<unsigned char>& hits)
{
    const int stoppers = d[0] ? kHitSides : kHitEnds;
    const int half = kBallSize / 2;
    crossing c;
    for (int k = 1; k <= kFastStep; k++) {
        const int qx = x + k * d[0], qy = y + k * d[1];
        if (qx < 0 || qx >= kPlaceWidth || qy < 0 || qy >= kPlaceHeight)
            break;
        const int centre = (qy + half) * kBoardWidth + qx + half;
        if (codes[(size_t)centre]) {
            c.solid++;
            if (c.pixel < 0)
                c.pixel = centre;
        } else if (c.solid && !(hits[at(qx, qy)] & stoppers)) {
            return c;
        }
    }
    return crossing();
}

// Marks the solid pixels crossed on such moves; thinnest[i] is the fewest
// solid pixels crossed at pixel i. The moves beside it, one pixel either
// side, must cross too: a ball's centre that only clips the point of a
// shape passes its corner, not through it.
void crossings(const std::vector<unsigned char>& codes, const std::vector<unsigned char>& hits,
               const std::vector<unsigned char>& seen, std::vector<int>* thinnest)
{
    thinnest->assign(kBoardPixels, 0);
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<crossing> found(hits.size());
    crossing* f = found.data();
    const unsigned char* been = seen.data();
    const solidcounts solid(codes);
    for (const auto& d : dirs) {
        for (int y = 0, p = 0; y < kPlaceHeight; y++)
            for (int x = 0; x < kPlaceWidth; x++, p++)
                f[p] = been[p] && solid.along(x, y, d) ? crossfrom(x, y, d, codes, hits) : crossing();
        const int sx = d[1] ? 1 : 0, sy = d[0] ? 1 : 0;  // one pixel across the move
        const int beside = sy * kPlaceWidth + sx;
        for (int y = sy; y < kPlaceHeight - sy; y++)
            for (int x = sx, p = y * kPlaceWidth + sx; x < kPlaceWidth - sx; x++, p++) {
                const crossing& c = f[p];
                if (c.pixel < 0 || f[p - beside].pixel < 0 || f[p + beside].pixel < 0)
                    continue;
                int& t = (*thinnest)[(size_t)c.pixel];
                t = t ? std::min(t, c.solid) : c.solid;
            }
    }
}

}  // namespace

void checkpaths(const boardmaps& maps, findings& out)
{
    std::memcpy(objectdrop, maps.codes.data(), sizeof objectdrop);
    const std::vector<unsigned char> hits = probemap();
    const char* member = "pobj0.pcx";
    if (hits[at(kStartX, kStartY)]) {
        out.push_back(finding{kWarning, 0, member, "the ball's starting place is not free: it starts inside a wall, at",
                              kStartX, kStartY});
        return;
    }
    // It should lie on a floor: a pixel or two down, the bottom probe meets it.
    if (!(hits[at(kStartX, kStartY + 1)] & kHitDown) && !(hits[at(kStartX, kStartY + 2)] & kHitDown))
        out.push_back(finding{kWarning, 1, member,
                              "nothing under the ball's starting place to rest on: it falls away before the first "
                              "launch, from",
                              kStartX, kStartY});
    const std::vector<unsigned char> seen = reachable(hits);
    long places = 0;
    bool tophalf = false;
    for (int y = 0; y < kPlaceHeight; y++)
        for (int x = 0; x < kPlaceWidth; x++)
            if (seen[at(x, y)])
                places++, tophalf = tophalf || y < kBoardHeight / 2;
    if (!tophalf)
        out.push_back(finding{kWarning, 0, member,
                              "no free path from the ball's starting place to the top half of the board (it can "
                              "reach " +
                                  str(places) + " places), from",
                              kStartX, kStartY});
    std::vector<int> thinnest;
    crossings(maps.codes, hits, seen, &thinnest);
    std::vector<int> label;
    const std::vector<region> walls = findregions([&](int i) { return thinnest[(size_t)i] > 0; }, &label);
    for (size_t w = 0; w < walls.size() && w < (size_t)kMostPlaces; w++) {
        const region& r = walls[w];
        int thin = kFastStep;
        for (int y = r.top; y <= r.bottom; y++)
            for (int x = r.left; x <= r.right; x++) {
                const int i = y * kBoardWidth + x;
                if (label[(size_t)i] == (int)w)
                    thin = std::min(thin, thinnest[(size_t)i]);
            }
        const bool bumper = maps.codes[(size_t)(r.y * kBoardWidth + r.x)] == 2;
        out.push_back(finding{kWarning, 2, member,
                              std::string(bumper ? "a bumper" : "a wall") + " only " + str(thin) +
                                  (thin == 1 ? " pixel" : " pixels") + " thick where a ball moving " + str(kFastStep) +
                                  " pixels a pass can cross it, at",
                              r.x, r.y});
    }
    if (walls.size() > (size_t)kMostPlaces)
        out.push_back(
            finding{kWarning, 2, member,
                    "and " + str((long long)(walls.size() - kMostPlaces)) + " more thin places like the one before"});
}
