// The board and the window over it, in pixels.
#pragma once
#include "platform/modex.h"

constexpr int kBoardWidth = 320;
constexpr int kBoardHeight = 480;
constexpr int kBoardPixels = kBoardWidth * kBoardHeight;
// The window over the board is the Mode X screen.
constexpr int kWindowWidth = kScreenWidth;
constexpr int kWindowHeight = kScreenHeight;
// cameray runs from 0 (the board's top in view) to this (its foot in view).
constexpr int kLowestCamera = kBoardHeight - kWindowHeight;
constexpr int kBallSize = 13;  // the square the probes look around
// The board is drawn from square tiles, kTileColumns across and kTileRows
// down, each a planar bitmap of kTileBytes with its header.
constexpr int kTileSize = 40;
constexpr int kTileColumns = kBoardWidth / kTileSize;
constexpr int kTileRows = kBoardHeight / kTileSize;
constexpr int kTileBytes = 1602;
// Window row w is page row w + kPageMargin: a tile's height of page above
// and below the window takes the partly hidden tile rows, since nothing is
// clipped.
constexpr int kPageMargin = kTileSize;
