// The heatmap: a picture in which the balls' paths glow over a dimmed board.
#include "tools/playtest/heatmap.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "base/atomicfile.h"
#include "game/kelto.h"
#include "platform/framestore.h"
#include "data/png.h"
#include "tools/playtest/font.h"

namespace {

constexpr int kWidth = kBoardWidth * kHeatScale, kHeight = kBoardHeight * kHeatScale;

struct rgb {
    double r, g, b;
};

// A perceptual ramp from deep purple through red and orange to pale yellow,
// even in lightness, so that the eye reads more as brighter.
rgb ramp(double t)
{
    static const rgb stops[] = {{40, 11, 84},   {101, 21, 110}, {159, 42, 99},  {212, 72, 66},
                                {245, 125, 21}, {250, 193, 39}, {252, 255, 164}};
    const int n = (int)(sizeof stops / sizeof stops[0]) - 1;
    t = std::min(1.0, std::max(0.0, t)) * n;
    const int i = std::min(n - 1, (int)t);
    const double f = t - i;
    return {stops[i].r + (stops[i + 1].r - stops[i].r) * f, stops[i].g + (stops[i + 1].g - stops[i].g) * f,
            stops[i].b + (stops[i + 1].b - stops[i].b) * f};
}

const rgb kRest{80, 230, 255};  // balls at rest outside the lane
const rgb kStillMoving{170, 255, 120};
const rgb kTunnel{255, 60, 220};  // crossings of a wall
const rgb kText{235, 235, 240};
const rgb kBumper{255, 255, 255};

// A rectangle of the picture, x0 and y0 in it, x1 and y1 just past it.
struct area {
    int x0, y0, x1, y1;
    bool meets(const area& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct canvas {
    std::vector<unsigned char> px = std::vector<unsigned char>((size_t)kWidth * kHeight * 3);
    void put(int x, int y, rgb c, double alpha = 1)
    {
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
            return;
        unsigned char* p = &px[((size_t)y * kWidth + x) * 3];
        p[0] = (unsigned char)std::lround(p[0] + (c.r - p[0]) * alpha);
        p[1] = (unsigned char)std::lround(p[1] + (c.g - p[1]) * alpha);
        p[2] = (unsigned char)std::lround(p[2] + (c.b - p[2]) * alpha);
    }
    void box(int x, int y, int w, int h, rgb c, double alpha = 1)
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                put(i, j, c, alpha);
    }
    // Text at twice the font's size, with a dark shadow so that it reads on
    // anything; returns the x after it.
    int text(int x, int y, const std::string& s, rgb c = kText)
    {
        for (char ch : s) {
            const unsigned char* rows = glyph(ch);
            for (int pass = 0; pass < 2; pass++)
                for (int r = 0; r < 7; r++)
                    for (int k = 0; k < 5; k++)
                        if (rows[r] & (0x10 >> k))
                            box(x + 2 * k + (pass ? 0 : 1), y + 2 * r + (pass ? 0 : 1), 2, 2, pass ? c : rgb{0, 0, 0});
            x += 12;
        }
        return x;
    }
    // An outline three pixels wide with a dark edge either side.
    void frame(const area& a, rgb c)
    {
        for (int k = 0; k < 5; k++) {
            const rgb ink = k == 0 || k == 4 ? rgb{0, 0, 0} : c;
            const double alpha = k == 0 || k == 4 ? 0.6 : 1;
            const int x0 = a.x0 - 1 + k, y0 = a.y0 - 1 + k, x1 = a.x1 + 1 - k, y1 = a.y1 + 1 - k;
            box(x0, y0, x1 - x0, 1, ink, alpha), box(x0, y1 - 1, x1 - x0, 1, ink, alpha);
            box(x0, y0 + 1, 1, y1 - y0 - 2, ink, alpha), box(x1 - 1, y0 + 1, 1, y1 - y0 - 2, ink, alpha);
        }
    }
    void cross(int cx, int cy, int arm, rgb c)
    {
        for (int pass = 0; pass < 2; pass++)
            for (int t = -arm; t <= arm; t++)
                for (int w = -2 + pass; w <= 2 - pass; w++) {
                    const rgb ink = pass ? c : rgb{0, 0, 0};
                    put(cx + t + w, cy + t, ink);
                    put(cx + t + w, cy - t, ink);
                }
    }
};

// The board as the game shows it: its tiles, in its palette.
rgb boardcolour(int x, int y)
{
    const unsigned char* tile = backdrop + kTileBytes * (size_t)(kTileColumns * (y / kTileSize) + x / kTileSize);
    const int c = x % kTileSize, r = y % kTileSize;
    const unsigned char v = tile[2 + (c % 4) * 400 + r * 10 + c / 4];
    return {(double)fs_expand6(pal[3 * v] & 63), (double)fs_expand6(pal[3 * v + 1] & 63),
            (double)fs_expand6(pal[3 * v + 2] & 63)};
}

// A little of each pixel's count spread to its neighbours, so that the
// paths, one pixel wide, read as trails.
std::vector<double> glow(const std::vector<uint32_t>& heat)
{
    std::vector<double> g(heat.size(), 0);
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++) {
            const double v = heat[(size_t)(y * kBoardWidth + x)];
            if (v == 0)
                continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < kBoardWidth && ny >= 0 && ny < kBoardHeight)
                        g[(size_t)(ny * kBoardWidth + nx)] += v * (dx || dy ? 0.15 : 1.0);
                }
        }
    return g;
}

