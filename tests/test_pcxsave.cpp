/*
 * Checks how rows of pixels are packed and written out as PCX files. EncodeLine is tested alone
 * first, against hand-worked rows and then against a slow byte-at-a-time encoder on pseudo-random
 * rows. The SavePcx tests then set the video mode, put pixels in the frame store, call save_pcx,
 * and examine the resulting file byte by byte or draw it back through draw_pcx. The remaining
 * tests cover saves that must fail: these return 0 and leave the folder as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/pcx.h"
#include "platform/framestore.h"
#include "platform/modex.h"
#include "harness/fixture.h"

namespace {

using fixture::bytes;

// Parentheses pick the count-and-value constructor; braces would ask for a list of two elements.
bytes run(int n, unsigned char v) { return bytes((size_t)n, v); }

TEST(EncodeLine, Cases)
{
    struct Case {
        const char* what;
        bytes source, encoded;
    } cases[] = {
        {"mixed row", {5, 5, 5, 200, 7}, {0xC3, 5, 0xC1, 200, 7}},
        {"320 of colour 0", run(320, 0), {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}},
        {"64 of colour 9", run(64, 9), {0xFF, 9, 9}},
        {"63 then a run of 2", run(65, 9), {0xFF, 9, 0xC2, 9}},
        {"62 of colour 9", run(62, 9), {0xFE, 9}},
        {"single pixel below 192", {7}, {7}},
        {"single pixel of 192", {192}, {0xC1, 192}},
        {"single pixel of 255", {255}, {0xC1, 255}},
        {"two equal low values", {3, 3}, {0xC2, 3}},
        {"alternating", {1, 200, 1}, {1, 0xC1, 200, 1}},
        {"126 of colour 4", run(126, 4), {0xFF, 4, 0xFF, 4}},
    };
    for (const Case& c : cases) {
        // The room is 2 x length bytes; nothing past it may change.
        bytes dest(2 * c.source.size() + 4, 0xEE);
        int n = EncodeLine(dest.data(), c.source.data(), (int)c.source.size());
        // A negative count would make the iterator range below invalid, so it ends the test here.
        ASSERT_GE(n, 0) << c.what;
        EXPECT_EQ(bytes(dest.begin(), dest.begin() + n), c.encoded) << c.what;
        for (size_t i = 2 * c.source.size(); i < dest.size(); ++i)
            EXPECT_EQ(dest[i], 0xEE) << c.what << ": wrote past its room at " << i;
    }
    // A row of length 0 yields no bytes, not even the first pixel that the pointer refers to.
    unsigned char dest[2] = {0xEE, 0xEE};
    const unsigned char one = 1;
    EXPECT_EQ(EncodeLine(dest, &one, 0), 0);
    EXPECT_EQ(dest[0], 0xEE);
}

// The run-length rules step by step, one byte at a time, as the encoder was
// first written: the fast encoder must agree with it on every line.
int encode_slowly(unsigned char* dest, const unsigned char* src, int length)
{
    int d = 0;
    unsigned char runCount = 1, last = src[0];
    // Writes the pending run. A single value below 192 stands for itself; anything else needs a
    // marker, so two 3s give 0xC2, 3 and a lone 200 gives 0xC1, 200.
    auto flush = [&] {
        if (runCount == 1 && last < 192) {
            dest[d++] = last;
        } else {
            dest[d++] = (unsigned char)(192 | runCount);
            dest[d++] = last;
        }
    };
    for (int i = 1; i < length; ++i) {
        if (src[i] == last) {
            // A marker can count no further than 63 (192 | 63 = 255), so a full run is written at
            // once. The count drops to 0 while last stays, so 64 nines become 0xFF, 9 and then a
            // plain 9.
            if (++runCount == 63) {
                dest[d++] = 255;
                dest[d++] = last;
                runCount = 0;
            }
        } else {
            // The count is 0 when a run of exactly 63 has just been written; flushing then would
            // add a marker for no pixels.
            if (runCount > 0)
                flush();
            last = src[i];
            runCount = 1;
        }
    }
    if (runCount > 0)
        flush();
    return d;
}

TEST(EncodeLine, AgreesWithTheStepByStepRules)
{
    // The fixed seed makes a failing trial number repeatable.
    unsigned seed = 3;
    for (int trial = 0; trial < 3000; ++trial) {
        seed = seed * 1103515245u + 12345u;
        int length = 1 + (int)(seed >> 16) % 400;
        bytes line;
        while ((int)line.size() < length) {
            seed = seed * 1103515245u + 12345u;
            // few values and long runs, so that runs of 63, 64 and 126 occur
            unsigned char v = (unsigned char)(seed >> 24 < 128 ? 190 + (seed >> 20) % 4 : seed >> 16);
            // Every third trial allows runs up to 130, enough for two full markers and a
            // remainder; the others stay at 4 or below.
            int n = 1 + (int)(seed >> 8) % (trial % 3 == 0 ? 130 : 4);
            line.insert(line.end(), (size_t)n, v);
        }
        // The last run may overshoot, so the row is cut back to its chosen length.
        line.resize((size_t)length);
        bytes fast(2 * line.size()), slow(2 * line.size());
        int nf = EncodeLine(fast.data(), line.data(), length);
        int ns = encode_slowly(slow.data(), line.data(), length);
        ASSERT_EQ(nf, ns) << "trial " << trial;
        ASSERT_EQ(bytes(fast.begin(), fast.begin() + nf), bytes(slow.begin(), slow.begin() + ns)) << "trial " << trial;
    }
}

class SavePcx : public ::testing::Test {
protected:
    void SetUp() override
    {
        x_set_mode(1, 320);
        dir = fixture::scratchdir();
        for (int i = 0; i < 768; ++i)
            palette[i] = (unsigned char)(i % 64);
        // Three entries at the edge of the two-bit shift applied on saving: 63 becomes 252, 64
        // becomes 256 and wraps to 0, and 255 becomes 1020, which keeps 252 in its low byte.
        palette[0] = 63;
        palette[1] = 64;
        palette[2] = 255;
    }
    std::string dir;
    unsigned char palette[768];
};

// Header 128, one pixel byte, the mark byte and a palette of 768 make 898. Colour 200 needs a
// marker in front, hence 899.
TEST_F(SavePcx, OnePixelFileSizes)
{
    x_put_pix(0, 0, 0, 7);
    x_put_pix(1, 0, 0, 200);
    std::string low = dir + "/low.pcx", high = dir + "/high.pcx";
    ASSERT_EQ(save_pcx(low.c_str(), 0, 0, 1, 1, 0, palette), 1);
    ASSERT_EQ(save_pcx(high.c_str(), 1, 0, 1, 1, 0, palette), 1);
    EXPECT_EQ(fixture::readbytes(low).size(), 898u);
    EXPECT_EQ(fixture::readbytes(high).size(), 899u);
}

TEST_F(SavePcx, HeaderRowsMarkAndShiftedPalette)
{
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            x_put_pix(100 + x, 50 + y, 0, 10 * y + x);
    unsigned char before[768];
    memcpy(before, palette, sizeof before);
    std::string path = dir + "/rect.pcx";
    ASSERT_EQ(save_pcx(path.c_str(), 100, 50, 5, 3, 0, palette), 1);
    bytes f = fixture::readbytes(path);
    // Neighbouring pixels differ and all are below 192, so each of the 15 takes one byte.
    ASSERT_EQ(f.size(), 128u + 15 + 1 + 768);
    // The corner is stored as (0, 0) and the far corner as (4, 2), wherever on the page the
    // rectangle was taken from.
    bytes head = {10, 5, 1, 8, 0, 0, 0, 0, 4, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes(f.begin(), f.begin() + 16), head);
    // One plane at 65, and 5 bytes per line at 66: the odd width is not rounded up.
    for (int i = 16; i < 128; ++i) {
        int want = i == 65 ? 1 : i == 66 ? 5 : i == 68 ? 1 : 0;
        EXPECT_EQ(f[(size_t)i], want) << "header byte " << i;
    }
    EXPECT_EQ(bytes(f.begin() + 128, f.begin() + 143), bytes({0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}));
    EXPECT_EQ(f[143], 12);
    EXPECT_EQ(f[144], 252);  // 63
    EXPECT_EQ(f[145], 0);    // 64 loses its top bits
    EXPECT_EQ(f[146], 252);  // 255
    EXPECT_EQ(f[147], 12);   // 3
    EXPECT_EQ(memcmp(before, palette, sizeof before), 0) << "caller's palette changed";
}

// Written from one page, packed, and drawn back onto the other.
TEST_F(SavePcx, RoundTripThroughTheReader)
{
    unsigned seed = 1;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 301; ++x) {
            seed = seed * 1103515245u + 12345u;
            // About one pixel in five gets an arbitrary colour and the rest their row number,
            // which mixes runs, plain bytes and marked single pixels.
            int c = (seed >> 16) % 5 == 0 ? (int)(seed >> 8) & 0xFF : y;
            x_put_pix(x + 19, y, 25600, c);
        }
    std::string path = dir + "/page.pcx";
    ASSERT_EQ(save_pcx(path.c_str(), 19, 0, 301, 37, 25600, palette), 1);
    std::string wad = fixture::packarchive(dir + "/page.dat", {{"page.pcx", fixture::readbytes(path)}});
    // Page 25600 starts 320 rows of 80 addresses down, so drawing 37 rows on page 0 leaves the
    // source pixels intact for the comparison.
    ASSERT_EQ(draw_pcx(wad.c_str(), "page.pcx", 0), 1);
    int wrong = 0;
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 301; ++x)
            wrong += x_get_pix(x, y, 0) != x_get_pix(x + 19, y, 25600);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SavePcx, EmptyRectangleTouchesNothing)
{
    std::string path = dir + "/old.pcx";
    fixture::writefile(path, {'o', 'l', 'd'});
    struct Case {
        int width, height;
    } cases[] = {{0, 1}, {1, 0}, {-5, 3}, {3, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(save_pcx(path.c_str(), 0, 0, c.width, c.height, 0, palette), 0);
        EXPECT_EQ(fixture::readbytes(path), bytes({'o', 'l', 'd'}));
    }
    EXPECT_EQ(save_pcx((dir + "/new.pcx").c_str(), 0, 0, 0, 0, 0, palette), 0);
    // Neither the refused new.pcx nor any leftover file may appear beside the old one.
    EXPECT_EQ(fixture::listdir(dir), std::vector<std::string>{"old.pcx"});
    EXPECT_EQ(save_pcx("/nonexistent/folder/x.pcx", 0, 0, 1, 1, 0, palette), 0);
}

// The file system refuses the writes part way: the file being replaced is
// still there byte for byte, and no temporary file is left beside it.
TEST_F(SavePcx, FailedWriteLeavesTheOldFileIntact)
{
    std::string path = dir + "/board.pcx";
    bytes old(4000);
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = (unsigned char)(i * 13 + 1);
    fixture::writefile(path, old);
    // Neighbours differ by 7 modulo 251, so no runs form and the file takes more than 64000 bytes,
    // beyond the largest limit below.
    for (int i = 0; i < 320 * 200; ++i)
        framestore[i] = (unsigned char)(i * 7 % 251);
    // The limits fall before the first byte, inside the 128-byte header, and twice within the
    // pixel data.
    for (long limit : {0L, 100L, 1000L, 40000L}) {
        int result =
            fixture::withfilesizelimit(limit, [&] { return save_pcx(path.c_str(), 0, 0, 320, 200, 0, palette); });
        EXPECT_EQ(result, 0) << "limit " << limit;
        EXPECT_EQ(fixture::readbytes(path), old) << "limit " << limit;
        EXPECT_EQ(fixture::listdir(dir), std::vector<std::string>{"board.pcx"}) << "limit " << limit;
    }
    // With the limit lifted the same call succeeds, so the refusals above came from the limit and
    // not from the arguments.
    EXPECT_EQ(save_pcx(path.c_str(), 0, 0, 320, 200, 0, palette), 1);
    EXPECT_GT(fixture::readbytes(path).size(), 128u + 769);
}

}  // namespace
