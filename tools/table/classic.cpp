// The first default table, kept as it was drawn: the recordings and golden
// traces made on it play on it still, and today's table is this one with
// another top-left corner. The ball collides through seven sample
// points a side, seen only where a move ends, so every wall is thicker than
// the fastest fall (about 8 pixels a frame). A ball without sideways speed
// never starts rolling, so the tops it can fall onto in the playfield are
// bumper-coded kickers that throw it back into play, and the apron on the way
// back to the lane steps down once, its riser a kicker facing the lane.
#include "tools/table/layout.h"
#include "tools/table/shapes.h"

namespace {

// Where the apron under the right slingshot steps down to the pocket's level.
constexpr float kApronStepX = 266;

// The playfield's free space: cabinet walls all round, the arched top from
// the top-left corner's outline, the launch lane down the right side and its
// pocket at the foot.
void drawplayfield(const Poly& corner)
{
    Poly free = corner;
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

void drawfirsttable(const Poly& corner)
{
    drawplayfield(corner);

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
}

void drawclassic()
{
    // Top-left corner: steeper than one row a column all the way up to the
    // ceiling, so a ball running left along the top meets it side first and
    // is thrown back; a gentler curve would catch the ball by its top.
    Poly corner;
    arc(corner, 122, 84.4f, 110, kPi, 1.222f * kPi, 16);
    drawfirsttable(corner);
}
