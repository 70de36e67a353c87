// Filled shapes on the 320x480 board, rasterised into the object codes and
// the part numbers at once, for the table layouts.
#pragma once
#include <vector>

struct Pt {
    float x, y;
};
using Poly = std::vector<Pt>;

constexpr float kPi = 3.14159265f;

// Where the shapes below are drawn: kBoardPixels bytes each.
void shapetarget(unsigned char* codes, unsigned char* parts);

// Pixel centres inside an even-odd polygon, within r of (cx, cy), or inside
// the octagon round that circle (faces level, upright and at 45 degrees, each
// r from the centre).
void fillpoly(const Poly& p, unsigned char code, unsigned char part);
void fillcircle(float cx, float cy, float r, unsigned char code, unsigned char part);
void filloctagon(float cx, float cy, float r, unsigned char code, unsigned char part);

// Appends an arc of steps + 1 points, for curved outlines.
void arc(Poly& p, float cx, float cy, float r, float a0, float a1, int steps);

// The six round bumpers, at the same places on every layout, drawn by fill:
// the first table's discs (fillcircle), and today's octagons round them
// (filloctagon).
using roundfill = void (*)(float cx, float cy, float r, unsigned char code, unsigned char part);
void drawbumpers(roundfill fill);

// The layouts' own shapes, drawn over a board of wall: the first table's
// with a top-left corner of the caller's outline (its points from the left
// wall to the ceiling), the first table itself, and today's.
void drawfirsttable(const Poly& corner);
void drawclassic();
void drawkelto();
