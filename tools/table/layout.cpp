// The default table's shapes: the first table (classic.cpp, where the rules
// its shapes follow are told) with its top-left corner chamfered, another
// way from the apron into the pocket, and its round bumpers octagons round
// the first table's discs (shapes.cpp).
#include "tools/table/layout.h"
#include "tools/table/shapes.h"

#include <cstring>

namespace {

// Where the arc of the top-left corner ends (a fraction of a half turn) and
// the chamfer from there meets the ceiling.
constexpr float kArcEnd = 1.17f;
constexpr float kChamferX = 50;

// The apron under the right slingshot ends at kSlopeTopX in a kicker that
// slopes down to the pocket's lip at kLipY, steeper than one row a column;
// the lip's last columns, from kLipX, are plain wall.
constexpr float kSlopeTopX = 284;
constexpr float kLipX = 290;
constexpr float kLipY = 436;

// The way into the pocket, with no step beside it for a ball to stop on. A
// ball coming down onto the slope meets it with its left side and is thrown
// into the pocket. One kicked up from the slope's top edge meets the lane
// wall's foot, a kicker rising to the lane at four rows a column, with its
// left side too, and is thrown into the lane to fall back to the pocket. The
// lip is plain, so a ball rattling in the pocket is not kicked up the lane,
// and narrow, so a ball on it is against the slope.
void drawpocketway()
{
    fillpoly({{266, 396}, {293, 288}, {293, 455}, {266, 455}}, kFree, PartFree);
    fillpoly({{266, 396}, {293, 288}, {293, 280}, {266, 388}}, kBumper, PartPost);
    fillpoly({{262, 422}, {kSlopeTopX, 422}, {293, kLipY}, {293, 456}, {262, 456}}, kWall, PartWall);
    fillpoly({{kSlopeTopX, 422}, {293, kLipY}, {293, kLipY + 3}, {kSlopeTopX - 3, 422}}, kBumper, PartPost);
    const float lipy = 422 + (kLipX - kSlopeTopX) * (kLipY - 422) / (293 - kSlopeTopX);
    fillpoly({{kLipX, lipy}, {293, kLipY}, {293, 456}, {kLipX, 456}}, kWall, PartWall);
}

// The right slingshot's point is capped by a small round kicker, thicker
// than the sharp tip a fast ball slipped through. A bigger or lower round
// kicked balls on the apron below it up and down, or threw so many back up
// the table that they took longer to come home.
constexpr float kPointX = 207;
constexpr float kPointY = 391;
constexpr float kPointR = 5.5f;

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

    drawpocketway();
    fillcircle(kPointX, kPointY, kPointR, kBumper, PartSling);
}

void drawlayout(unsigned char* codes, unsigned char* parts, TableLayout layout)
{
    std::memset(codes, kWall, kBoardPixels);
    std::memset(parts, PartWall, kBoardPixels);
    shapetarget(codes, parts);
    if (layout == LayoutClassic) {
        drawclassic();
        drawbumpers(fillcircle);
    } else {
        drawkelto();
        drawbumpers(filloctagon);
    }
}
