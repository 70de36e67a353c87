// One frame: the visible board tiles and the ball into the hidden page, and
// the bumper flash.
#include "game/kelto.h"
#include "game/truncate.h"
#include "platform/modex.h"

namespace {

constexpr int kTileBytes = 1602;  // 40x40 planar bitmap with its header

// Window row w is page row w + 40; the 40-row margins above and below take
// the partly hidden tile rows, since nothing is clipped.
void drawtiles()
{
    const int q = cameray / 40;
    const int m = cameray % 40;
    for (int r = 0; r < 7; r++) {
        // Board row 480 and below do not exist (only r = 6 at cameray 240).
        if (q + r < 0 || q + r >= 12)
            continue;
        for (int u = 0; u < 8; u++)
            x_put_pbm(u * 40, r * 40 - m + 40, HiddenPageOffs, backdrop + ((q + r) * 8 + u) * kTileBytes);
    }
}

// Entry 189 lit for one refresh: each palette load waits for a retrace of
// its own.
void flashbumper()
{
    const unsigned char level = (unsigned char)(bumpercolor & 0xff);
    bumperpal[567] = level;
    bumperpal[568] = level;
    bumperpal[569] = level;
    x_put_pal_raw(bumperpal, 256, 0);
    x_put_pal_raw(pal, 256, 0);
    bumpercolor = 100;
}

}  // namespace

void drawboard()
{
    moveball();
    drawtiles();
    x_put_masked_pbm(truncated_int(ballx), truncated_int((double)bally + 40.0), HiddenPageOffs, ball);
    if (bumpercolor > 100)
        flashbumper();
}
