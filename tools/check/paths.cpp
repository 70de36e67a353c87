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

// A row's run of free places, and whether the fill has reached it.
struct run {
    short y, left, right;
    bool reached;
};

// Each row's runs of free places, in order; rows[y] is row y's first. Only
// the rows from first to last can hold a hit.
void freeruns(const unsigned char* hit, int first, int last, std::vector<run>& runs, std::vector<int>& rows)
{
    static const unsigned char blank[kPlaceWidth] = {};
    for (int y = 0; y < kPlaceHeight; y++) {
        rows[(size_t)y] = (int)runs.size();
        const unsigned char* row = hit + at(0, y);
        if (y < first || y > last || std::memcmp(row, blank, kPlaceWidth) == 0) {
            runs.push_back(run{(short)y, 0, kPlaceWidth - 1, false});
            continue;
        }
        for (int x = 0; x < kPlaceWidth;) {
            while (x < kPlaceWidth && row[x])
                x++;
            const int left = x;
            while (x < kPlaceWidth && !row[x])
                x++;
            if (x > left)
                runs.push_back(run{(short)y, (short)left, (short)(x - 1), false});
        }
    }
    rows[kPlaceHeight] = (int)runs.size();
}

// The places a ball can roll to from the start, one pixel at a time through
// places the probes find free: filled a run of free places at a time, from
// each run to the runs it touches in the rows above and below. places
// counts them, tophalf says whether one lies in the board's top half. The
// hits come from the codes in solid. The map holds until the next call,
// which reuses its storage.
const std::vector<unsigned char>& reachable(const std::vector<unsigned char>& hits, const box& solid, long* places,
                                            bool* tophalf)
{
    std::vector<run> runs;
    std::vector<int> rows(kPlaceHeight + 1);
    // A place is hit only when its square meets a code.
    freeruns(hits.data(), solid.top - kBallSize + 1, solid.empty() ? -1 : solid.bottom, runs, rows);
    static std::vector<unsigned char> seen;
    seen.assign(hits.size(), 0);
    std::vector<int> todo;
    for (int r = rows[kStartY]; r < rows[kStartY + 1]; r++)
        if (runs[(size_t)r].left <= kStartX && kStartX <= runs[(size_t)r].right)
            runs[(size_t)r].reached = true, todo.push_back(r);
    *places = 0, *tophalf = false;
    while (!todo.empty()) {
        const run got = runs[(size_t)todo.back()];
        todo.pop_back();
        std::memset(seen.data() + at(got.left, got.y), 1, (size_t)(got.right - got.left + 1));
        *places += got.right - got.left + 1;
        *tophalf = *tophalf || got.y < kBoardHeight / 2;
        for (int ny = got.y - 1; ny <= got.y + 1; ny += 2) {
            if (ny < 0 || ny >= kPlaceHeight)
                continue;
            const auto first = std::lower_bound(runs.begin() + rows[(size_t)ny], runs.begin() + rows[(size_t)ny + 1],
                                                got.left, [](const run& r, int x) { return r.right < x; });
            for (auto r = first; r != runs.begin() + rows[(size_t)ny + 1] && r->left <= got.right; ++r)
                if (!r->reached)
                    r->reached = true, todo.push_back((int)(r - runs.begin()));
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

// The places a move over the solid box can start from, and one more on
// each side for the moves beside them: what the moves' maps need to cover.
struct window {
    int left, top, width, height;
    explicit window(const box& solid)
    {
        const int half = kBallSize / 2, reach = kFastStep + 1;
        left = std::max(0, solid.left - half - reach);
        top = std::max(0, solid.top - half - reach);
        width = std::min(kPlaceWidth - 1, solid.right - half + reach) - left + 1;
        height = std::min(kPlaceHeight - 1, solid.bottom - half + reach) - top + 1;
    }
    size_t size() const { return (size_t)width * height; }
    size_t of(int x, int y) const { return (size_t)(y - top) * width + x - left; }
};

// The reached places (listed once as window indices, marked in mark) from
// which a move of up to kFastStep in direction d passes over a solid
// centre: from no other can a move cross a wall, and a move from a place
// the ball never reaches is never made. A solid pixel behind another along
// d adds only the place one step before it; the rest are the one behind's.
std::vector<int> movesover(const std::vector<unsigned char>& codes, const box& solid, const window& w, const int* d,
                           const std::vector<unsigned char>& seen, std::vector<unsigned char>& mark)
{
    std::vector<int> places;
    const int half = kBallSize / 2;
    for (int cy = solid.top; cy <= solid.bottom; cy++)
        for (int cx = solid.left; cx <= solid.right; cx++) {
            if (!codes[(size_t)(cy * kBoardWidth + cx)])
                continue;
            const int bx = cx - d[0], by = cy - d[1];
            const bool behind =
                bx >= 0 && bx < kBoardWidth && by >= 0 && by < kBoardHeight && codes[(size_t)(by * kBoardWidth + bx)];
            for (int k = 1; k <= (behind ? 1 : kFastStep); k++) {
                const int x = cx - half - k * d[0], y = cy - half - k * d[1];
                if (x < 0 || x >= kPlaceWidth || y < 0 || y >= kPlaceHeight || mark[w.of(x, y)] || !seen[at(x, y)])
                    continue;
                mark[w.of(x, y)] = 1;
                places.push_back((int)w.of(x, y));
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
// shape passes its corner, not through it. Returns the box of the pixels
// marked. The moves' maps keep their storage from one table to the next,
// cleared where they were marked.
box crossings(const std::vector<unsigned char>& codes, const box& solid, const std::vector<unsigned char>& hits,
              const std::vector<unsigned char>& seen, std::vector<unsigned char>* thinnest)
{
    thinnest->assign(kBoardPixels, 0);
    box marked;
    if (solid.empty())
        return marked;
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const window w(solid);
    static std::vector<crossing> found;
    static std::vector<unsigned char> mark;
    if (found.size() < w.size())
        found.resize(w.size()), mark.resize(w.size(), 0);
    for (const auto& d : dirs) {
        const std::vector<int> places = movesover(codes, solid, w, d, seen, mark);
        for (int i : places)
            found[(size_t)i] = crossfrom(w.left + i % w.width, w.top + i / w.width, d, codes, hits);
        const int sx = d[1] ? 1 : 0, sy = d[0] ? 1 : 0;  // one pixel across the move
        const int beside = sy * w.width + sx;
        for (int i : places) {
            const int x = w.left + i % w.width, y = w.top + i / w.width;
            const crossing& c = found[(size_t)i];
            if (x < sx || x >= kPlaceWidth - sx || y < sy || y >= kPlaceHeight - sy || c.pixel < 0 ||
                found[(size_t)(i - beside)].pixel < 0 || found[(size_t)(i + beside)].pixel < 0)
                continue;
            unsigned char& t = (*thinnest)[(size_t)c.pixel];
            t = (unsigned char)(t ? std::min((int)t, c.solid) : c.solid);
            const int px = c.pixel % kBoardWidth, py = c.pixel / kBoardWidth;
            if (marked.empty())
                marked = box{px, py, px, py};
            marked.left = std::min(marked.left, px), marked.right = std::max(marked.right, px);
            marked.top = std::min(marked.top, py), marked.bottom = std::max(marked.bottom, py);
        }
        for (int i : places)
            found[(size_t)i] = crossing(), mark[(size_t)i] = 0;
    }
    return marked;
}

}  // namespace

void checkpaths(const boardmaps& maps, findings& out)
{
    std::memcpy(objectdrop, maps.codes.data(), sizeof objectdrop);
    // Only solid pixels are probed and crossed.
    const box& solid = maps.codebox;
    const std::vector<unsigned char>& hits = probemap(solid);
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
    long places = 0;
    bool tophalf = false;
    const std::vector<unsigned char>& seen = reachable(hits, solid, &places, &tophalf);
    if (!tophalf) {
        out.push_back(finding{kWarning, 0, member,
                              "no free path from the ball's starting place to the top half of the board (it can "
                              "reach " +
                                  str(places) + " places), from",
                              kStartX, kStartY});
        coverball(out.back());
    }
    static std::vector<unsigned char> thinnest;  // up to kFastStep
    const box thinbox = crossings(maps.codes, solid, hits, seen, &thinnest);
    if (thinbox.empty())
        return;
    static std::vector<int> label;
    const std::vector<region> walls = findregions([&](int i) { return thinnest[(size_t)i] > 0; }, &label, thinbox);
    for (size_t w = 0; w < walls.size() && w < (size_t)kMostPlaces; w++) {
        const region& r = walls[w];
        int thin = kFastStep;
        for (int y = r.top; y <= r.bottom; y++)
            for (int x = r.left; x <= r.right; x++) {
                const int i = y * kBoardWidth + x;
                if (label[(size_t)i] == (int)w)
                    thin = std::min(thin, (int)thinnest[(size_t)i]);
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
