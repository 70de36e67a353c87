// The board and object maps of a table, as start-up loading leaves them.
#include "tools/kit/board.h"

#include <algorithm>
#include <cstring>

#include "data/pcx.h"
#include "game/kelto.h"
#include "platform/modex.h"

namespace {

void readpage(std::vector<unsigned char>& out)
{
    out.resize(kBoardPixels);
    for (int y = 0; y < kBoardHeight; y++)
        x_get_row(0, y, VisiblePageOffs, &out[(size_t)y * kBoardWidth], kBoardWidth);
}

}  // namespace

boardmaps readboardmaps(const char* archive)
{
    boardmaps maps;
    x_set_mode(1, 320);
    maps.boarddrawn = draw_pcx(archive, "pboard0.pcx", (unsigned)VisiblePageOffs) == 1;
    readpage(maps.board);
    // Painted over the board, as the game does: what it does not cover keeps
    // the board's colours, and those become object codes.
    maps.objectsdrawn = draw_pcx(archive, "pobj0.pcx", (unsigned)VisiblePageOffs) == 1;
    readpage(maps.codes);
    return maps;
}

int probesat(int x, int y)
{
    // The window shows the place with the camera at the top or the bottom;
    // the probes add the two back together.
    cameray = (short)(y < kLowestCamera ? 0 : kLowestCamera);
    ballx = (float)x;
    bally = (float)(y - cameray);
    return (bumpedleft() ? kHitLeft : 0) | (bumpedright() ? kHitRight : 0) | (bumpeddown() ? kHitDown : 0) |
           (bumpedup() ? kHitUp : 0);
}

box boxof(const unsigned char* map, int value)
{
    static const unsigned char blank[kBoardWidth] = {};
    box b;
    b.left = kBoardWidth;
    for (int y = 0; y < kBoardHeight; y++) {
        const unsigned char* row = map + y * kBoardWidth;
        if (value < 0 ? std::memcmp(row, blank, kBoardWidth) == 0 : !std::memchr(row, value, kBoardWidth))
            continue;
        auto holds = [&](int x) { return value < 0 ? row[x] != 0 : row[x] == value; };
        int left = 0, right = kBoardWidth - 1;
        while (!holds(left))
            left++;
        while (!holds(right))
            right--;
        if (b.right < 0)
            b.top = y;
        b.bottom = y;
        b.left = std::min(b.left, left), b.right = std::max(b.right, right);
    }
    if (b.right < 0)
        b.left = 0;
    return b;
}

namespace {

// Probes the places whose 13 x 13 square meets the box of object codes b
// and holds a code: a place whose square holds none meets nothing. solid[]
// counts the codes above and left of each pixel of the box.
void probebox(const box& b, unsigned char* hits)
{
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1, across = w + 1;
    std::vector<int> solid((size_t)across * (h + 1), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            solid[(size_t)(y + 1) * across + x + 1] =
                solid[(size_t)y * across + x + 1] + solid[(size_t)(y + 1) * across + x] -
                solid[(size_t)y * across + x] + (objectdrop[(y + b.top) * kBoardWidth + x + b.left] != 0);
    auto clampto = [](int v, int most) { return std::max(0, std::min(v, most)); };
    // A square's columns within the box, the same for every row.
    const int xfrom = std::max(0, b.left - kBallSize + 1), xto = std::min(kPlaceWidth - 1, b.right);
    std::vector<int> x0s, x1s;
    for (int x = xfrom; x <= xto; x++)
        x0s.push_back(clampto(x - b.left, w)), x1s.push_back(clampto(x + kBallSize - b.left, w));
    for (int y = std::max(0, b.top - kBallSize + 1); y <= std::min(kPlaceHeight - 1, b.bottom); y++) {
        const int* over = solid.data() + (size_t)clampto(y - b.top, h) * across;
        const int* under = solid.data() + (size_t)clampto(y + kBallSize - b.top, h) * across;
        for (int x = xfrom; x <= xto; x++) {
            const int x0 = x0s[(size_t)(x - xfrom)], x1 = x1s[(size_t)(x - xfrom)];
            if (under[x1] - under[x0] - over[x1] + over[x0])
                hits[(size_t)y * kPlaceWidth + x] = (unsigned char)probesat(x, y);
        }
    }
}

}  // namespace

std::vector<unsigned char> probemap()
{
    const short camerawas = cameray;
    const float xwas = ballx, ywas = bally;
    std::vector<unsigned char> hits((size_t)kPlaceWidth * kPlaceHeight, 0);
    const box b = boxof(objectdrop);
    if (!b.empty())
        probebox(b, hits.data());
    cameray = camerawas, ballx = xwas, bally = ywas;
    return hits;
}

namespace {

// The region of start, labelled id: every pixel in() holds that touches it.
region grow(int start, int id, const std::function<bool(int)>& in, std::vector<int>& label)
{
    region r;
    r.x = r.left = r.right = start % kBoardWidth;
    r.y = r.top = r.bottom = start / kBoardWidth;
    label[start] = id;
    std::vector<int> stack(1, start);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % kBoardWidth, y = i / kBoardWidth;
        r.pixels++;
        r.left = std::min(r.left, x), r.right = std::max(r.right, x);
        r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int nx = x + dx, ny = y + dy, n = ny * kBoardWidth + nx;
                if (nx < 0 || nx >= kBoardWidth || ny < 0 || ny >= kBoardHeight || label[n] >= 0 || !in(n))
                    continue;
                label[n] = id;
                stack.push_back(n);
            }
    }
    return r;
}

}  // namespace

std::vector<region> findregions(const std::function<bool(int)>& in, std::vector<int>* label, box within)
{
    std::vector<region> regions;
    // Every label -1, copied whole rather than stored a pixel at a time.
    static const std::vector<int> none(kBoardPixels, -1);
    *label = none;
    for (int y = within.top; y <= within.bottom; y++)
        for (int x = within.left; x <= within.right; x++) {
            const int start = y * kBoardWidth + x;
            if ((*label)[start] < 0 && in(start))
                regions.push_back(grow(start, (int)regions.size(), in, *label));
        }
    return regions;
}