void drawboard(canvas& cv, const std::vector<double>& heat, double top)
{
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++) {
            const rgb b = boardcolour(x, y);
            const double grey = 0.3 * b.r + 0.59 * b.g + 0.11 * b.b;
            rgb c{(0.5 * b.r + 0.5 * grey) * 0.32, (0.5 * b.g + 0.5 * grey) * 0.32, (0.5 * b.b + 0.5 * grey) * 0.32};
            const double h = heat[(size_t)(y * kBoardWidth + x)];
            if (h > 0.05) {
                // Logarithmic, then eased so that the paths most balls take
                // stand out of the many taken once.
                const double t = std::pow(std::min(1.0, std::log1p(h) / std::log1p(top)), 1.7);
                const rgb hot = ramp(t);
                const double a = std::min(1.0, 0.55 + 0.45 * t);
                c = {c.r + (hot.r - c.r) * a, c.g + (hot.g - c.g) * a, c.b + (hot.b - c.b) * a};
            }
            cv.box(x * kHeatScale, y * kHeatScale, kHeatScale, kHeatScale, c);
        }
}

// Where the counts go: beside their mark, in the first spot that covers no
// other count, no mark's outline and not the legend.
struct labels {
    std::vector<area> taken;
    struct label {
        int x, y;
        std::string text;
        rgb colour;
    };
    std::vector<label> all;
    static area of(int x, int y, const std::string& s) { return {x - 1, y - 1, x + 12 * (int)s.size() + 2, y + 16}; }
    bool free(const area& a) const
    {
        return a.x0 >= 0 && a.y0 >= 0 && a.x1 <= kWidth && a.y1 <= kHeight &&
               std::none_of(taken.begin(), taken.end(), [&](const area& t) { return t.meets(a); });
    }
    // Right of the mark, left, above, below, then its corners, farther and
    // farther out; when nothing is free, right of it after all.
    void add(const area& mark, const std::string& s, rgb c)
    {
        const int w = 12 * (int)s.size(), h = 14, cx = (mark.x0 + mark.x1) / 2, cy = (mark.y0 + mark.y1) / 2;
        label at{mark.x1 + 4, cy - h / 2, s, c};
        for (int d = 4; d < 200 && !free(of(at.x, at.y, s)); d += 16) {
            const int spots[8][2] = {{mark.x1 + d, cy - h / 2},      {mark.x0 - d - w, cy - h / 2},
                                     {cx - w / 2, mark.y0 - d - h},  {cx - w / 2, mark.y1 + d},
                                     {mark.x1 + d, mark.y0 - d - h}, {mark.x0 - d - w, mark.y0 - d - h},
                                     {mark.x1 + d, mark.y1 + d},     {mark.x0 - d - w, mark.y1 + d}};
            const auto spot =
                std::find_if(std::begin(spots), std::end(spots), [&](const int* p) { return free(of(p[0], p[1], s)); });
            if (spot != std::end(spots))
                at.x = (*spot)[0], at.y = (*spot)[1];
        }
        taken.push_back(of(at.x, at.y, s));
        all.push_back(at);
    }
};

