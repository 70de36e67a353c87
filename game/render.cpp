// One frame: the visible board tiles and the ball into the hidden page, and
// the bumper flash.
#include "game/kelto.h"
#include "game/truncate.h"
#include "platform/modex.h"

namespace {

// The window's tile rows and the partly hidden ones above and below it go
// into the page margins, since nothing is clipped.
void drawtiles()
{
    const int q = cameray / kTileSize;
    const int m = cameray % kTileSize;
    for (int r = 0; r < kWindowHeight / kTileSize + 1; r++) {
        // Board row 480 and below do not exist (only r = 6 at cameray 240).
        if (q + r < 0 || q + r >= kTileRows)
            continue;
        for (int u = 0; u < kTileColumns; u++)
            x_put_pbm(u * kTileSize, r * kTileSize - m + kPageMargin, HiddenPageOffs,
                      backdrop + ((q + r) * kTileColumns + u) * kTileBytes);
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
    x_put_masked_pbm(truncated_int(ballx), truncated_int((double)bally + kPageMargin), HiddenPageOffs, ball);
    if (bumpercolor > 100)
        flashbumper();
}

void moveunseen()
{
    bumpercolor = 100;
    moveball();
}
