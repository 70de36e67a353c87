#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/pcx.h"
#include "platform/framestore.h"
#include "platform/modex.h"
#include "harness/fixture.h"
#include "harness/pcx_rules.h"

namespace {

using fixture::bytes;

struct Rect {
    int xmin, ymin, xmax, ymax, bytes_per_line, planes;
};

bytes pcx_file(const Rect& r, const bytes& data)
{
    bytes b = {10, 5, 1, 8};
    fixture::put16(b, r.xmin);
    fixture::put16(b, r.ymin);
    fixture::put16(b, r.xmax);
    fixture::put16(b, r.ymax);
    b.resize(65, 0);
    b.push_back((unsigned char)r.planes);
    fixture::put16(b, r.bytes_per_line);
    fixture::put16(b, 1);
    b.resize(128, 0);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A one-member archive holding the file as "PIC.PCX".
std::string picture(const bytes& file)
{
    return fixture::packarchive(fixture::scratchdir() + "/pic.dat", {{"pic.pcx", file}});
}

const unsigned char kBackground = 77;

void clear_page() { memset(framestore, kBackground, sizeof framestore); }

// Pixel (x, y) of a planar bitmap of the given width and height.
int pbm_pixel(const unsigned char* pbm, int width, int height, int x, int y)
{
    return pbm[2 + (x % 4) * (width / 4) * height + y * (width / 4) + x / 4];
}

struct DecodeCase {
    const char* name;
    Rect rect;
    bytes data;
    bytes pixels;  // width x height, row by row
};

std::vector<DecodeCase> decode_cases()
{
    bytes sixty_three(63, 5);
    return {
        {"C1_C8_one_pixel_of_200", {0, 0, 0, 0, 1, 1}, {0xC1, 0xC8}, {200}},
        {"FF_05_sixty_three_of_5", {0, 0, 62, 0, 63, 1}, {0xFF, 0x05}, sixty_three},
        {"C2_C0_two_of_192", {0, 0, 1, 0, 2, 1}, {0xC2, 0xC0}, {192, 192}},
        {"C0_07_nothing_and_07_consumed", {0, 0, 0, 0, 1, 1}, {0xC0, 0x07, 0x09}, {9}},
        {"lone_BF", {0, 0, 0, 0, 1, 1}, {0xBF}, {191}},
        {"run_past_line_end", {0, 0, 3, 1, 4, 1}, {0xC6, 3, 1, 2, 3, 4}, {3, 3, 3, 3, 1, 2, 3, 4}},
        {"line_two_longer_than_width", {0, 0, 1, 1, 4, 1}, {1, 2, 8, 9, 3, 4, 8, 9}, {1, 2, 3, 4}},
        {"run_into_the_dropped_tail", {0, 0, 2, 1, 4, 1}, {0xC5, 6, 1, 2, 3, 4}, {6, 6, 6, 1, 2, 3}},
        {"second_plane_dropped", {0, 0, 1, 0, 2, 2}, {1, 2, 7, 7}, {1, 2}},
        {"xmin_ymin_offsets", {5, 7, 8, 7, 4, 1}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"negative_corner", {-3, -1, 0, 0, 4, 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"palette_block_after_data",
         {0, 0, 3, 0, 4, 1},
         [] {
             bytes d = {1, 2, 3, 4, 12};
             d.resize(5 + 768, 0x3F);
             return d;
         }(),
         {1, 2, 3, 4}},
    };
}

class PcxDecode : public ::testing::TestWithParam<DecodeCase> {
protected:
    static void SetUpTestSuite() { x_set_mode(1, 320); }
};

TEST_P(PcxDecode, DrawsThePixelsFromTheCornerAndNothingElse)
{
    const DecodeCase& c = GetParam();
    int width = c.rect.xmax - c.rect.xmin + 1, height = c.rect.ymax - c.rect.ymin + 1;
    std::string wad = picture(pcx_file(c.rect, c.data));
    clear_page();
    unsigned char palette[768];
    memcpy(palette, framepalette, sizeof palette);
    ASSERT_EQ(draw_pcx(wad.c_str(), "pic.pcx", 0), 1);
    for (int y = 0; y < height + 1; ++y)
        for (int x = 0; x < width + 1; ++x) {
            int want = x < width && y < height ? c.pixels[(size_t)(y * width + x)] : kBackground;
            EXPECT_EQ(x_get_pix(x, y, 0), want) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(memcmp(palette, framepalette, sizeof palette), 0) << "palette changed";
}

// The same pixels in planes, or no bitmap for a width that is not a multiple
// of 4.
TEST_P(PcxDecode, PlanarBitmapHoldsTheSamePixels)
{
    const DecodeCase& c = GetParam();
    int width = c.rect.xmax - c.rect.xmin + 1, height = c.rect.ymax - c.rect.ymin + 1;
    std::string wad = picture(pcx_file(c.rect, c.data));
    unsigned char* pbm = PCXtoPBM(wad.c_str(), "PIC.PCX");
    if (width % 4) {
        EXPECT_EQ(pbm, nullptr);
        free(pbm);
        return;
    }
    ASSERT_NE(pbm, nullptr);
    EXPECT_EQ(pbm[0], width / 4);
    EXPECT_EQ(pbm[1], height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(pbm_pixel(pbm, width, height, x, y), c.pixels[(size_t)(y * width + x)]);
    free(pbm);
}

INSTANTIATE_TEST_SUITE_P(Runs, PcxDecode, ::testing::ValuesIn(decode_cases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& i) { return std::string(i.param.name); });

TEST(PcxBitmap, LayoutOfSmallPictures)
{
    std::string four = picture(pcx_file({0, 0, 3, 0, 4, 1}, {10, 11, 12, 13}));
    unsigned char* pbm = PCXtoPBM(four.c_str(), "pic.pcx");
    ASSERT_NE(pbm, nullptr);
    EXPECT_EQ(bytes(pbm, pbm + 6), bytes({1, 1, 10, 11, 12, 13}));
    free(pbm);

    bytes data;
    for (int i = 0; i < 16; ++i)
        data.push_back((unsigned char)(i < 8 ? i : 100 + i - 8));
    std::string eight = picture(pcx_file({0, 0, 7, 1, 8, 1}, data));
    pbm = PCXtoPBM(eight.c_str(), "pic.pcx");
    ASSERT_NE(pbm, nullptr);
    EXPECT_EQ(bytes(pbm, pbm + 18), bytes({2, 2, 0, 4, 100, 104, 1, 5, 101, 105, 2, 6, 102, 106, 3, 7, 103, 107}));
    free(pbm);
}

// Lines longer than the picture: the planes are packed by the width, so the
// bitmap is 2 + width x height bytes and says so in its header.
TEST(PcxBitmap, LongLinesArePackedByTheWidth)
{
    std::string wad = picture(pcx_file({0, 0, 3, 1, 3, 2}, {1, 2, 3, 4, 9, 9, 5, 6, 7, 8, 9, 9}));
    unsigned char* pbm = PCXtoPBM(wad.c_str(), "pic.pcx");
    ASSERT_NE(pbm, nullptr);
    EXPECT_EQ(bytes(pbm, pbm + 10), bytes({1, 2, 1, 5, 2, 6, 3, 7, 4, 8}));
    free(pbm);
}

TEST(PcxBitmap, SizeLimits)
{
    struct Case {
        int width, height;
        bool accepted;
    } cases[] = {
        {4, 255, true}, {4, 256, false}, {252, 1, true}, {256, 1, false}, {254, 1, false}, {6, 1, false}, {2, 1, false},
    };
    for (const Case& c : cases) {
        // Every line one run of colour 1 (a marker covers at most 63 bytes).
        bytes line;
        for (int left = c.width; left > 0; left -= 63)
            line.insert(line.end(), {(unsigned char)(192 + std::min(left, 63)), 1});
        bytes data;
        for (int y = 0; y < c.height; ++y)
            data.insert(data.end(), line.begin(), line.end());
        std::string wad = picture(pcx_file({0, 0, c.width - 1, c.height - 1, c.width, 1}, data));
        int fds = fixture::openfds();
        unsigned char* pbm = PCXtoPBM(wad.c_str(), "pic.pcx");
        EXPECT_EQ(pbm != nullptr, c.accepted) << c.width << " x " << c.height;
        EXPECT_EQ(fixture::openfds(), fds) << "stream left open";
        free(pbm);
    }
}

// Headers no picture can come from, and files that end too soon: both
// readers fail, close the stream and leave the page as it was.
TEST(PcxRefused, FailsWithThePageUntouched)
{
    struct Case {
        const char* what;
        bytes file;
    } cases[] = {
        {"data end inside the last line", pcx_file({0, 0, 3, 1, 4, 1}, {1, 2, 3, 4, 5})},
        {"data end after a run marker", pcx_file({0, 0, 3, 0, 4, 1}, {0xC4})},
        {"no data", pcx_file({0, 0, 3, 0, 4, 1}, {})},
        {"header cut short", bytes(100, 0)},
        {"width 0", pcx_file({4, 0, 3, 0, 4, 1}, {1, 2, 3, 4})},
        {"height 0", pcx_file({0, 4, 3, 3, 4, 1}, {1, 2, 3, 4})},
        {"negative width", pcx_file({30000, 0, -30000, 0, 4, 1}, {1, 2, 3, 4})},
        {"lines shorter than the width", pcx_file({0, 0, 3, 0, 3, 1}, {1, 2, 3, 4})},
        {"no planes", pcx_file({0, 0, 3, 0, 4, 0}, {1, 2, 3, 4})},
        {"negative bytes per line", pcx_file({0, 0, 3, 0, -4, 1}, {1, 2, 3, 4})},
        {"largest rectangle, little data", pcx_file({-32768, -32768, 32767, 32767, 32767, 255}, {1})},
    };
    x_set_mode(1, 320);
    for (const Case& c : cases) {
        std::string wad = picture(c.file);
        clear_page();
        int fds = fixture::openfds();
        EXPECT_EQ(draw_pcx(wad.c_str(), "pic.pcx", 0), 0) << c.what;
        EXPECT_EQ(PCXtoPBM(wad.c_str(), "pic.pcx"), nullptr) << c.what;
        EXPECT_EQ(fixture::openfds(), fds) << c.what << ": stream left open";
        bool untouched = true;
        for (int i = 0; i < kStoreSize; ++i)
            untouched = untouched && framestore[i] == kBackground;
        EXPECT_TRUE(untouched) << c.what;
    }
    std::string wad = picture(pcx_file({0, 0, 3, 0, 4, 1}, {1, 2, 3, 4}));
    EXPECT_EQ(draw_pcx(wad.c_str(), "other.pcx", 0), 0);
    EXPECT_EQ(PCXtoPBM(wad.c_str(), "other.pcx"), nullptr);
    EXPECT_EQ(draw_pcx("/nonexistent/kelto.dat", "pic.pcx", 0), 0);
}

// A picture whose data end inside its last line, where its rows run on past
// the page's edge, past the store's end, or start on a page above the store:
// the store is left as it was. Whole, the same picture changes what it lands
// on.
TEST(PcxRefused, ShortPictureLeavesTheStoreAsItWas)
{
    struct Case {
        const char* what;
        unsigned page;
        int width, height;
        bool lands;
    } cases[] = {
        {"narrow, on page 0", 0, 4, 3, true},
        {"wider than a row, on page 1", 25600, 700, 5, true},
        {"rows past the store's end", 80 * 810, 330, 20, true},
        {"page above the store", (unsigned)-400, 640, 8, true},
        {"page past the store", 80 * 900, 4, 2, false},
    };
    x_set_mode(1, 320);
    auto pattern = [](int i) { return (unsigned char)(i * 7 + i / 320); };
    for (const Case& c : cases) {
        bytes data;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; x += 50)
                data.insert(data.end(), {(unsigned char)(192 + std::min(50, c.width - x)), (unsigned char)(y + 1)});
        Rect r = {0, 0, c.width - 1, c.height - 1, c.width, 1};
        for (bool whole : {false, true}) {
            std::string wad = picture(pcx_file(r, whole ? data : bytes(data.begin(), data.end() - 1)));
            for (int i = 0; i < kStoreSize; ++i)
                framestore[i] = pattern(i);
            EXPECT_EQ(draw_pcx(wad.c_str(), "pic.pcx", c.page), whole ? 1 : 0) << c.what;
            int changed = 0;
            for (int i = 0; i < kStoreSize; ++i)
                changed += framestore[i] != pattern(i);
            EXPECT_EQ(changed > 0, whole && c.lands) << c.what << (whole ? ", whole" : ", cut short");
        }
    }
}

// Random small pictures, many of them damaged: whatever the readers make of
// them agrees with the rules step by step, and nothing strays out of bounds
// (the sanitizer build checks that).
TEST(PcxRandom, AgreesWithTheStepByStepRules)
{
    x_set_mode(1, 320);
    std::string dir = fixture::scratchdir();
    unsigned seed = 11;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 8) % (unsigned)n);
    };
    int decoded = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        Rect r = {next(9) - 4, next(9) - 4, 0, 0, next(40) - 2, next(4)};
        r.xmax = r.xmin + next(34) - 2;
        r.ymax = r.ymin + next(12) - 2;
        bytes data((size_t)next(500));
        for (unsigned char& b : data)
            b = (unsigned char)(next(3) ? next(256) : 192 + next(64));
        std::string wad = fixture::packarchive(dir + "/r.dat", {{"r.pcx", pcx_file(r, data)}});
        int width = r.xmax - r.xmin + 1, height = r.ymax - r.ymin + 1;
        int totalbps = r.bytes_per_line * r.planes;
        bool sane = width >= 1 && height >= 1 && totalbps >= width;
        bytes want;
        bool whole = sane && pcx_decode_by_the_rules(data.data(), data.size(), width, height, totalbps, &want);
        clear_page();
        ASSERT_EQ(draw_pcx(wad.c_str(), "r.pcx", 0), whole ? 1 : 0) << "trial " << trial;
        unsigned char* pbm = PCXtoPBM(wad.c_str(), "r.pcx");
        ASSERT_EQ(pbm != nullptr, whole && width % 4 == 0) << "trial " << trial;
        if (!whole) {
            free(pbm);
            continue;
        }
        ++decoded;
        int drawn_wrong = 0, planar_wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int v = want[(size_t)(y * width + x)];
                drawn_wrong += x_get_pix(x, y, 0) != v;
                planar_wrong += pbm && pbm_pixel(pbm, width, height, x, y) != v;
            }
        free(pbm);
        ASSERT_EQ(drawn_wrong, 0) << "trial " << trial;
        ASSERT_EQ(planar_wrong, 0) << "trial " << trial;
    }
    // Enough of them whole for the comparison to mean something.
    EXPECT_GT(decoded, 300);
}

