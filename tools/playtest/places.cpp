// Places as connected cells of a fixed grid: the cell of a sample is fixed
// by its position, so more launches only add to a place or join two, and
// never move one.
#include "tools/playtest/places.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <numeric>

#include "game/kelto.h"
#include "tools/kit/board.h"

namespace {

// Merges samples into places with a union-find over pixels. bypixel first sums the samples that
// share a pixel; from then on an index into that list names a pixel in joincells, joinfloors and
// sets alike. gatherplaces reads the roots only after all joining is done, since a join can change
// them, and builds one placecount per root.
struct pixel {
    int x, y;
    long count, launch;
};

struct sets {
    std::vector<size_t> up;
    explicit sets(size_t n) : up(n) { std::iota(up.begin(), up.end(), size_t{0}); }
    size_t root(size_t i)
    {
        // Halves the path while climbing: with 3 -> 2 -> 1 -> 0, root(3) hangs 3 on 1, goes on to
        // 1 and ends at 0.
        while (up[i] != i)
            i = up[i] = up[up[i]];
        return i;
    }
    void join(size_t a, size_t b)
    {
        a = root(a), b = root(b);
        // The smaller index becomes the root, so a set's root is its first pixel in reading order,
        // whatever the order of the joins.
        if (a != b)
            up[std::max(a, b)] = std::min(a, b);
    }
};

// The samples summed by pixel, in reading order.
std::vector<pixel> bypixel(const std::vector<sample>& samples)
{
    std::map<long, pixel> at;
    for (const sample& s : samples) {
        // emplace leaves an existing entry alone, so repeated samples add to one pixel. Its launch
        // becomes the lowest number seen: 7, -1 and 3 give 3.
        auto it = at.emplace((long)s.y * kBoardWidth + s.x, pixel{s.x, s.y, 0, -1}).first;
        it->second.count += s.count;
        if (s.launch >= 0 && (it->second.launch < 0 || s.launch < it->second.launch))
            it->second.launch = s.launch;
    }
    std::vector<pixel> out;
    for (const auto& kv : at)
        out.push_back(kv.second);
    return out;
}

void joincells(const std::vector<pixel>& px, sets& s)
{
    std::map<std::pair<int, int>, size_t> cells;  // a cell's first pixel
    for (size_t i = 0; i < px.size(); i++) {
        auto it = cells.emplace(std::make_pair(px[i].y / kCell, px[i].x / kCell), i).first;
        s.join(it->second, i);
    }
    // Joins carry over: x = 3 and x = 8 lie in columns 0 and 2, which do not touch, but a pixel at
    // x = 5 in the same row links them.
    for (const auto& kv : cells)
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                auto n = cells.find(std::make_pair(kv.first.first + dy, kv.first.second + dx));
                if (n != cells.end())
                    s.join(kv.second, n->second);
            }
}

// Rows y and y + 1 in order along the row: neighbours with nothing for
// the side probes between them are on one floor.
void joinfloors(const std::vector<pixel>& px, sets& s)
{
    // Both end columns are tested as well, and a position out of range counts as blocked before
    // any probe is made.
    auto open = [](int a, int b, int y) {
        for (int x = std::min(a, b); x <= std::max(a, b); x++)
            if (x < 0 || x >= kPlaceWidth || y < 0 || y >= kPlaceHeight || (probesat(x, y) & kHitSides))
                return false;
        return true;
    };
    // Saved here and put back at the end, so that probing leaves the game's ball and camera as
    // they were.
    const short camerawas = cameray;
    const float xwas = ballx, ywas = bally;
    std::map<int, std::vector<size_t>> rows;
    for (size_t i = 0; i < px.size(); i++)
        rows[px[i].y].push_back(i);
    for (const auto& row : rows) {
        std::vector<size_t> both = row.second;
        auto next = rows.find(row.first + 1);
        if (next != rows.end())
            both.insert(both.end(), next->second.begin(), next->second.end());
        std::stable_sort(both.begin(), both.end(), [&](size_t a, size_t b) { return px[a].x < px[b].x; });
        // Only neighbours along the row need testing: if 10 to 20 and 20 to 30 are open, all three
        // end up in one set. The row probed is that of the left pixel.
        for (size_t k = 1; k < both.size(); k++)
            if (open(px[both[k - 1]].x, px[both[k]].x, px[both[k - 1]].y))
                s.join(both[k - 1], both[k]);
    }
    cameray = camerawas, ballx = xwas, bally = ywas;
}

}  // namespace

std::vector<placecount> gatherplaces(const std::vector<sample>& samples, bool floors)
{
    const std::vector<pixel> px = bypixel(samples);
    sets s(px.size());
    joincells(px, s);
    if (floors)
        joinfloors(px, s);
    std::map<size_t, placecount> byroot;
    std::map<size_t, size_t> busiest;  // the first of its pixels with the most
    for (size_t i = 0; i < px.size(); i++) {
        const pixel& p = px[i];
        const size_t r = s.root(i);
        auto [it, fresh] = byroot.emplace(r, placecount{p.x, p.y, 0, p.x, p.x, p.y, p.y, -1, 0, ""});
        placecount& g = it->second;
        g.count += p.count;
        g.left = std::min(g.left, p.x), g.right = std::max(g.right, p.x);
        g.top = std::min(g.top, p.y), g.bottom = std::max(g.bottom, p.y);
        // The place moves to the pixel of its lowest launch: launch 12 at (40, 50) and launch 5 at
        // (42, 50) give (42, 50).
        if (p.launch >= 0 && (g.launch < 0 || p.launch < g.launch))
            g.launch = p.launch, g.x = p.x, g.y = p.y;
        // fresh is tested first because busiest has no entry for a new root yet. On equal counts
        // the earlier pixel stays.
        if (fresh || p.count > px[busiest[r]].count)
            busiest[r] = i;
    }
    for (auto& kv : byroot)
        if (kv.second.launch < 0)
            kv.second.x = px[busiest[kv.first]].x, kv.second.y = px[busiest[kv.first]].y;
    std::vector<placecount> places;
    for (const auto& kv : byroot)
        places.push_back(kv.second);
    // Stable, so places with equal counts stay in the reading order of their first pixels.
    std::stable_sort(places.begin(), places.end(),
                     [](const placecount& a, const placecount& b) { return a.count > b.count; });
    return places;
}
