// Frame rendering: tile placement on the hidden page, the ball with colour 0
// transparent, and the bumper flash, watched through the headless display.
// framestore.h before kelto.h: its parameter names would shadow the game's c.
#include "platform/framestore.h"
#include "game/kelto.h"
#include "platform/headless.h"
#include "platform/modex.h"
#include "harness/game_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const unsigned char kOld = 0xEE;  // what the hidden page held before

fixture::bytes ballpicture;

// The fixture board cut into tiles by hand, a still ball, and a hidden page
// full of kOld.
void setup(float x, float y, short camera, const fixture::pixelfn& ballpixel)
{
    headless_reset();
    x_set_mode(1, 320);
    x_set_doublebuffer(320);
    resetstate();
    gravity = 0, friction = 0;
    ballx = x, bally = y, cameray = camera;
    std::memset(objectdrop, 0, sizeof objectdrop);
    for (int i = 0; i < 12; i++)
        for (int j = 0; j < 8; j++) {
            fixture::bytes t =
                fixture::planar(40, 40, [&](int c, int r) { return fixture::boardpixel(40 * j + c, 40 * i + r); });
            std::memcpy(backdrop + 1602 * (8 * i + j), t.data(), t.size());
        }
    ballpicture = fixture::planar(20, 20, ballpixel);
    ball = ballpicture.data();
    std::memset(framestore + 320 * (HiddenPageOffs / 80), kOld, 320 * 320);
}

unsigned char hidden(int x, int y) { return framestore[(HiddenPageOffs / 80 + y) * 320 + x]; }

int transparent(int, int) { return 0; }

TEST(Drawboard, TilePlacement)
{
    struct Case {
        short camera;
        int first, last;  // page rows covered by tiles
    };
    const Case cases[] = {{0, 40, 319}, {39, 1, 280}, {200, 40, 319}, {240, 40, 279}, {117, 3, 282}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        setup(100, 100, c.camera, transparent);
        drawboard();
        int wrong = 0;
        for (int p = 0; p < 320; p++)
            for (int x = 0; x < 320; x++) {
                bool covered = p >= c.first && p <= c.last;
                int want = covered ? fixture::boardpixel(x, c.camera + p - 40) : kOld;
                if (hidden(x, p) != want && wrong++ < 5)
                    ADD_FAILURE() << "page row " << p << " column " << x << ": " << (int)hidden(x, p) << ", want "
                                  << want;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(VisiblePageOffs, 0) << "the visible page is not drawn into";
    }
}

// The ball's bitmap: a 13x13 disc of colours 1-12 with colour 0 around it,
// and a stray pixel at (19, 0) beyond the 13x13 square.
int ballpixel(int c, int r)
{
    if (c == 19 && r == 0)
        return 99;
    int dx = 2 * c - 12, dy = 2 * r - 12;
    return c < 13 && r < 13 && dx * dx + dy * dy <= 169 ? 1 + (c + r) % 12 : 0;
}

TEST(Drawboard, BallAtItsTruncatedCorner)
{
    struct Case {
        float x, y;
        int px, py;  // page pixel of the bitmap's top-left corner
    };
    const Case cases[] = {{100.7f, 50.9f, 100, 90}, {0, 0, 0, 40}, {307, 227, 307, 267}, {13.999f, 99.5f, 13, 139}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        setup(c.x, c.y, 120, ballpixel);
        drawboard();
        for (int r = 0; r < 13; r++)
            for (int k = 0; k < 13; k++) {
                int board = fixture::boardpixel(c.px + k, 120 + c.py + r - 40);
                int want = ballpixel(k, r) ? ballpixel(k, r) : board;
                ASSERT_EQ(hidden(c.px + k, c.py + r), want) << "ball pixel " << k << "," << r;
            }
        // Nothing is clipped: a column past 319 runs on into the next row.
        int x = c.px + 19, y = c.py;
        EXPECT_EQ(hidden(x % 320, y + x / 320), 99);
    }
}

long flashshown = 0;  // retraces that showed entry 189 lit
void watch(long, const unsigned char*, const unsigned char* palette)
{
    flashshown += palette[567] == 63 && palette[568] == 63 && palette[569] == 63;
}

// Bumper columns beside a ball at (100, 100) under camera 0, met after a move
// of 2 to the left: the left probe sees column 98, the right one, after the
// undo, column 112.
TEST(Drawboard, BumperFlash)
{
    struct Case {
        const char* name;
        std::vector<int> bumpers;  // columns of code 2
        long loads;
    };
    const Case cases[] = {
        {"no hit", {}, 0},
        {"one bumper", {98}, 2},
        {"two bumpers in one frame", {98, 112}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setup(100, 100, 0, transparent);
        ballmomx = 2;
        for (int x : c.bumpers)
            for (int y = 0; y < 480; y++)
                objectdrop[320 * y + x] = 2;
        for (int i = 0; i < 768; i++)
            pal[i] = (unsigned char)(i % 64);
        std::memcpy(bumperpal, pal, 768);
        x_put_pal_raw(pal, 256, 0);
        long loads = headless_palette_loads(), retraces = headless_retraces();
        flashshown = 0;
        headless_on_present(watch);
        drawboard();
        EXPECT_EQ(headless_palette_loads() - loads, c.loads);
        EXPECT_EQ(headless_retraces() - retraces, c.loads) << "each palette load waits for a retrace";
        EXPECT_EQ(flashshown, c.loads / 2) << "entry 189 lit for one refresh";
        EXPECT_EQ(bumpercolor, 100);
        EXPECT_EQ(0, std::memcmp(framepalette, pal, 768)) << "the normal palette is back";
        if (c.loads) {
            EXPECT_EQ(bumperpal[567] + bumperpal[568] + bumperpal[569], 3 * 255);
        }
    }
}

}  // namespace
