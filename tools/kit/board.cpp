// The board and object maps of a table, as start-up loading leaves them.
#include "tools/kit/board.h"

#include <algorithm>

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

std::vector<unsigned char> probemap()
{
    const short camerawas = cameray;
    const float xwas = ballx, ywas = bally;
    // Every probe samples within the ball's 13 x 13 square: a place whose
    // square holds no object code meets nothing, and only the others are
    // probed. solid[] counts the object codes above and left of each pixel.
    const int across = kBoardWidth + 1;
    std::vector<int> solid((size_t)across * (kBoardHeight + 1), 0);
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++)
            solid[(size_t)(y + 1) * across + x + 1] =
                solid[(size_t)y * across + x + 1] + solid[(size_t)(y + 1) * across + x] -
                solid[(size_t)y * across + x] + (objectdrop[y * kBoardWidth + x] != 0);
    std::vector<unsigned char> hits((size_t)kPlaceWidth * kPlaceHeight, 0);
    for (int y = 0; y < kPlaceHeight; y++)
        for (int x = 0; x < kPlaceWidth; x++) {
            const size_t top = (size_t)y * across, bottom = (size_t)(y + kBallSize) * across;
            if (solid[bottom + x + kBallSize] - solid[bottom + x] - solid[top + x + kBallSize] + solid[top + x])
                hits[(size_t)y * kPlaceWidth + x] = (unsigned char)probesat(x, y);
        }
    cameray = camerawas, ballx = xwas, bally = ywas;
    return hits;
}

std::vector<region> findregions(const std::function<bool(int)>& in, std::vector<int>* label)
{
    std::vector<region> regions;
    label->assign(kBoardPixels, -1);
    std::vector<int> stack;
    for (int start = 0; start < kBoardPixels; start++) {
        if ((*label)[start] >= 0 || !in(start))
            continue;
        const int id = (int)regions.size();
        region r;
        r.x = r.left = r.right = start % kBoardWidth;
        r.y = r.top = r.bottom = start / kBoardWidth;
        (*label)[start] = id;
        stack.assign(1, start);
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
                    if (nx < 0 || nx >= kBoardWidth || ny < 0 || ny >= kBoardHeight || (*label)[n] >= 0 || !in(n))
                        continue;
                    (*label)[n] = id;
                    stack.push_back(n);
                }
        }
        regions.push_back(r);
    }
    return regions;
}
