// The table game: its state, the frame loop and the start-up loading.
#pragma once
#include <cstdint>
#include <string>

#include "game/board.h"
#include "game/pass.h"

// Game state, owned here for the whole run.
extern unsigned char pal[768];                                         // normal palette, six-bit components
extern unsigned char bumperpal[768];                                   // flash palette: pal with entry 189 lit
extern unsigned char backdrop[kTileColumns * kTileRows * kTileBytes];  // the board tiles, row by row
extern unsigned char* ball;                                            // the ball's planar bitmap
extern unsigned char objectdrop[kBoardPixels];  // object code of board pixel (x, y) at y x 320 + x
extern unsigned char c;                         // last key code read
extern short cameray;                           // board row in window row 0, 0-240
extern short dragupy;
extern short dragdowny;
extern float ballmomx;  // positive moves the ball left
extern float ballmomy;  // positive moves the ball up
extern float gravity;
extern float friction;
extern float ballx;        // window column of the ball's left edge, 0-307
extern float bally;        // window row of the ball's top edge, 0-227
extern short bumpercolor;  // 100 idle, 255 when a bumper was hit this frame

// Start values of the state, as main sets them before loading.
void resetstate();

// One frame of play: motion, collision, and the picture drawn into the
// hidden page with a bumper flash if one was hit.
void moveball();
short bumpedleft();
short bumpedright();
short bumpeddown();
short bumpedup();
void drawboard();
// drawboard for a pass nobody sees: the motion alone. The flash a hit would
// show ends before the motion instead of after it, so that bumpercolor says
// until the next pass whether this one hit a bumper.
void moveunseen();

// The archive that the start-up loading reads: "kelto.dat" in the current
// folder unless the command line or the table search chose another.
extern const char* tablepath;

// Start-up loading from tablepath; ends the program on a palette or ball
// failure.
void loadgraphics();

// Reads a bitmap member: a 16-bit count and that many items of tileblocksize
// bytes. Ends the program through error() on any failure.
unsigned char* tov_loadpbmfile(const char* wadfile, const char* tilefile, int16_t tileblocksize,
                               int16_t* numberofitems);
// The same read, for a caller that carries on when it fails: null, with the
// report's line and kind of failure in *fault, and nothing kept.
struct pbmfault {
    int line;
    const char* what;
};
unsigned char* readpbmfile(const char* wadfile, const char* tilefile, int16_t tileblocksize, int16_t* numberofitems,
                           pbmfault* fault);
// Why the table at path would end the game at loading (its palette or its
// ball cannot be read), in the game's words, or empty: the reads of
// loadgraphics, with nothing kept.
std::string loadfault(const char* path);
// The fatal report: prints it, returns to text mode and ends with status 255.
[[noreturn]] void error(const char* input, int inputline, const char* dateconst, const char* timeconst,
                        const char* errortype);
// How error() and the palette failures of loadgraphics() end the program;
// std::exit unless a harness catches it.
extern void (*fatalexit)(int status);

// Applies one key code read from the keyboard.
void applykey(unsigned char code);

// The whole game from its start values to Escape: loading, then the frame
// loop's passes, watched (and perhaps ended early) by the observers.
void rungame(const passobservers& watch = {});
