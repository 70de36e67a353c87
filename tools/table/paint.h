// The default table's artwork: its palette, the board picture painted over the
// layout, and the ball.
#pragma once

// Palette layout: shading ramps of 32 entries, dark to light, and the one
// entry that the game flashes when a bumper is hit.
constexpr int kPlayRamp = 1;      // playfield, night blue
constexpr int kSteelRamp = 33;    // walls and rails
constexpr int kPlasticRamp = 65;  // slingshot and kicker bodies, red
constexpr int kGoldRamp = 97;     // trim, lettering
constexpr int kChromeRamp = 129;  // the ball
constexpr int kInsertRamp = 161;  // insert lights, 28 entries
constexpr int kRubber = 189;      // bumper caps and rubber faces: flashes white
constexpr int kRimRamp = 190;     // bumper rims
constexpr int kLightRamp = 222;   // highlights
constexpr int kRampSize = 32;

// 768 bytes, six-bit components, entry 0 black.
void makepalette(unsigned char pal[768]);

// Colour indices of the 320x480 board, from the layout's codes and parts.
void paintboard(const unsigned char* codes, const unsigned char* parts, unsigned char* board);

// Insert lights, lane arrows and lettering, on free pixels only.
void paintdecals(unsigned char* board, const unsigned char* codes);

// The ball member's bitmap: 20x20 planar, the shaded ball in the top-left
// 13x13, every other pixel colour 0 (transparent).
constexpr int kBallBitmapSize = 402;
void makeball(unsigned char bitmap[kBallBitmapSize]);
