#include "tools/table/shapes.h"

#include "tools/table/layout.h"

#include <algorithm>
#include <cmath>

namespace {

unsigned char* gcodes;
unsigned char* gparts;

bool inside(const Poly& p, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

void setpixel(int x, int y, unsigned char code, unsigned char part)
{
    gcodes[y * kBoardWidth + x] = code;
    gparts[y * kBoardWidth + x] = part;
}

}  // namespace

void shapetarget(unsigned char* codes, unsigned char* parts)
{
    gcodes = codes;
    gparts = parts;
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
            if (inside(p, (float)x + 0.5f, (float)y + 0.5f))
                setpixel(x, y, code, part);
}

void fillcircle(float cx, float cy, float r, unsigned char code, unsigned char part)
{
    for (int y = std::max(0, (int)(cy - r)); y <= std::min(kBoardHeight - 1, (int)(cy + r)); y++)
        for (int x = std::max(0, (int)(cx - r)); x <= std::min(kBoardWidth - 1, (int)(cx + r)); x++) {
            float dx = (float)x + 0.5f - cx, dy = (float)y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r)
                setpixel(x, y, code, part);
        }
}

// A disc's last row at each pole is much narrower than the next, a face
// far shallower than the corners of the probes. A fast ball going by touches
// it with its top or bottom probe alone and has only its vertical move
// undone: back at its old row in its new column, deep in the rim, kicked off
// every pass, it slides along with its centre over the rim's last row. The
// octagon round the disc is the disc and four more pixels at each pole; its
// faces are level, upright or at 45 degrees, the slope of the probes' own
// corners, so on a diagonal face the side and the end probes touch together
// and the whole move is undone. A ball can still graze the level faces so
// deep when it leaves them at a kick's speed, 4 rows a pass.
void filloctagon(float cx, float cy, float r, unsigned char code, unsigned char part)
{
    const float t = r * (std::sqrt(2.f) - 1);  // half a face
    fillpoly({{cx - t, cy - r},
              {cx + t, cy - r},
              {cx + r, cy - t},
              {cx + r, cy + t},
              {cx + t, cy + r},
              {cx - t, cy + r},
              {cx - r, cy + t},
              {cx - r, cy - t}},
             code, part);
}

void arc(Poly& p, float cx, float cy, float r, float a0, float a1, int steps)
{
    for (int i = 0; i <= steps; i++) {
        float a = a0 + (a1 - a0) * (float)i / (float)steps;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
}

const Bumper kBumpers[] = {
    {75, 117, 12}, {137, 91, 12}, {246, 152, 12}, {110, 206, 12}, {183, 173, 12}, {249, 240, 12},
};
const int kBumperCount = (int)(sizeof kBumpers / sizeof kBumpers[0]);

void drawbumpers(roundfill fill)
{
    for (int i = 0; i < kBumperCount; i++)
        fill(kBumpers[i].x, kBumpers[i].y, kBumpers[i].r, kBumper, (unsigned char)(PartBumper0 + i));
}
