// Painting the board picture over the layout. Every pixel keeps the kind the
// layout gave it: walls are painted as steel, bumper-coded parts as rubber and
// plastic, free space as playfield, so the board shows exactly what the ball
// collides with.
#include "tools/table/layout.h"
#include "tools/table/paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const unsigned char* gcodes;
const unsigned char* gparts;
unsigned char* gboard;
std::vector<float> depth;  // solid pixels: distance to free space; free: 0
std::vector<float> inset;  // steel pixels: distance to anything but steel

const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A value 0-1 as an entry of a ramp, ordered-dithered between neighbours.
int shade(int first, int n, float v, int x, int y)
{
    float f = std::clamp(v, 0.f, 1.f) * (float)(n - 1) + ((float)kBayer[y & 3][x & 3] + 0.5f) / 16 - 0.5f;
    return first + std::clamp((int)std::lround(f), 0, n - 1);
}

bool solid(int x, int y)
{
    if (x < 0 || y < 0 || x >= kBoardWidth || y >= kBoardHeight)
        return true;
    return gcodes[y * kBoardWidth + x] != kFree;
}

// Two-pass chamfer distance from every pixel with edge 0 to the nearest one
// with edge 1, capped: only the bevel and trim near an edge need it.
void chamfer(std::vector<float>& map, const std::vector<bool>& edge)
{
    constexpr float cap = 12, diag = 1.414f;
    map.assign(kBoardPixels, 0);
    for (int i = 0; i < kBoardPixels; i++)
        map[i] = edge[i] ? 0 : cap;
    auto at = [&map](int x, int y) {
        return (x < 0 || y < 0 || x >= kBoardWidth || y >= kBoardHeight) ? cap : map[y * kBoardWidth + x];
    };
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++) {
            float& d = map[y * kBoardWidth + x];
            d = std::min({d, at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + diag, at(x + 1, y - 1) + diag});
        }
    for (int y = kBoardHeight - 1; y >= 0; y--)
        for (int x = kBoardWidth - 1; x >= 0; x--) {
            float& d = map[y * kBoardWidth + x];
            d = std::min({d, at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + diag, at(x - 1, y + 1) + diag});
        }
}

// depth: how far inside a solid part from free space, for the bevels;
// inset: how far inside the steel from anything else, for its trim.
void measuredepth()
{
    std::vector<bool> edge(kBoardPixels);
    for (int i = 0; i < kBoardPixels; i++)
        edge[i] = gcodes[i] == kFree;
    chamfer(depth, edge);
    for (int i = 0; i < kBoardPixels; i++)
        edge[i] = gparts[i] != PartWall;
    chamfer(inset, edge);
}

// How much a solid surface faces the light in the upper left: the slope of
// its depth, positive where free space lies up and to the left.
float facing(int x, int y)
{
    auto at = [](int px, int py) {
        px = std::clamp(px, 0, kBoardWidth - 1), py = std::clamp(py, 0, kBoardHeight - 1);
        return std::min(depth[py * kBoardWidth + px], 4.f);
    };
    float gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
    return (gx + gy) * 0.35f;
}

// Chrome-edged rails round dark brushed panels with a gold pinstripe inset.
void paintsteel(int x, int y)
{
    float d = depth[y * kBoardWidth + x], in = inset[y * kBoardWidth + x];
    int at = y * kBoardWidth + x;
    if (in >= 6.5f && in < 7.5f) {
        gboard[at] = (unsigned char)shade(kGoldRamp, kRampSize, 0.55f + facing(x, y), x, y);
        return;
    }
    float v = d < 4 ? 0.45f + 1.2f * facing(x, y) : 0.16f + 0.03f * (float)((x * 7 + (y >> 2) * 13) % 5) / 4;
    if (in >= 10 && in < 11.5f && (x / 2 + y / 2) % 14 == 0)
        v = 0.75f;  // rivets along the inside of the pinstripe
    if (d < 1.5f)
        v += 0.2f;  // a bright lip along every edge
    gboard[at] = (unsigned char)shade(kSteelRamp, kRampSize, v, x, y);
}

// Rubber faces (which flash) along the free side, red plastic behind them.
void paintkicker(int x, int y)
{
    float d = depth[y * kBoardWidth + x];
    if (d < 3.5f) {
        gboard[y * kBoardWidth + x] = kRubber;
        return;
    }
    float v = d < 5 ? 0.9f : 0.45f + facing(x, y) + 0.08f * (float)(((x + y) / 6) & 1);
    gboard[y * kBoardWidth + x] = (unsigned char)shade(kPlasticRamp, kRampSize, v, x, y);
}

void paintbumper(int x, int y, const Bumper& b)
{
    float dx = (float)x + 0.5f - b.x, dy = (float)y + 0.5f - b.y;
    float d = std::sqrt(dx * dx + dy * dy);
    float lit = (-dx - dy) / (d + 0.01f);  // -1.4 .. 1.4, upper left bright
    int at = y * kBoardWidth + x;
    if (d > b.r)  // an octagon's corners outside its disc: dark, so that it looks round
        gboard[at] = (unsigned char)shade(kRimRamp, kRampSize, 0.05f, x, y);
    else if (d > b.r - 2.5f)
        gboard[at] = (unsigned char)shade(kRimRamp, kRampSize, 0.5f + 0.35f * lit, x, y);
    else if (d > b.r - 5.5f && d < b.r - 3.5f && lit > 0.9f)
        gboard[at] = (unsigned char)shade(kLightRamp, kRampSize, 0.6f + 0.3f * (lit - 0.9f), x, y);
    else if (d < 2.5f)
        gboard[at] = (unsigned char)shade(kLightRamp, kRampSize, 0.9f, x, y);
    else if (d > b.r - 3.5f && d < b.r - 2.5f)
        gboard[at] = (unsigned char)shade(kRimRamp, kRampSize, 0.15f, x, y);
    else
        gboard[at] = kRubber;
}

// Night-blue playfield, lit from a lamp over the bumpers, with the walls'
// shadows falling down and to the right.
void paintfree(int x, int y)
{
    float fx = ((float)x - 160) / 200, fy = ((float)y - 150) / 300;
    float v = 0.62f - 0.55f * std::sqrt(fx * fx + fy * fy) - 0.15f * (float)y / kBoardHeight;
    if (solid(x - 3, y - 4) || solid(x - 2, y - 2))
        v *= 0.45f;
    else if ((x * 73 + y * 151 + (x * y) % 7) % 211 == 0)
        v += 0.3f;  // a scatter of glints in the paint
    gboard[y * kBoardWidth + x] = (unsigned char)shade(kPlayRamp, kRampSize, v, x, y);
}

}  // namespace

void paintboard(const unsigned char* codes, const unsigned char* parts, unsigned char* board)
{
    gcodes = codes, gparts = parts, gboard = board;
    measuredepth();
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++) {
            unsigned char part = parts[y * kBoardWidth + x];
            if (part == PartFree)
                paintfree(x, y);
            else if (part == PartWall)
                paintsteel(x, y);
            else if (part >= PartBumper0)
                paintbumper(x, y, kBumpers[part - PartBumper0]);
            else
                paintkicker(x, y);
        }
    paintdecals(board, codes);
}
