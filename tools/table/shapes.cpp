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

void drawbumpers()
{
    for (int i = 0; i < kBumperCount; i++)
        fillcircle(kBumpers[i].x, kBumpers[i].y, kBumpers[i].r, kBumper, (unsigned char)(PartBumper0 + i));
}
