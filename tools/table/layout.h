// The default table's geometry: every wall, bumper and kicker as a shape on
// the 320x480 board, rasterised into the object codes the game collides with
// and into part numbers that the painter shades by.
#pragma once
#include "game/board.h"

// Object codes, as the game reads them.
constexpr unsigned char kFree = 0;
constexpr unsigned char kWall = 1;
constexpr unsigned char kBumper = 2;

// What each board pixel belongs to, for painting.
enum Part : unsigned char {
    PartFree,
    PartWall,     // cabinet walls, lane walls, floors, slingshot bodies
    PartSling,    // slingshot kickers (bumper code)
    PartKicker,   // the deflector at the top of the launch lane (bumper code)
    PartPost,     // rubber post caps (bumper code)
    PartBumper0,  // round bumpers: PartBumper0 + index
};

struct Bumper {
    float x, y, r;
};
extern const Bumper kBumpers[];
extern const int kBumperCount;

// Where the ball starts and rests: the foot of the launch lane.
constexpr int kLaneFootX = 301;
constexpr int kLaneFootY = 442;

// Today's table, and the first one, on which the recordings and golden traces
// of the shelf were made.
enum TableLayout { LayoutDefault, LayoutClassic };

// Fills codes and parts (kBoardPixels bytes each).
void drawlayout(unsigned char* codes, unsigned char* parts, TableLayout layout);
