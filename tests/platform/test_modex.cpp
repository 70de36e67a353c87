// Our Mode X's row access, as the picture reader draws through it and the
// loader reads the object map: a row is drawn and read exactly as that many
// single pixels from left to right would be, and a planar bitmap captured
// as its pixels one by one.
#include <gtest/gtest.h>

#include "platform/framestore.h"
#include "platform/headless.h"
#include "platform/modex.h"

#include <cstring>
#include <vector>

namespace {

using bytes = std::vector<unsigned char>;

struct Case {
    const char* name;
    int x, y, page;
    long long count;
};

const Case cases[] = {
    {"OneRowOfThePage", 0, 5, 0, 320},
    {"ShortRowInside", 17, 100, 19200, 40},
    {"WiderThanThePageRunsOn", 0, 3, 0, 1000},
    {"RunsPastTheStoreEnd", 0, 818, 0, 700},
    {"StartsPastTheStoreEnd", 0, 819, 0, 320},
    {"StartsBeforeTheStore", -500, 0, 0, 900},
    {"NegativePage", 0, 10, -80 * 20, 320},
    {"FarNegativePage", 5, 0, -80 * 5000, 320},
    {"Empty", 0, 0, 0, 0},
};

bytes store() { return bytes(framestore, framestore + kStoreSize); }

TEST(ModexRow, DrawsAsSinglePixelsWould)
{
    for (const Case& c : cases) {
        bytes row((size_t)c.count + 1);
        for (size_t i = 0; i < row.size(); i++)
            row[i] = (unsigned char)(1 + i % 251);
        headless_reset();
        x_set_mode(1, 320);
        for (long long i = 0; i < c.count; i++)
            x_put_pix(c.x + (int)i, c.y, c.page, row[(size_t)i]);
        bytes want = store();
        x_set_mode(1, 320);
        x_put_row(c.x, c.y, c.page, row.data(), c.count);
        EXPECT_EQ(store(), want) << c.name;
    }
}

// A store of distinct-ish values, so that a pixel read from the wrong place shows.
void fillstore()
{
    for (int i = 0; i < kStoreSize; i++)
        framestore[i] = (unsigned char)(1 + i % 253);
}

TEST(ModexRow, ReadsAsSinglePixelsWould)
{
    for (const Case& c : cases) {
        headless_reset();
        x_set_mode(1, 320);
        fillstore();
        bytes want((size_t)c.count + 1, 0xee), got = want;
        for (long long i = 0; i < c.count; i++)
            want[(size_t)i] = (unsigned char)x_get_pix(c.x + (int)i, c.y, c.page);
        x_get_row(c.x, c.y, c.page, got.data(), c.count);
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST(ModexPbm, CapturesAsSinglePixelsWould)
{
    struct Rect {
        const char* name;
        int x, y, bytewidth, height, page;
    } rects[] = {
        {"ATile", 40, 80, 10, 40, 0},
        {"AnOddWidthInside", 36, 20, 7, 5, 0},
        {"TheLastRowsOfTheStore", 0, 809, 80, 10, 0},
        {"RunsPastTheStoreEnd", 0, 812, 8, 10, 0},
        {"StartsBeforeTheStore", -8, 0, 4, 3, 0},
        {"RunsOnPastTheRowEnd", 300, 5, 10, 4, 19200},
        {"FarNegativePage", 0, 0, 2, 2, -80 * 5000},
    };
    for (const Rect& r : rects) {
        headless_reset();
        x_set_mode(1, 320);
        fillstore();
        const int w = 4 * r.bytewidth, plane = r.bytewidth * r.height;
        bytes want(2 + (size_t)(w * r.height)), got(want.size());
        want[0] = (unsigned char)r.bytewidth, want[1] = (unsigned char)r.height;
        for (int y = 0; y < r.height; y++)
            for (int x = 0; x < w; x++)
                want[(size_t)(2 + (x % 4) * plane + y * r.bytewidth + x / 4)] =
                    (unsigned char)x_get_pix(r.x + x, r.y + y, r.page);
        x_get_pbm(r.x, r.y, r.bytewidth, r.height, r.page, got.data());
        EXPECT_EQ(got, want) << r.name;
    }
}

TEST(ModexRow, PageRowsEndAtTheStore)
{
    struct Rows {
        int page, rows;
    } rows[] = {{0, 819}, {19200, 579}, {80 * 819, 0}, {80 * 900, -81}, {-80 * 10, 829}, {-79, 819}};
    for (const Rows& r : rows) {
        EXPECT_EQ(x_page_rows(r.page), r.rows) << r.page;
        // the last row that lands starts inside the store, the next one past it
        EXPECT_LT(fs_pixel_index(0, r.rows - 1, r.page), kStoreSize) << r.page;
        EXPECT_GE(fs_pixel_index(0, r.rows, r.page), kStoreSize) << r.page;
    }
}

}  // namespace
