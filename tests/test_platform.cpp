// The Mode X layer on the headless display: frame store addressing, planar
// bitmaps, page offsets, retraces, the palette and the keyboard buffer.
#include <gtest/gtest.h>

#include "game/keyfeed.h"
#include "platform/framestore.h"
#include "platform/headless.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "data/png.h"
#include "platform/screenshots.h"
#include "harness/fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

// A planar bitmap of w x h pixels (w a multiple of 4), pixel (c, r) = f(c, r).
template <typename F>
bytes planar(int w, int h, F f)
{
    // Column c goes to plane c % 4, byte c / 4 of its row, and a plane takes bw * h bytes. In an 8
    // x 2 bitmap pixel (5, 1) is at 2 + 1 * 4 + 1 * 2 + 1 = 9.
    int bw = w / 4;
    // Two header bytes come before the planes: the width in bytes of one plane's row, then the
    // height. Each must fit in a byte, so neither may pass 255.
    bytes b(2 + (size_t)w * h);
    b[0] = (unsigned char)bw;
    b[1] = (unsigned char)h;
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            b[2 + (c % 4) * bw * h + r * bw + c / 4] = (unsigned char)f(c, r);
    return b;
}

// Returns a snapshot by value, so it stays as it was while the test goes on drawing.
bytes store_copy() { return bytes(framestore, framestore + kStoreSize); }

class Platform : public testing::Test {
protected:
    void SetUp() override
    {
        headless_reset();
        // The mode set zeroes the store and both page offsets, which is why tests may expect 0 at
        // pixels they did not draw.
        x_set_mode(1, 320);
    }
};

TEST_F(Platform, PlaneLayoutOfAnEightByTwoBitmap)
{
    bytes b = planar(8, 2, [](int c, int r) { return 10 * r + c + 1; });
    ASSERT_EQ(b.size(), 18u);
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 2);
    // Plane block 0: (0,0), (4,0), (0,1), (4,1).
    EXPECT_EQ(bytes(b.begin() + 2, b.begin() + 6), (bytes{1, 5, 11, 15}));
    EXPECT_EQ(b[9], 16);  // pixel (5,1)

    x_put_pbm(0, 0, 0, b.data());
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 8; c++)
            EXPECT_EQ(x_get_pix(c, r, 0), 10 * r + c + 1) << c << "," << r;
    // The first column past the bitmap still holds the 0 of the mode set, so the draw did not
    // spill to the right.
    EXPECT_EQ(x_get_pix(8, 0, 0), 0);
}

TEST_F(Platform, DrawsAtAnyColumnAndRunsPastColumn319IntoTheNextRow)
{
    bytes abcd = planar(4, 1, [](int c, int) { return 'a' + c; });
    // Column 2 is no multiple of four, so the bitmap's plane 0 has to land in screen plane 2, and
    // 'c' and 'd' move on to the next group of four columns.
    x_put_pbm(2, 5, 0, abcd.data());
    for (int c = 0; c < 8; c++)
        EXPECT_EQ(x_get_pix(c, 5, 0), c >= 2 && c <= 5 ? 'a' + c - 2 : 0) << c;

    x_put_pbm(3, 7, 0, abcd.data());
    EXPECT_EQ(x_get_pix(3, 7, 0), 'a');
    EXPECT_EQ(x_get_pix(6, 7, 0), 'd');

    // Addressing is linear: column 318 + 2 of row 10 is byte 10 * 320 + 320, which is row 11,
    // column 0.
    x_put_pbm(318, 10, 0, abcd.data());
    EXPECT_EQ(x_get_pix(318, 10, 0), 'a');
    EXPECT_EQ(x_get_pix(319, 10, 0), 'b');
    EXPECT_EQ(x_get_pix(0, 11, 0), 'c');
    EXPECT_EQ(x_get_pix(1, 11, 0), 'd');
    EXPECT_EQ(x_get_pix(320, 10, 0), 'c') << "column 320 is column 0 of the next row";

    x_put_pix(-1, 12, 0, 9);
    EXPECT_EQ(x_get_pix(319, 11, 0), 9) << "column -1 is the last column of the row above";
}

TEST_F(Platform, PageOffsetNamesTheFirstRow)
{
    // Page offsets count 80 bytes to a row, a quarter of the 320 pixels, so 25600 is row 320 and
    // the pixel lands in row 322.
    x_put_pix(4, 2, 25600, 77);
    EXPECT_EQ(framestore[(320 + 2) * 320 + 4], 77);
    EXPECT_EQ(x_get_pix(4, 322, 0), 77);
}

