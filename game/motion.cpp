// Ball motion, the camera drag and the four collision probes.
//
// The state is single precision; every step is worked out in double and
// stored back in single, so each line below converts to double first.
#include "game/kelto.h"
#include "game/truncate.h"

#include <cstdint>

namespace {

// A probe's 13x13 mask, one string per mask row from the ball's top edge;
// a '1' is a sample point.
typedef const char mask[13][14];

// The sample points of a mask, gathered once, in mask order.
struct samples {
    int n = 0;
    int r[169], k[169];
    explicit samples(mask ballimage)
    {
        for (int row = 0; row < 13; row++)
            for (int col = 0; col < 13; col++)
                if (ballimage[row][col] == '1')
                    r[n] = row, k[n] = col, n++;
    }
};

// The map is addressed by the one index y x 320 + x: a column just outside
// 0-319 lands on the neighbouring row, and an index outside the map reads as
// free. x and y are whole numbers of any size here; a 64-bit mantissa holds
// 320 y exactly, so the range test is exact even for a ball far off the board.
short codefar(double x, double y)
{
    const long double at = (long double)y * 320 + (long double)x;
    if (!(at >= 0 && at < 153600))
        return 0;
    return objectdrop[(int64_t)at];
}

// The largest object code under the mask's sample points. The probes run
// before the clamps, so a fast ball may sample off the board.
short probe(const samples& points)
{
    // bally + cameray is rounded to single precision; adding the mask row
    // to it is not rounded again before the truncation.
    const double s = (float)((double)bally + cameray);
    const double bx = ballx;
    // Near the board a conversion truncates toward zero and is defined; NaN
    // is not near.
    const bool near = s > -1e9 && s < 1e9 && bx > -1e9 && bx < 1e9;
    short hitthis = 0;
    for (int i = 0; i < points.n; i++) {
        short code;
        if (near) {
            const int64_t at = (int64_t)(points.r[i] + s) * 320 + (int64_t)(points.k[i] + bx);
            code = at >= 0 && at < 153600 ? objectdrop[at] : 0;
        } else {
            code = codefar(truncated(points.k[i] + bx), truncated(points.r[i] + s));
        }
        if (code > hitthis)
            hitthis = code;
    }
    return hitthis;
}

}  // namespace

// Each mask is drawn as the edge of the ball it samples, a row a line.
// clang-format off
short bumpedleft()
{
    static mask ballimage = {
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0100000000000",
        "0100000000000",
        "1000000000000",
        "1000000000000",
        "1000000000000",
        "0100000000000",
        "0100000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
    };
    static const samples points(ballimage);
    return probe(points);
}

short bumpedright()
{
    static mask ballimage = {
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000010",
        "0000000000010",
        "0000000000001",
        "0000000000001",
        "0000000000001",
        "0000000000010",
        "0000000000010",
        "0000000000000",
        "0000000000000",
        "0000000000000",
    };
    static const samples points(ballimage);
    return probe(points);
}

short bumpeddown()
{
    static mask ballimage = {
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0001100011000",
        "0000011100000",
    };
    static const samples points(ballimage);
    return probe(points);
}

short bumpedup()
{
    static mask ballimage = {
        "0000011100000",
        "0001100011000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
        "0000000000000",
    };
    static const samples points(ballimage);
    return probe(points);
}

// clang-format on

namespace {

void applyfriction()
{
    if (ballmomx > 0) {
        ballmomx = (float)((double)ballmomx - friction);
        if (ballmomx < 0)
            ballmomx = 0;
    } else if (ballmomx < 0) {
        ballmomx = (float)((double)ballmomx + friction);
        if (ballmomx > 0)
            ballmomx = 0;
    }
}

// Near the top or bottom of the window the board scrolls instead of the ball
// moving. Truncation toward zero rounds an upward scroll up to a whole row and
// a downward one down. Returns what is left of the vertical move.
float dragcamera(float amounttomovey)
{
    if (amounttomovey > 0 && bally < dragupy && cameray > 0) {
        int to = truncated_int((double)cameray - amounttomovey);
        cameray = (short)(to < 0 ? 0 : to);
        return 0;
    }
    if (amounttomovey < 0 && bally > dragdowny && cameray < 240) {
        int to = truncated_int((double)cameray - amounttomovey);
        cameray = (short)(to > 240 ? 240 : to);
        return 0;
    }
    return amounttomovey;
}

// A bumper kicks the ball away at 4.0; anything else solid scales the
// momentum along that axis by factor.
void respond(short bumpedwhat, float& momentum, float kick, double factor)
{
    if (bumpedwhat == 2) {
        momentum = kick;
        bumpercolor = 255;
    } else {
        momentum = (float)((double)momentum * factor);
    }
}

void collide(float momwasx, float momwasy)
{
    short bumpedwhat;
    if ((bumpedwhat = bumpedleft()) != 0) {
        ballx = (float)((double)ballx + momwasx);
        respond(bumpedwhat, ballmomx, -4.0f, -0.8);
    }
    if ((bumpedwhat = bumpedright()) != 0) {
        ballx = (float)((double)ballx + momwasx);
        respond(bumpedwhat, ballmomx, 4.0f, -0.8);
    }
    if ((bumpedwhat = bumpeddown()) != 0) {
        bally = (float)((double)bally + momwasy);
        respond(bumpedwhat, ballmomy, 4.0f, -0.5);
    }
    // A hit on the top edge halves the upward momentum without reversing it.
    if ((bumpedwhat = bumpedup()) != 0) {
        bally = (float)((double)bally + momwasy);
        respond(bumpedwhat, ballmomy, -4.0f, 0.5);
    }
}

void clampball()
{
    if (bally > 227) {
        bally = 227;
        ballmomy = 0;
    }
    if (bally < 0) {
        bally = 0;
        ballmomy = 0;
    }
    if (ballx < 0) {
        ballx = 0;
        ballmomx = 0;
    }
    if (ballx > 307) {
        ballx = 307;
        ballmomx = 0;
    }
}

}  // namespace

void moveball()
{
    ballmomy = (float)((double)ballmomy + gravity);
    applyfriction();
    const float momwasx = ballmomx;
    const float momwasy = ballmomy;
    ballx = (float)((double)ballx - ballmomx);
    const float amounttomovey = dragcamera(ballmomy);
    bally = (float)((double)bally - amounttomovey);
    collide(momwasx, momwasy);
    clampball();
}
