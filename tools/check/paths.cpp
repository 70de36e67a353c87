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
// places the probes find free: filled a row's run of free places at a time.
std::vector<unsigned char> reachable(const std::vector<unsigned char>& hits)
{
    const unsigned char* hit = hits.data();
    std::vector<unsigned char> seen(hits.size(), 0);
    unsigned char* been = seen.data();
    auto open = [&](int x, int y) { return !hit[at(x, y)] && !been[at(x, y)]; };
    std::vector<int> todo{(int)at(kStartX, kStartY)};
    while (!todo.empty()) {
        const int x0 = todo.back() % kPlaceWidth, y = todo.back() / kPlaceWidth;
        todo.pop_back();
        if (!open(x0, y))
            continue;
        int left = x0, right = x0;
        while (left > 0 && open(left - 1, y))
            left--;
        while (right < kPlaceWidth - 1 && open(right + 1, y))
            right++;
        std::memset(been + at(left, y), 1, (size_t)(right - left + 1));
        // One seed for each run of open places in the rows above and below.
        for (int ny = y - 1; ny <= y + 1; ny += 2) {
            if (ny < 0 || ny >= kPlaceHeight)
                continue;
            for (int x = left; x <= right; x++)
                if (open(x, ny) && (x == left || !open(x - 1, ny)))
                    todo.push_back((int)at(x, ny));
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

// The places (listed once, marked in mark) from which a move of up to
// kFastStep in direction d passes over a solid centre: from no other can a
// move cross a wall. A solid pixel behind another along d adds only the
// place one step before it; the rest are the one behind's.
std::vector<int> movesover(const std::vector<unsigned char>& codes, const int* d, std::vector<unsigned char>& mark)
{
    std::vector<int> places;
    const int half = kBallSize / 2;
    for (int i = 0; i < kBoardPixels; i++) {
        if (!codes[(size_t)i])
            continue;
        const int cx = i % kBoardWidth, cy = i / kBoardWidth;
        const int bx = cx - d[0], by = cy - d[1];
        const bool behind =
            bx >= 0 && bx < kBoardWidth && by >= 0 && by < kBoardHeight && codes[(size_t)(by * kBoardWidth + bx)];
        for (int k = 1; k <= (behind ? 1 : kFastStep); k++) {
            const int x = cx - half - k * d[0], y = cy - half - k * d[1];
            if (x < 0 || x >= kPlaceWidth || y < 0 || y >= kPlaceHeight || mark[at(x, y)])
                continue;
            mark[at(x, y)] = 1;
            places.push_back((int)at(x, y));
        }
    }
    return places;
}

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
    std::vector<unsigned char> mark(hits.size(), 0);
    for (const auto& d : dirs) {
        const std::vector<int> places = movesover(codes, d, mark);
        for (int p : places)
            found[(size_t)p] =
                seen[(size_t)p] ? crossfrom(p % kPlaceWidth, p / kPlaceWidth, d, codes, hits) : crossing();
        const int sx = d[1] ? 1 : 0, sy = d[0] ? 1 : 0;  // one pixel across the move
        const int beside = sy * kPlaceWidth + sx;
        for (int p : places) {
            const int x = p % kPlaceWidth, y = p / kPlaceWidth;
            const crossing& c = found[(size_t)p];
            if (x < sx || x >= kPlaceWidth - sx || y < sy || y >= kPlaceHeight - sy || c.pixel < 0 ||
                found[(size_t)(p - beside)].pixel < 0 || found[(size_t)(p + beside)].pixel < 0)
                continue;
            int& t = (*thinnest)[(size_t)c.pixel];
            t = t ? std::min(t, c.solid) : c.solid;
        }
        for (int p : places)
            found[(size_t)p] = crossing(), mark[(size_t)p] = 0;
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
    const std::vector<unsigned char> seen = reachable(hits);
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
