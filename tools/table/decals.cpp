// Printing on the playfield: insert lights, arrows up the launch lane and the
// table's name. Decals go only on free space, so they never change what the
// ball collides with.
#include "tools/table/layout.h"
#include "tools/table/paint.h"

#include <cmath>

namespace {

unsigned char* gboard;
const unsigned char* gcodes;

void dot(int x, int y, int colour)
{
    if (x >= 0 && y >= 0 && x < kBoardWidth && y < kBoardHeight && gcodes[y * kBoardWidth + x] == kFree)
        gboard[y * kBoardWidth + x] = (unsigned char)colour;
}

// A round insert light: a glowing lens with a bright centre.
void insert(float cx, float cy, float r)
{
    for (int y = (int)(cy - r); y <= (int)(cy + r); y++)
        for (int x = (int)(cx - r); x <= (int)(cx + r); x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy) / r;
            if (d <= 1)
                dot(x, y, kInsertRamp + (int)std::lround((1 - d) * 20 + (d > 0.8f ? -4 : 4)));
        }
}

// An arrow pointing right, for the return under the right slingshot.
void rightarrow(int left, int cy, int w, int colour)
{
    for (int i = 0; i < w; i++)
        for (int y = cy - (w - i) / 2; y <= cy + (w - i) / 2; y++)
            dot(left + i, y, colour);
}

// An arrow pointing up, w wide, for the launch lane.
void arrow(int cx, int top, int w, int colour)
{
    for (int i = 0; i < w; i++) {
        int half = i / 2;
        for (int x = cx - half; x <= cx + half; x++)
            dot(x, top + i, colour + (x == cx - half || x == cx + half ? -6 : 0));
    }
}

// Letters of the table's name, five columns by seven rows.
const char kFont[5][7][6] = {
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
};

// The name in gold, each font pixel a 3x3 block with a dark shadow.
void lettering(int left, int top)
{
    const int scale = 3;
    for (int pass = 0; pass < 2; pass++)
        for (int g = 0; g < 5; g++)
            for (int r = 0; r < 7; r++)
                for (int k = 0; k < 5; k++) {
                    if (kFont[g][r][k] != '#')
                        continue;
                    int x0 = left + g * 6 * scale + k * scale + (pass ? 0 : 2);
                    int y0 = top + r * scale + (pass ? 0 : 2);
                    for (int dy = 0; dy < scale; dy++)
                        for (int dx = 0; dx < scale; dx++) {
                            int v = pass ? kGoldRamp + 31 - (r * scale + dy) * 16 / (7 * scale) - (dx == 0 ? 0 : 3)
                                         : kPlayRamp;
                            dot(x0 + dx, y0 + dy, v);
                        }
                }
}

}  // namespace

void paintdecals(unsigned char* board, const unsigned char* codes)
{
    gboard = board, gcodes = codes;
    for (int i = 0; i < 6; i++)
        arrow(kLaneFootX + 6, 230 + i * 34, 9, kInsertRamp + 24 - i * 2);
    for (int i = 0; i < kBumperCount; i++)
        insert(kBumpers[i].x, kBumpers[i].y + kBumpers[i].r + 9, 3.0f);
    for (int i = 0; i < 5; i++)
        insert(118 + (float)i * 22, 258, 4.0f);
    lettering(113, 290);
    const int apronx[4] = {210, 228, 246, 279}, aprony[4] = {414, 414, 414, 430};
    for (int i = 0; i < 4; i++)  // along the apron's two steps under the right slingshot
        rightarrow(apronx[i], aprony[i], 7, kInsertRamp + 14 + i * 3);
    for (int i = 0; i < 8; i++) {  // a ring round the middle bumper
        float a = (float)i * 0.785398f;
        insert(kBumpers[4].x + 24 * std::cos(a), kBumpers[4].y + 24 * std::sin(a), 1.6f);
    }
}