// The outline's four sides, for the counts to keep off.
void keepoff(labels& l, const area& a)
{
    l.taken.push_back({a.x0 - 1, a.y0 - 1, a.x1 + 1, a.y0 + 4});
    l.taken.push_back({a.x0 - 1, a.y1 - 4, a.x1 + 1, a.y1 + 1});
    l.taken.push_back({a.x0 - 1, a.y0 - 1, a.x0 + 4, a.y1 + 1});
    l.taken.push_back({a.x1 - 4, a.y0 - 1, a.x1 + 1, a.y1 + 1});
}

// A place's mark: the squares its balls covered, with a margin of its own
// for each kind, so that marks of two kinds at one place both show.
area around(const placecount& p, int margin)
{
    return {(p.left - margin) * kHeatScale, (p.top - margin) * kHeatScale, (p.right + kBallSize + margin) * kHeatScale,
            (p.bottom + kBallSize + margin) * kHeatScale};
}

constexpr int kMarked = 10;  // places marked of each kind, the largest

void drawmarks(canvas& cv, const playtestreport& r, const area& legend)
{
    labels l;
    l.taken.push_back(legend);
    // Each bumper's hits, on the bumper.
    for (const bumperhits& b : r.bumpers) {
        const std::string n = std::to_string(b.hits);
        const int x = b.x * kHeatScale + 1 - 6 * (int)n.size(), y = b.y * kHeatScale - 6;
        l.taken.push_back(labels::of(x, y, n));
        l.all.push_back(labels::label{x, y, n, kBumper});
    }
    std::vector<std::pair<area, const placecount*>> rests, moves, crosses;
    for (size_t i = 0; i < r.stuck.size() && i < kMarked; i++)
        rests.push_back({around(r.stuck[i], 1), &r.stuck[i]});
    for (size_t i = 0; i < r.moving.size() && i < kMarked; i++)
        moves.push_back({around(r.moving[i], 4), &r.moving[i]});
    const int half = kBallSize / 2;
    for (size_t i = 0; i < r.tunnels.size() && i < kMarked; i++) {
        const int cx = (r.tunnels[i].x + half) * kHeatScale + 1, cy = (r.tunnels[i].y + half) * kHeatScale + 1;
        crosses.push_back({area{cx - 13, cy - 11, cx + 14, cy + 12}, &r.tunnels[i]});
    }
    for (const auto* marks : {&rests, &moves, &crosses})
        for (const auto& m : *marks)
            marks == &crosses ? l.taken.push_back(m.first) : keepoff(l, m.first);
    for (const auto& m : rests)
        cv.frame(m.first, kRest);
    for (const auto& m : moves)
        cv.frame(m.first, kStillMoving);
    for (const auto& m : crosses)
        cv.cross((m.first.x0 + m.first.x1) / 2, (m.first.y0 + m.first.y1) / 2, 10, kTunnel);
    for (const auto* marks : {&rests, &moves, &crosses})
        for (const auto& m : *marks)
            l.add(m.first, std::to_string(m.second->count),
                  marks == &rests   ? kRest
                  : marks == &moves ? kStillMoving
                                    : kTunnel);
    for (const labels::label& t : l.all)
        cv.text(t.x, t.y, t.text, t.colour);
}

