// The default table's shapes. The ball collides through seven sample points a
// side, seen only where a move ends, so every wall is thicker than the fastest
// fall (about 8 pixels a frame). A ball without sideways speed never starts
// rolling, so the tops it can fall onto in the playfield are bumper-coded
// kickers that throw it back into play, and the apron on the way back to the
// lane steps down once, its riser a kicker facing the lane.
#include "tools/table/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Pt {
    float x, y;
};
using Poly = std::vector<Pt>;

unsigned char* gcodes;
unsigned char* gparts;

// Pixel centres inside an even-odd polygon.
bool inside(const Poly& p, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

void fillpoly(const Poly& p, unsigned char code, unsigned char part)
{
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Pt& q : p) {
        x0 = std::fmin(x0, q.x), x1 = std::fmax(x1, q.x);
        y0 = std::fmin(y0, q.y), y1 = std::fmax(y1, q.y);
    }
    for (int y = std::max(0, (int)y0); y <= std::min(kBoardHeight - 1, (int)y1); y++)
        for (int x = std::max(0, (int)x0); x <= std::min(kBoardWidth - 1, (int)x1); x++)
            if (inside(p, (float)x + 0.5f, (float)y + 0.5f)) {
                gcodes[y * kBoardWidth + x] = code;
                gparts[y * kBoardWidth + x] = part;
            }
}

void fillcircle(float cx, float cy, float r, unsigned char code, unsigned char part)
{
    for (int y = std::max(0, (int)(cy - r)); y <= std::min(kBoardHeight - 1, (int)(cy + r)); y++)
        for (int x = std::max(0, (int)(cx - r)); x <= std::min(kBoardWidth - 1, (int)(cx + r)); x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) {
                gcodes[y * kBoardWidth + x] = code;
                gparts[y * kBoardWidth + x] = part;
            }
        }
}

// A quarter or any arc of points, for curved outlines.
void arc(Poly& p, float cx, float cy, float r, float a0, float a1, int steps)
{
    for (int i = 0; i <= steps; i++) {
        float a = a0 + (a1 - a0) * (float)i / (float)steps;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

constexpr float kPi = 3.14159265f;

// Where the apron under the right slingshot steps down to the pocket's level.
constexpr float kApronStepX = 266;

// The playfield's free space: cabinet walls all round, the arched top, the
// launch lane down the right side and its pocket at the foot.
void drawplayfield()
{
    Poly free;
    // Top-left corner: steeper than one row a column all the way up to the
    // ceiling, so a ball running left along the top meets it side first and
    // is thrown back; a gentler curve would catch the ball by its top.
    arc(free, 122, 84.4f, 110, kPi, 1.222f * kPi, 16);
    free.push_back({314, 14});           // ceiling
    free.push_back({314, 455});          // right wall down to the pocket
    free.push_back({293, 455});          // pocket floor
    free.push_back({293, 438});          // pocket step
    free.push_back({kApronStepX, 438});  // apron, its lower step
    free.push_back({kApronStepX, 422});  // and the upper one
    free.push_back({185, 422});
    free.push_back({12, 420});
    fillpoly(free, kFree, PartFree);

    // The apron's riser, a kicker facing the lane: a ball that bounces back
    // out of the pocket, or crawls over the step's edge, is thrown back at the
    // lane instead of lying still on the apron. Its top rows are plain wall, so
    // a ball landing on the edge is not thrown straight up.
    fillpoly({{kApronStepX - 2, 424}, {kApronStepX, 424}, {kApronStepX, 438}, {kApronStepX - 2, 438}}, kBumper,
             PartPost);
}

}  // namespace

const Bumper kBumpers[] = {
    {75, 117, 12}, {137, 91, 12}, {246, 152, 12}, {110, 206, 12}, {183, 173, 12}, {249, 240, 12},
};
const int kBumperCount = (int)(sizeof kBumpers / sizeof kBumpers[0]);

void drawlayout(unsigned char* codes, unsigned char* parts)
{
    gcodes = codes;
    gparts = parts;
    std::memset(codes, kWall, kBoardPixels);
    std::memset(parts, PartWall, kBoardPixels);
    drawplayfield();

    // The lane's inner wall. Its top is a kicker leaning down to the playfield,
    // which throws a ball landing on it into play; a peak would hold a ball
    // kicked up and back onto it for ever. Its foot is level, as is the
    // underside of the right slingshot before it: a ceiling sloping gently
    // down in front of a ball running along under it catches the ball by its
    // top, a level one does not.
    fillpoly({{281, 175}, {293, 159}, {293, 396}, {281, 396}}, kWall, PartWall);
    fillpoly({{281, 175}, {293, 159}, {293, 167}, {281, 183}}, kBumper, PartPost);

    // Deflector over the lane: its face leans a fifth of a column a row, so a
    // rising ball meets it with its right side first and is thrown left.
    fillpoly({{314, 120}, {314, 13}, {292.6f, 13}}, kBumper, PartKicker);

    // The funnel: the left slingshot throws the ball right along the apron,
    // the right one, over the apron's last stretch, throws it back left into
    // the left one's reach. Both faces are steeper than one row a column, so
    // a ball falling onto them touches side first and is thrown sideways.
    fillpoly({{12, 170}, {185, 422}, {12, 422}}, kWall, PartWall);
    fillpoly({{12, 170}, {185, 422}, {171, 422}, {12, 190.4f}}, kBumper, PartSling);
    fillpoly({{281, 280}, {281, 396}, {200, 396}}, kWall, PartWall);
    fillpoly({{281, 280}, {200, 396}, {211, 396}, {281, 296}}, kBumper, PartSling);

    for (int i = 0; i < kBumperCount; i++)
        fillcircle(kBumpers[i].x, kBumpers[i].y, kBumpers[i].r, kBumper, (unsigned char)(PartBumper0 + i));
}