TEST_F(Platform, MaskedDrawLeavesColourZeroOut)
{
    // The background must be nonzero: on a cleared store a skipped pixel and a written 0 would
    // look the same.
    for (int i = 0; i < 16 * 320; i++)
        framestore[i] = 200;
    bytes zeros(2 + 8 * 2, 0);
    zeros[0] = 2;
    zeros[1] = 2;
    bytes before = store_copy();
    x_put_masked_pbm(5, 3, 0, zeros.data());
    EXPECT_EQ(store_copy(), before);

    // Zeros alternate like a chessboard: (0, 0) is drawn as 1 and (2, 0) as 3, while (1, 0) is 0
    // and must leave the 200 below it.
    bytes holes = planar(8, 2, [](int c, int r) { return (c + r) % 2 ? 0 : c + 1; });
    x_put_masked_pbm(5, 3, 0, holes.data());
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 8; c++)
            EXPECT_EQ(x_get_pix(5 + c, 3 + r, 0), (c + r) % 2 ? 200 : c + 1) << c << "," << r;

    // The plain draw is the counterpart: it writes the same zeros that the masked draw passed
    // over.
    x_put_pbm(5, 3, 0, zeros.data());
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 8; c++)
            EXPECT_EQ(x_get_pix(5 + c, 3 + r, 0), 0);
    // The bitmap covers columns 5 to 12 of rows 3 and 4, so these two pixels lie just outside its
    // left and right edges.
    EXPECT_EQ(x_get_pix(4, 3, 0), 200);
    EXPECT_EQ(x_get_pix(13, 4, 0), 200);
}

TEST_F(Platform, CaptureThenDrawLeavesThePageUnchanged)
{
    // Neighbours in a row differ by 31 and neighbours in a column by 193 (modulo 256), so a
    // capture shifted by one pixel either way reads other values.
    for (int i = 0; i < kStoreSize; i++)
        framestore[i] = (unsigned char)(i * 31 + i / 320);
    bytes before = store_copy();
    // Widths are in bytes per plane, so 2 means 8 pixels: from column 317 they run on into the
    // next row. The last case is a full 320 pixels wide from column 1, on a page one row down.
    struct Case {
        int x, y, bytewidth, height, page;
    } cases[] = {{0, 0, 10, 40, 0}, {37, 11, 3, 5, 25600}, {317, 2, 2, 3, 0}, {1, 0, 80, 2, 80}};
    for (const Case& c : cases) {
        // The 0xee filling makes a byte that the capture fails to write show up once the bitmap is
        // drawn back.
        bytes bitmap(2 + 4 * c.bytewidth * c.height, 0xee);
        x_get_pbm(c.x, c.y, c.bytewidth, c.height, c.page, bitmap.data());
        EXPECT_EQ(bitmap[0], c.bytewidth);
        EXPECT_EQ(bitmap[1], c.height);
        EXPECT_EQ(bitmap[2 + 1], x_get_pix(c.x + 4, c.y, c.page)) << "plane 0, second byte";
        x_put_pbm(c.x, c.y, c.page, bitmap.data());
        EXPECT_EQ(store_copy(), before) << c.x << "," << c.y;
    }
}

TEST_F(Platform, OffsetsAfterModeSetDoubleBufferAndFlips)
{
    EXPECT_EQ(VisiblePageOffs, 0);
    EXPECT_EQ(HiddenPageOffs, 0);
    // The hidden page starts right after 320 rows of 80 bytes, at 25600. Each flip then swaps the
    // two offsets.
    x_set_doublebuffer(320);
    EXPECT_EQ(VisiblePageOffs, 0);
    EXPECT_EQ(HiddenPageOffs, 25600);
    x_page_flip(0, 40);
    EXPECT_EQ(VisiblePageOffs, 25600);
    EXPECT_EQ(HiddenPageOffs, 0);
    x_page_flip(0, 40);
    EXPECT_EQ(VisiblePageOffs, 0);
    EXPECT_EQ(HiddenPageOffs, 25600);

    // Gives the mode set something to clear, while double buffering is still on.
    framestore[100] = 5;
    x_set_mode(1, 320);
    EXPECT_EQ(VisiblePageOffs, 0);
    EXPECT_EQ(HiddenPageOffs, 0);
    EXPECT_EQ(store_copy(), bytes(kStoreSize, 0)) << "a mode set clears the whole store";
}

