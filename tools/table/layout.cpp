// The default table's shapes: the first table (classic.cpp, where the rules
// its shapes follow are told) with its top-left corner chamfered.
#include "tools/table/layout.h"
#include "tools/table/shapes.h"

#include <cstring>

namespace {

// Where the arc of the top-left corner ends (a fraction of a half turn) and
// the chamfer from there meets the ceiling.
constexpr float kArcEnd = 1.17f;
constexpr float kChamferX = 50;

}  // namespace

void drawkelto()
{
    // The top-left corner: the first table's arc, steeper than one row a
    // column, up to a chamfer. The chamfer and the arc below it are a kicker:
    // a ball that runs up into the corner and catches there by its top is
    // thrown back down instead of hanging.
    Poly outline;
    arc(outline, 122, 84.4f, 110, kPi, kArcEnd * kPi, 16);
    outline.push_back({kChamferX, 14});
    drawfirsttable(outline);

    Poly kicker;
    arc(kicker, 122, 84.4f, 110, (kArcEnd - 0.04f) * kPi, kArcEnd * kPi, 4);
    kicker.push_back({kChamferX, 14});
    kicker.push_back({kChamferX + 8, 14});
    kicker.push_back({kChamferX + 8, 10});
    kicker.push_back({16, 10});
    kicker.push_back({16, kicker[0].y});
    fillpoly(kicker, kBumper, PartKicker);
}

void drawlayout(unsigned char* codes, unsigned char* parts, TableLayout layout)
{
    std::memset(codes, kWall, kBoardPixels);
    std::memset(parts, PartWall, kBoardPixels);
    shapetarget(codes, parts);
    if (layout == LayoutClassic)
        drawclassic();
    else
        drawkelto();
    drawbumpers();
}
