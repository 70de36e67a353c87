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
std::vector<bool> reachable(const std::vector<unsigned char>& hits)
{
    std::vector<bool> seen(hits.size(), false);
    std::vector<int> todo{kStartY * kPlaceWidth + kStartX};
    seen[todo[0]] = true;
    while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        const int x = p % kPlaceWidth, y = p / kPlaceWidth;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= kPlaceWidth || n[1] < 0 || n[1] >= kPlaceHeight)
                continue;
            const size_t q = at(n[0], n[1]);
            if (!hits[q] && !seen[q]) {
                seen[q] = true;
                todo.push_back((int)q);
            }
        }
    }
    return seen;
}

// Where a ball's centre crosses solid pixels on a straight move of up to
// kFastStep pixels from a reachable place to one where the probes that would
// undo that move find nothing: the first solid pixel crossed, and how many.
struct crossing {
    int pixel = -1, solid = 0;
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
               const std::vector<bool>& seen, std::vector<int>* thinnest)
{
    thinnest->assign(kBoardPixels, 0);
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    std::vector<crossing> found(hits.size());
    for (const auto& d : dirs) {
        for (int y = 0; y < kPlaceHeight; y++)
            for (int x = 0; x < kPlaceWidth; x++)
                found[at(x, y)] = seen[at(x, y)] ? crossfrom(x, y, d, codes, hits) : crossing();
        const int sx = d[1] ? 1 : 0, sy = d[0] ? 1 : 0;  // one pixel across the move
        for (int y = sy; y < kPlaceHeight - sy; y++)
            for (int x = sx; x < kPlaceWidth - sx; x++) {
                const crossing& c = found[at(x, y)];
                if (c.pixel < 0 || found[at(x - sx, y - sy)].pixel < 0 || found[at(x + sx, y + sy)].pixel < 0)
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
        coverball(out.back());
        return;
    }
    // It should lie on a floor: a pixel or two down, the bottom probe meets it.
    if (!(hits[at(kStartX, kStartY + 1)] & kHitDown) && !(hits[at(kStartX, kStartY + 2)] & kHitDown)) {
        out.push_back(finding{kWarning, 1, member,
                              "nothing under the ball's starting place to rest on: it falls away before the first "
                              "launch, from",
                              kStartX, kStartY});
        coverball(out.back());
    }
    const std::vector<bool> seen = reachable(hits);
    long places = 0;
    bool tophalf = false;
    for (int y = 0; y < kPlaceHeight; y++)
        for (int x = 0; x < kPlaceWidth; x++)
            if (seen[at(x, y)])
                places++, tophalf = tophalf || y < kBoardHeight / 2;
    if (!tophalf) {
        out.push_back(finding{kWarning, 0, member,
                              "no free path from the ball's starting place to the top half of the board (it can "
                              "reach " +
                                  str(places) + " places), from",
                              kStartX, kStartY});
        coverball(out.back());
    }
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
        coverregion(out.back(), r);
    }
    if (walls.size() > (size_t)kMostPlaces)
        out.push_back(
            finding{kWarning, 2, member,
                    "and " + str((long long)(walls.size() - kMostPlaces)) + " more thin places like the one before"});
}