// What the observer saw: one entry per presented retrace.
struct Seen {
    long retrace;
    bytes indices;
    bytes palette;
};
// Global because the observer is a plain function and can carry no state. A test that uses it
// clears it first, or it would count another test's retraces.
std::vector<Seen> seen;
void remember(long retrace, const unsigned char* indices, const unsigned char* palette)
{
    // Copies the 320 x 240 picture and the 256 three-byte colours, so an entry keeps what was
    // shown at its retrace when later loads change the palette.
    seen.push_back({retrace, bytes(indices, indices + 320 * 240), bytes(palette, palette + 768)});
}

TEST_F(Platform, FlipShowsRowsFortyOnOfTheNewPageAtTheNextRetrace)
{
    seen.clear();
    headless_on_present(remember);
    x_set_doublebuffer(320);
    // Four marks straddle the edges of the window: a flip to row 40 shows rows 40 to 279, so 2 and
    // 3 are its first and last pixels, and 1 and 4 fall just outside.
    x_put_pix(0, 39, HiddenPageOffs, 1);
    x_put_pix(0, 40, HiddenPageOffs, 2);
    x_put_pix(319, 279, HiddenPageOffs, 3);
    x_put_pix(0, 280, HiddenPageOffs, 4);
    long before = headless_retraces();
    x_page_flip(0, 40);
    EXPECT_EQ(headless_retraces(), before + 1) << "a flip waits for one retrace";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].retrace, before + 1);
    EXPECT_EQ(seen[0].indices[0], 2);
    EXPECT_EQ(seen[0].indices[320 * 240 - 1], 3);
    // Only two pixels may differ from 0, which rules out 1 and 4 showing up anywhere in the
    // picture.
    EXPECT_EQ(std::count(seen[0].indices.begin(), seen[0].indices.end(), 0), 320 * 240 - 2);
}

TEST_F(Platform, EachPaletteLoadWaitsForARetraceOfItsOwn)
{
    seen.clear();
    headless_on_present(remember);
    unsigned char pal[768] = {}, flash[768] = {};
    // Values stay below 64, so the load does not alter them and they can be compared as they are.
    // Byte 567, used below, holds 567 % 64 = 55.
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(i % 64);
    std::memcpy(flash, pal, sizeof flash);
    // Colour 189 has its three components at bytes 567 to 569.
    flash[3 * 189] = flash[3 * 189 + 1] = flash[3 * 189 + 2] = 255;
    long before = headless_retraces();
    x_put_pal_raw(flash, 256, 0);
    x_put_pal_raw(pal, 256, 0);
    x_page_flip(0, 40);
    // Two palette loads and one flip make three retraces. Had the loads shared one, the flash
    // would never have been presented.
    EXPECT_EQ(headless_retraces(), before + 3);
    EXPECT_EQ(headless_palette_loads(), 2);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].palette[3 * 189], 63) << "255 keeps its low six bits: full intensity";
    EXPECT_EQ(seen[1].palette[3 * 189], pal[3 * 189]) << "the flash is on screen for one retrace";
    // The flip loads no palette, so the third retrace repeats the second one's colours.
    EXPECT_EQ(seen[2].palette, seen[1].palette);
}

TEST_F(Platform, PaletteKeepsTheLowSixBits)
{
    unsigned char pal[768];
    // The cast to a byte drops multiples of 256, which leaves the low six bits alone: for i = 40,
    // 280 becomes 24, and 280 & 63 is 24 too.
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(i * 7);
    x_put_pal_raw(pal, 256, 0);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(framepalette[i], (i * 7) & 63) << i;
    unsigned char one[3] = {64, 127, 192};
    // Loads one colour at entry 255, which is bytes 765 to 767. Of 64, 127 and 192 the low six
    // bits are 0, 63 and 0.
    x_put_pal_raw(one, 1, 255);
    EXPECT_EQ(framepalette[765], 0);
    EXPECT_EQ(framepalette[766], 63);
    EXPECT_EQ(framepalette[767], 0);
    EXPECT_EQ(framepalette[762], (762 * 7) & 63) << "entries before the start are kept";
}