// The board picture: 320 x 480 from a rectangle that starts at (5, 7),
// drawn from the page's corner; a picture wider than a row runs on into the
// next, and rows past the frame store are dropped.
TEST(PcxLarge, BoardSizedAndOversizedPictures)
{
    x_set_mode(1, 320);
    bytes data;
    for (int y = 0; y < 480; ++y) {
        for (int i = 0; i < 5; ++i)
            data.insert(data.end(), {0xFF, (unsigned char)(y % 180)});
        data.insert(data.end(), {0xC5, (unsigned char)(y % 180)});
    }
    std::string wad = picture(pcx_file({5, 7, 324, 486, 320, 1}, data));
    clear_page();
    ASSERT_EQ(draw_pcx(wad.c_str(), "pic.pcx", 0), 1);
    for (int y : {0, 1, 239, 479}) {
        EXPECT_EQ(x_get_pix(0, y, 0), y % 180);
        EXPECT_EQ(x_get_pix(319, y, 0), y % 180);
    }
    EXPECT_EQ(x_get_pix(0, 480, 0), kBackground);

    bytes wide = {0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC5, 1, 0xCA, 2};
    wad = picture(pcx_file({0, 0, 329, 0, 330, 1}, wide));
    clear_page();
    ASSERT_EQ(draw_pcx(wad.c_str(), "pic.pcx", 0), 1);
    EXPECT_EQ(x_get_pix(319, 0, 0), 1);
    EXPECT_EQ(x_get_pix(0, 1, 0), 2);
    EXPECT_EQ(x_get_pix(9, 1, 0), 2);
    EXPECT_EQ(x_get_pix(10, 1, 0), kBackground);

    data.clear();
    for (int y = 0; y < 900; ++y)
        data.push_back(3);
    wad = picture(pcx_file({0, 0, 0, 899, 1, 1}, data));
    clear_page();
    ASSERT_EQ(draw_pcx(wad.c_str(), "pic.pcx", 25600), 1);
    EXPECT_EQ(framestore[(size_t)kStoreSize - 320], 3);
}

