// A 5 x 7 pixel font for the heatmap's legend: capitals, digits and a few
// signs.
#pragma once

// The glyph's rows, top first, bit 4 the leftmost column; a blank for
// anything the font does not have.
const unsigned char* glyph(char ch);
