// The game state and the frame loop.
#include "game/kelto.h"
#include "game/keys.h"
#include "platform/modex.h"

// Holds the state that the passes share and frames a game: the reset comes before loading and
// playing, and text mode returns once playpasses does. Keys reach this state through applykey,
// which changes only the momentum and the view.
unsigned char pal[768];
unsigned char bumperpal[768];
unsigned char backdrop[kTileColumns * kTileRows * kTileBytes];
unsigned char* ball;
unsigned char objectdrop[kBoardPixels];
unsigned char c = 0;
short cameray = kLowestCamera;
short dragupy = 60;
short dragdowny = 180;
float ballmomx = 0;
float ballmomy = 0;
float gravity = -0.05f;
float friction = 0.001f;
float ballx = 301;
float bally = 202;
short bumpercolor = 255;  // main sets 100 before anything reads it

// Only bumpercolor gets another value here than at its definition; the other start values stand in
// both places, so change them together.
void resetstate()
{
    cameray = kLowestCamera;
    c = 0;
    ballx = 301.0f;
    bally = 202.0f;
    ballmomx = 0;
    ballmomy = 0;
    bumpercolor = 100;
    gravity = -0.05f;
    friction = 0.001f;
    dragupy = 60;
    dragdowny = 180;
}

void rungame(const passobservers& watch)
{
    resetstate();
    loadgraphics();
    playpasses(watch);
    x_text_mode();
}

void applykey(unsigned char code)
{
    switch (code) {
    case kKeyLaunch: ballmomy += 8.0f; break;
    case kKeyNudgeUp: ballmomy += 2.0f; break;
    case kKeyNudgeLeft: ballmomx += 2.0f; break;
    case kKeyNudgeRight: ballmomx += -2.0f; break;
    case kKeyCameraDown:
        cameray++;
        if (cameray > kLowestCamera)
            cameray = kLowestCamera;
        break;
    case kKeyCameraUp:
        cameray--;
        // From 0 the step gives -1, which a signed short can hold, so this test catches it.
        if (cameray < 0)
            cameray = 0;
        break;
    default: break;
    }
}