// Board-sized pictures of plain bytes with one run code among the last
// bytes of the reader's first block (128 KB), its pixel the first byte of
// the next: at each of those places the run, and every pixel round it, is
// what the rules give.
TEST(PcxLarge, RunAtTheReadBlocksEndAgreesWithTheRules)
{
    x_set_mode(1, 320);
    const int width = 320, height = 480;
    const size_t blockend = 1 << 17;
    for (size_t at = blockend - 9; at < blockend; ++at) {
        bytes data;
        for (size_t i = 0; data.size() < (size_t)(width * height + 2); ++i)
            if (data.size() == at)
                data.insert(data.end(), {0xC3, 0xEE});
            else
                data.push_back((unsigned char)(i * 7 % 192));
        bytes want;
        ASSERT_TRUE(pcx_decode_by_the_rules(data.data(), data.size(), width, height, width, &want));
        std::string wad = picture(pcx_file({0, 0, width - 1, height - 1, width, 1}, data));
        clear_page();
        ASSERT_EQ(draw_pcx(wad.c_str(), "pic.pcx", 0), 1) << "run code at " << at;
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                wrong += x_get_pix(x, y, 0) != want[(size_t)(y * width + x)];
        EXPECT_EQ(wrong, 0) << "run code at " << at;
    }
}

