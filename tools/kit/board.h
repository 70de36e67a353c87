// What a table maker's tool needs to know about a table's board: the board
// and object maps as the game reads them, the places a ball can be, and the
// pieces (bumpers, walls) the maps are made of.
#pragma once
#include <functional>
#include <vector>

#include "game/board.h"

// Where a ball's top-left corner can be on the board: the window's clamps
// with the camera anywhere from row 0 to kLowestCamera.
constexpr int kPlaceWidth = kBoardWidth - kBallSize + 1;    // 0-307
constexpr int kPlaceHeight = kBoardHeight - kBallSize + 1;  // 0-467
// The ball's first place, in board pixels: window (301, 202) with the
// bottom of the board in view.
constexpr int kStartX = 301;
constexpr int kStartY = 202 + kLowestCamera;
constexpr int kFlashColour = 189;  // the palette entry a bumper hit lights

// The smallest box around the pixels of a board map (y x 320 + x) that
// equal value, or with value -1 that are not 0; empty when there are none.
// The walks over a map keep to it, so that they cost what the map holds.
struct box {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left; }
};
box boxof(const unsigned char* map, int value = -1);

// Paints the archive's board picture and then its object picture onto the
// frame store exactly as start-up loading does, and reads both back:
// board[] the board's colour indices (0 where it could not be drawn),
// codes[] the object codes the game will collide with. The two flags say
// whether each picture was drawn; codebox is the box of codes[]. The maps
// hold until the next call, which reuses their storage.
struct boardmaps {
    std::vector<unsigned char> board, codes;
    bool boarddrawn = false, objectsdrawn = false;
    box codebox;
};
const boardmaps& readboardmaps(const char* archive);

// Which of the four probes find something under a ball whose top-left
// corner is at board place (x, y): the game's own probes, run on the game's
// object map (objectdrop), which the caller has filled. A side probe's hit
// undoes only a sideways move, a top or bottom probe's only an up or down
// one. Only the probes in which are run (the others' bits are 0). The place
// must lie within kPlaceWidth x kPlaceHeight; the ball's position and the
// camera are changed.
enum { kHitLeft = 1, kHitRight = 2, kHitDown = 4, kHitUp = 8, kHitSides = 3, kHitEnds = 12 };
int probesat(int x, int y, int which = kHitSides | kHitEnds);
// Every place at once, y x kPlaceWidth + x, on an object map whose codes
// all lie in the box codes; the ball and the camera are left as they were.
// Only a place whose 13 x 13 square meets codes can be hit. The map holds
// until the next call, which reuses its storage.
const std::vector<unsigned char>& probemap(const box& codes);


// A connected piece of a map: pixels that touch, corners included.
struct region {
    int pixels = 0;
    int x = 0, y = 0;  // its first pixel in reading order
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Labels the board pixels i = y x 320 + x for which in(i) holds: label[i]
// is the index of its region, or -1. Regions come in the reading order of
// their first pixels. in(i) may hold only within within, and only there is
// label written: a caller's map kept from one search to the next is
// cleared only where the search looks.
std::vector<region> findregions(const std::function<bool(int)>& in, std::vector<int>* label,
                                box within = box{0, 0, kBoardWidth - 1, kBoardHeight - 1});