TEST(Palette, SixBitsShowAsEight)
{
    // The pairs fit six * 4 + six / 16: 16 gives 64 + 1 = 65, and 63 gives 252 + 3 = 255, so the
    // range ends at full white.
    struct Case {
        unsigned char six, eight;
    } cases[] = {{0, 0}, {1, 4}, {16, 65}, {32, 130}, {62, 251}, {63, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(fs_expand6(c.six), c.eight) << (int)c.six;
    // A whole palette the same way, the bits above the six dropped first.
    unsigned char pal[768], rgb[768];
    // The shift binds tighter than the or, so i % 4 fills the top two bits. For i = 3 that is 32 |
    // 192 = 224, which must still come out as 130.
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(cases[i % 6].six | (i % 4) << 6);
    fs_palette_rgb(pal, rgb);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(rgb[i], cases[i % 6].eight) << "component " << i;
}

// Draws, reads back and puts a pixel at (x, y, page), each checked against
// the plain rule on a store full of 0xaa.
void check_placement(int x, int y, int page, const bytes& bitmap, bool masked, int bw, int ps)
{
    const int w = 4 * bw, h = bitmap[1];
    // Worked out in long long, because the cases go up to INT_MAX and would overflow an int. For
    // (317, 4, 25600) the first pixel is at (320 + 4) * 320 + 317 = 103997.
    auto index = [&](int col, int r) { return ((long long)(page / 80) + y + r) * 320 + x + col; };
    auto inside = [](long long at) { return at >= 0 && at < kStoreSize; };
    std::memset(framestore, 0xaa, kStoreSize);
    // The model of the store: the loop applies the rule to it pixel by pixel, and the drawing code
    // must then give the same bytes.
    bytes want = store_copy();
    for (int r = 0; r < h; r++)
        for (int col = 0; col < w; col++) {
            unsigned char v = bitmap[2 + (col % 4) * ps + r * bw + col / 4];
            // Pixels outside the store are dropped one by one, so a bitmap that is partly outside
            // still draws the rest. A 0 is written only by the plain draw.
            if (inside(index(col, r)) && (v || !masked))
                want[(size_t)index(col, r)] = v;
        }
    if (masked)
        x_put_masked_pbm(x, y, page, bitmap.data());
    else
        x_put_pbm(x, y, page, bitmap.data());
    std::string where = std::to_string(w) + "x" + std::to_string(h) + (masked ? " masked at " : " at ") +
                        std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(page);
    EXPECT_TRUE(store_copy() == want) << where;

    // Reading back gives what is there, and 0 outside the store.
    bytes grabbed(bitmap.size());
    x_get_pbm(x, y, bw, h, page, grabbed.data());
    for (int r = 0; r < h; r++)
        for (int col = 0; col < w; col++) {
            // Compares with the store and not with the bitmap, since after a masked draw the holes
            // read back as the 0xaa background.
            int v = inside(index(col, r)) ? want[(size_t)index(col, r)] : 0;
            ASSERT_EQ(grabbed[2 + (col % 4) * ps + r * bw + col / 4], v) << where;
        }
    long long first = index(0, 0);
    EXPECT_EQ(x_get_pix(x, y, page), inside(first) ? want[(size_t)first] : 0) << where;
    // When the first pixel is outside the store, want is left as it is, so this write must change
    // nothing.
    x_put_pix(x, y, page, 7);
    if (inside(first))
        want[(size_t)first] = 7;
    EXPECT_TRUE(store_copy() == want) << "pixel " << where;
}

// Every placement checked against the plain rule: pixel (c, r) of the bitmap
// goes to byte (page / 80 + y + r) x 320 + x + c when that is in the store.
TEST_F(Platform, BitmapsAnywhereMatchTheAddressingRule)
{
    struct Case {
        int x, y, page;
    } cases[] = {
        {0, 0, 0},
        {3, 1, 0},
        {317, 4, 25600},
        {-2, 9, 0},
        {0, -1, 0},
        {-1, 0, 0},
        {5, 815, 0},
        {0, 810, 80},
        {-320, 819, 0},
        {0, 0, 818 * 80},
        {INT_MIN, 0, 0},
        {INT_MAX, 0, 0},
        {0, INT_MIN, 0},
        {0, INT_MAX, 0},
        {0, 0, INT_MIN},
        {0, 0, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, 0},
        {INT_MIN, INT_MAX, INT_MIN},
        {0, 819, 0},
        {0, 0, 819 * 80},
        {0, 0, -80},
        {7, 810, 0},
        {0, 780, 0},
        {256, 779, 0},
        {0, 818, 0},
        {-7, 0, 0},
    };
    struct Shape {
        int w, h;
    } shapes[] = {{12, 10}, {4, 1}, {40, 40}, {40, 5}, {64, 3}};
    for (const Shape& sh : shapes) {
        const int bw = sh.w / 4, ps = bw * sh.h;
        // Zeros fall where c * 3 + r is a multiple of 4, as at (0, 0) and (1, 1). The other pixels
        // are 1 to 255, so no further holes appear: (1, 0) is 2.
        bytes bitmap = planar(sh.w, sh.h, [](int c, int r) { return (c * 3 + r) % 4 ? 1 + (c + 12 * r) % 255 : 0; });
        for (bool masked : {false, true})
            for (const Case& c : cases)
                check_placement(c.x, c.y, c.page, bitmap, masked, bw, ps);
    }
}

TEST_F(Platform, TextModeClearsTheStore)
{
    // Marks the very last byte, so a clear that stops short is noticed.
    framestore[kStoreSize - 1] = 9;
    x_text_mode();
    EXPECT_TRUE(headless_in_text_mode());
    EXPECT_EQ(store_copy(), bytes(kStoreSize, 0));
}

TEST(KeyQueue, HoldsFifteenAndDropsNewCodesWhenFull)
{
    // The queue is shared by the tests, so codes left by an earlier one must go first.
    key_clear();
    for (int i = 1; i <= 16; i++)
        EXPECT_EQ(key_push(i), i <= kKeyQueueSize) << i;
    EXPECT_EQ(kKeyQueueSize, 15);
    // Codes come out oldest first, and 16 is not among them because its push was refused.
    for (int i = 1; i <= 15; i++)
        EXPECT_EQ(key_pop(), i);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(key_pop(), 0);
}

TEST(KeyQueue, ScanCodePairsGoInWholeOrNotAtAll)
{
    key_clear();
    for (int i = 0; i < 14; i++)
        key_push('x');
    EXPECT_FALSE(key_push_scan(72)) << "one free place is not enough for a pair";
    // Two pops leave 12 codes, so the pair now fits and comes out after them.
    key_pop();
    key_pop();
    EXPECT_TRUE(key_push_scan(72));
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(key_pop(), 'x');
    // A scan code is queued as a 0 and then the code. An empty queue also answers 0, and the 72
    // that follows tells the two apart.
    EXPECT_EQ(key_pop(), 0);
    EXPECT_EQ(key_pop(), 72);
}

TEST(KeyQueue, QuitIsForcedIntoAFullQueue)
{
    key_clear();
    for (int i = 1; i <= 15; i++)
        key_push(i);
    key_push_quit();
    for (int i = 1; i <= 14; i++)
        EXPECT_EQ(key_pop(), i);
    EXPECT_EQ(key_pop(), 27) << "the newest code gave way";
    EXPECT_FALSE(key_waiting());
    // With room in the queue the quit code is simply added.
    key_push_quit();
    EXPECT_EQ(key_pop(), 27);
}

TEST_F(Platform, FedKeysAreTypedAtTheirPass)
{
    keyfeed feed;
    // Given out of pass order on purpose: 'a' has to wait for pass 1 only, and 'b' and 'c' of pass
    // 2 keep the order they were given in.
    feed.start({{2, 'b'}, {1, 'a'}, {2, 'c'}});
    EXPECT_FALSE(kbhit());
    feed.type(1);
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(feed.done());
    feed.type(2);
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(getch(), 'c');
    EXPECT_TRUE(feed.done());
    feed.type(3);
    EXPECT_FALSE(kbhit()) << "each key is typed once";
}

TEST(Screenshot, NeverOverwritesAndTakesTheFirstFreeNumber)
{
    // A writable array, since mkdtemp replaces the X's in place.
    char dir[] = "/tmp/kelto-png-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The screenshots go to the working directory, which belongs to the whole process, so the old
    // one is kept to be restored at the end.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    // Taking 0 and 2 leaves a gap: the first save must fill 1, and the second must step over 2 to
    // 3.
    for (const char* taken : {"kelto-0000.png", "kelto-0002.png"}) {
        std::FILE* f = std::fopen(taken, "w");
        std::fputs("mine", f);
        std::fclose(f);
    }
    bytes rgb(320 * 240 * 3, 40);
    std::string why;
    EXPECT_EQ(save_screenshot(rgb.data(), &why), "kelto-0001.png");
    EXPECT_EQ(save_screenshot(rgb.data(), &why), "kelto-0003.png");
    std::ifstream kept("kelto-0002.png");
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "mine");
    std::ifstream png("kelto-0001.png", std::ios::binary);
    char sig[8] = {};
    png.read(sig, 8);
    EXPECT_EQ(std::memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
    // The writer refuses a name that exists, and errno is read straight after, before another call
    // can change it.
    EXPECT_FALSE(write_png_rgb_new("kelto-0000.png", 320, 240, rgb.data()));
    EXPECT_EQ(errno, EEXIST);
    // The full listing also shows that saving leaves no temporary file behind.
    EXPECT_EQ(fixture::listdir("."),
              (std::vector<std::string>{"kelto-0000.png", "kelto-0001.png", "kelto-0002.png", "kelto-0003.png"}));
    // Goes back before the folder is removed, so the process is not left in a directory that no
    // longer exists.
    ASSERT_EQ(chdir(old), 0);
    std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