// A picture far larger than the store, run-length encoded into a few bytes
// a line: only its top-left 320 x 819 pixels can land, and drawing it takes
// a line of memory and a copy of the store, not width x height. The child gets an address space
// that a whole-picture buffer (400 MB) would not fit in; the sanitizer build
// reserves far more than that for itself, so there the limit is left off.
TEST(PcxLarge, HostilePictureCostsALine)
{
    const int side = 20000;
    auto value = [](int x, int y) { return (x / 63 + y) % 150; };
    bytes data;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; x += 63)
            data.insert(data.end(), {(unsigned char)(192 + std::min(63, side - x)), (unsigned char)value(x, y)});
    std::string wad = picture(pcx_file({0, 0, side - 1, side - 1, side, 1}, data));
    fixture::outcome o = fixture::inchild([&] {
#if !defined(__SANITIZE_ADDRESS__)
        long pages = 0;
        if (FILE* f = fopen("/proc/self/statm", "r")) {
            if (fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            fclose(f);
        }
        rlim_t room = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + (64u << 20);
        rlimit rl = {room, room};
        if (pages == 0 || setrlimit(RLIMIT_AS, &rl) != 0)
            _exit(3);
#endif
        x_set_mode(1, 320);
        if (draw_pcx(wad.c_str(), "pic.pcx", 0) != 1)
            _exit(1);
        for (int at = 0; at < kStoreSize; ++at)
            if (framestore[at] != value(at % 320, at / 320))
                _exit(2);
        _exit(0);
    });
    EXPECT_EQ(o.status, 0) << "1: not drawn, 2: wrong pixels, 3: no limit set";
}

}  // namespace