constexpr int kLegendWidth = 372, kLegendHeight = 176;

// The legend goes in the corner the balls visit least.
area legendcorner(const std::vector<double>& heat)
{
    const int w = kLegendWidth, h = kLegendHeight;
    const int corners[4][2] = {{8, 8}, {kWidth - w - 8, 8}, {8, kHeight - h - 8}, {kWidth - w - 8, kHeight - h - 8}};
    int best = 0;
    double least = -1;
    for (int k = 0; k < 4; k++) {
        double sum = 0;
        for (int y = corners[k][1] / kHeatScale; y < (corners[k][1] + h) / kHeatScale; y++)
            for (int x = corners[k][0] / kHeatScale; x < (corners[k][0] + w) / kHeatScale; x++)
                sum += std::log1p(heat[(size_t)(y * kBoardWidth + x)]);
        if (least < 0 || sum < least)
            least = sum, best = k;
    }
    return {corners[best][0], corners[best][1], corners[best][0] + w, corners[best][1] + h};
}

void drawlegend(canvas& cv, const area& at, double top, const playtestreport& r)
{
    const int x = at.x0, y = at.y0, w = kLegendWidth;
    cv.box(x, y, w, kLegendHeight, {8, 8, 14}, 0.82);
    const long n = r.plan.launches;
    char share[16];
    std::snprintf(share, sizeof share, "%.1f%%", n ? 100.0 * (double)r.returned / (double)n : 0.0);
    cv.text(x + 10, y + 10, std::to_string(n) + " LAUNCHES, " + share + " BACK");
    cv.text(x + 10, y + 34, "BALL PASSES OVER A SPOT");
    for (int i = 0; i < w - 20; i++)
        cv.box(x + 10 + i, y + 54, 1, 14, ramp((double)i / (w - 21)));
    cv.text(x + 10, y + 72, "1");
    const std::string most = std::to_string((long)std::lround(top));
    cv.text(x + w - 10 - 12 * (int)most.size(), y + 72, most);
    const std::string mid = std::to_string((long)std::lround(std::sqrt(top)));
    cv.text(x + w / 2 - 6 * (int)mid.size(), y + 72, mid);
    cv.frame({x + 12, y + 96, x + 33, y + 117}, kRest);
    cv.text(x + 42, y + 99, "AT REST OUTSIDE THE LANE");
    cv.cross(x + 22, y + 132, 8, kTunnel);
    cv.text(x + 42, y + 125, "THROUGH A WALL");
    cv.frame({x + 12, y + 148, x + 33, y + 169}, kStillMoving);
    cv.text(x + 42, y + 151, "STILL MOVING AT THE END");
}

}  // namespace

bool writeheatmap(const char* path, const tally& seen, const playtestreport& report, std::string* why)
{
    const std::vector<double> heat = glow(seen.heat);
    // The brightest end of the ramp is where the busiest of the paths are,
    // not the lane where every ball rests: the top thousandth saturates.
    std::vector<double> lit;
    for (double v : heat)
        if (v > 0.05)
            lit.push_back(v);
    double top = 1;
    if (!lit.empty()) {
        const size_t k = lit.size() - 1 - (lit.size() - 1) / 1000;
        std::nth_element(lit.begin(), lit.begin() + (long)k, lit.end());
        top = std::max(1.0, lit[k]);
    }
    canvas cv;
    drawboard(cv, heat, top);
    const area legend = legendcorner(heat);
    drawmarks(cv, report, legend);
    drawlegend(cv, legend, top, report);
    if (!write_png_rgb(path, kWidth, kHeight, cv.px.data())) {
        *why = std::string("cannot write ") + path + ": " + write_failure(errno);
        return false;
    }
    return true;
}
