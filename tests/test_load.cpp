// Start-up loading and the bitmap member loader: what lands in the globals,
// pictures that are missing or small, and the fatal rows with their exact
// output and exit status.
#include "platform/framestore.h"  // before kelto.h, whose c its names would shadow
#include "game/kelto.h"
#include "platform/headless.h"
#include "platform/modex.h"
#include "harness/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fixture::bytes;
using fixture::member;

// Starts from the fixture's complete table, drops the member called name and appends data under
// that name, so the replacement comes last in the archive. Empty data means the member is left out
// altogether; a member that is present but holds no bytes cannot be made this way.
std::vector<member> withmember(const char* name, const bytes& data)
{
    std::vector<member> ms;
    for (member& m : fixture::tablemembers())
        if (m.name != name)
            ms.push_back(m);
    if (data.size())
        ms.push_back({name, data});
    return ms;
}

// Running totals for one load(). They are globals because the presenting hook fills them and the
// test reads them after the load; load() zeroes them just before it sets the hook.
long blackretraces = 0, loadretraces = 0;
void watchloading(long, const unsigned char*, const unsigned char* palette)
{
    loadretraces++;
    blackretraces += std::all_of(palette, palette + 768, [](unsigned char v) { return v == 0; });
}

// The folder object must outlive loadgraphics(), which reads the archive in it. Clearing ball
// after the free lets a later null check prove that this load set it, and removing the hook at the
// end keeps other tests' pictures out of the counts.
void load(const std::vector<member>& ms)
{
    fixture::tablefolder table(fixture::archive(ms));
    std::free(ball);  // the game loads once; the tests load again
    ball = nullptr;
    headless_reset();
    blackretraces = loadretraces = 0;
    headless_on_present(watchloading);
    loadgraphics();
    headless_on_present(nullptr);
}

// The expected tile for row i and column j of the board, each 40 pixels square. Row 11, column 7
// starts at board pixel (280, 440).
bytes tile(int i, int j, const fixture::pixelfn& picture)
{
    return fixture::planar(40, 40, [&](int c, int r) { return picture(40 * j + c, 40 * i + r); });
}

// Counts wrong tiles, not wrong bytes. A tile takes 1602 bytes, two of header and 1600 pixels;
// eight tiles make a row, so t / 8 is the row and t % 8 the column.
int ntilesdiffering(const fixture::pixelfn& picture)
{
    int n = 0;
    for (int t = 0; t < 96; t++)
        n += std::memcmp(backdrop + 1602 * t, tile(t / 8, t % 8, picture).data(), 1602) != 0;
    return n;
}

// Unlike the tiles, the object map is one plain run of a byte per pixel with no header, so pixel
// (x, y) is at 320 * y + x.
int nobjectsdiffering(const fixture::pixelfn& picture)
{
    int n = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 320; x++)
            n += objectdrop[320 * y + x] != picture(x, y);
    return n;
}

TEST(Loadgraphics, FillsTheGlobals)
{
    load(fixture::tablemembers());
    // Tile 0 the top-left square, 7 the top-right, 95 the bottom-right.
    for (int t : {0, 7, 95})
        EXPECT_EQ(0, std::memcmp(backdrop + 1602 * t, tile(t / 8, t % 8, fixture::boardpixel).data(), 1602))
            << "tile " << t;
    EXPECT_EQ(ntilesdiffering(fixture::boardpixel), 0);
    EXPECT_EQ(nobjectsdiffering(fixture::objectcode), 0);
    EXPECT_EQ(0, std::memcmp(pal, fixture::palette().data(), 768));
    EXPECT_EQ(0, std::memcmp(bumperpal, pal, 768));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(0, std::memcmp(ball, fixture::ballbitmap().data(), 402));
    EXPECT_EQ(VisiblePageOffs, 0);
    EXPECT_EQ(HiddenPageOffs, 25600);
    EXPECT_TRUE(std::all_of(framestore, framestore + kStoreSize, [](unsigned char v) { return v == 0; }))
        << "the pictures are gone from video memory";
    EXPECT_EQ(0, std::memcmp(framepalette, pal, 768));
    // Exactly two pictures are presented during the load and just one has an all-zero palette, so
    // a further flip, or colours set too early, fails here.
    EXPECT_EQ(loadretraces, 2);
    EXPECT_EQ(blackretraces, 1) << "black until the game's palette is loaded";
    EXPECT_FALSE(headless_in_text_mode());
}

// The expected board where no picture was drawn.
int colour0(int, int) { return 0; }

TEST(Loadgraphics, MissingOrSmallPictures)
{
    // A picture that breaks off counts as no picture: the case below expects colour 0 on all
    // tiles, not the rows that were still intact.
    bytes cutshort = fixture::pcx(320, 480, fixture::boardpixel);
    cutshort.resize(cutshort.size() - 900);  // the palette block and the last pixels
    auto board200 = [](int x, int y) { return y < 200 ? fixture::boardpixel(x, y) : 0; };
    // Where the object picture does not reach, the map keeps what the board picture left there.
    // With 100 object rows, row 99 holds object codes and row 100 holds board pixels.
    auto object100 = [](int x, int y) { return y < 100 ? fixture::objectcode(x, y) : fixture::boardpixel(x, y); };
    struct Case {
        const char* name;
        std::vector<member> members;
        fixture::pixelfn tiles, objects;
    };
    const Case cases[] = {
        {"no board picture", withmember("pboard0.pcx", {}), colour0, fixture::objectcode},
        {"no object picture", withmember("pobj0.pcx", {}), fixture::boardpixel, fixture::boardpixel},
        {"board picture 320x200", withmember("pboard0.pcx", fixture::pcx(320, 200, fixture::boardpixel)), board200,
         fixture::objectcode},
        {"object picture 320x100", withmember("pobj0.pcx", fixture::pcx(320, 100, fixture::objectcode)),
         fixture::boardpixel, object100},
        {"board picture cut short", withmember("pboard0.pcx", cutshort), colour0, fixture::objectcode},
    };
    // The globals are not cleared between cases. The fourth case fills every tile from the board
    // picture, so the zeros expected by the fifth must come from its own load.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.members);
        EXPECT_EQ(ntilesdiffering(k.tiles), 0);
        EXPECT_EQ(nobjectsdiffering(k.objects), 0);
    }
}

TEST(Loadgraphics, PaletteLongerThan768Bytes)
{
    // The first 768 bytes are used and the surplus 32 ignored, while a palette one byte short is
    // fatal, as fatalcases() shows.
    bytes longer = fixture::palette(800);
    for (size_t i = 768; i < 800; i++)
        longer[i] = 0x3f;
    load(withmember("dirva.pal", longer));
    EXPECT_EQ(0, std::memcmp(pal, fixture::palette().data(), 768));
    EXPECT_EQ(0, std::memcmp(bumperpal, pal, 768));
}

// Items of a bitmap member come back whole, in order, without the count.
TEST(Tovloadpbmfile, Items)
{
    bytes two = fixture::ballbitmap();
    // 8 x 50 is 400 pixels, as in the ball, so both items fill 402-byte blocks although their
    // shapes differ.
    bytes second = fixture::planar(8, 50, [](int x, int y) { return x + y; });
    two.insert(two.end(), second.begin(), second.end());
    bytes trailing = fixture::pbmmember(2, two);
    trailing.insert(trailing.end(), 100, 0xAB);  // bytes after the last item
    // The second member announces one item but holds two, so the count, not the member's size,
    // decides how much is returned.
    fixture::tablefolder table(fixture::archive({{"two.pbm", trailing}, {"one.pbm", fixture::pbmmember(1, two)}}));
    int16_t n = -1;
    // The name is found whatever its case. The caller owns the returned block and frees it.
    unsigned char* got = tov_loadpbmfile("kelto.dat", "Two.PBM", 402, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(0, std::memcmp(got, two.data(), 804));
    std::free(got);
    // The count pointer may be null when the caller does not need the number.
    got = tov_loadpbmfile("kelto.dat", "one.pbm", 402, nullptr);
    EXPECT_EQ(0, std::memcmp(got, two.data(), 402));
    std::free(got);
}

// The fatal rows run in a child process. Its exit hook marks an exit made
// while the display is still in the graphics mode.
void markgraphics(int status)
{
    // The mark goes into the compared output, and no expected pattern contains it, so leaving
    // without restoring text mode fails matches().
    if (!headless_in_text_mode())
        std::fputs("[graphics mode]", stdout);
    std::exit(status);
}

fixture::outcome loadinchild(const bytes& dat)
{
    fixture::tablefolder table(dat);
    if (dat.empty())
        unlink("kelto.dat");
    // The child starts in the table's folder and sets fatalexit for itself alone, so the exit ends
    // the child and the tests go on.
    return fixture::inchild([] {
        fatalexit = markgraphics;
        loadgraphics();
    });
}

// Whole-output match where '#' stands for one or more digits, '%T' for the
// build time (hh:mm:ss) and '%D' for the build date (Mmm dd yyyy).
bool matches(const std::string& out, const std::string& pattern)
{
    // i walks the output and p the pattern. A mismatch returns at once, so i never has to be put
    // back.
    size_t i = 0, p = 0;
    auto shaped = [&](const char* shape) {  // 9 digit, a letter, else itself
        for (size_t k = 0; shape[k]; k++, i++) {
            if (i >= out.size())
                return false;
            char ch = out[i], want = shape[k];
            // The day's first place may be a blank, since __DATE__ pads days below 10; in "aaa 99
            // 9999" that place is index 4.
            bool ok = want == '9'   ? (std::isdigit((unsigned char)ch) || (k == 4 && ch == ' '))
                      : want == 'a' ? std::isalpha((unsigned char)ch) != 0
                                    : ch == want;
            if (!ok)
                return false;
        }
        return true;
    };
    while (p < pattern.size()) {
        if (pattern[p] == '#') {
            // Takes all the digits there are, so a digit written right after '#' in a pattern
            // could not match.
            size_t from = i;
            while (i < out.size() && std::isdigit((unsigned char)out[i]))
                i++;
            if (i == from)
                return false;
            p++;
        } else if (pattern.compare(p, 2, "%T") == 0 || pattern.compare(p, 2, "%D") == 0) {
            if (!shaped(pattern[p + 1] == 'T' ? "99:99:99" : "aaa 99 9999"))
                return false;
            p += 2;
        } else if (i < out.size() && out[i] == pattern[p]) {
            i++, p++;
        } else {
            return false;
        }
    }
    // Both must end together; extra text after the expected message is a failure.
    return i == out.size();
}

// The memory figure and build time may vary, but the line number must match exactly, and no
// newline follows it.
std::string report(const char* kind, int line)
{
    return std::string("Available Memmory #\n") + kind + " error in pbmload.cpp compiled at %T on %D on line " +
           std::to_string(line);
}

// One list serves two tests: FatalRows compares out with the child's output, and Loadfault
// compares fault with the returned text. An empty dat means no archive file.
struct fatalcase {
    const char* name;
    bytes dat;
    std::string out;    // the whole output, as matches() reads it
    std::string fault;  // what loadfault says of it
};

// Every table the loading ends the program on, one for each of its rows.
std::vector<fatalcase> fatalcases()
{
    bytes shortball = fixture::pbmmember(1, fixture::ballbitmap());
    shortball.pop_back();
    bytes wide = fixture::ballbitmap();
    // The first header byte is the width in fours, the second the height: 101 x 4 x 1 = 404. The
    // member still has its full 402 bytes, so reading succeeds and only the header check can stop
    // it.
    wide[0] = 101;  // 404 x 1 pixels announced, 400 held
    wide[1] = 1;
    // In each row, what is loaded before the faulty part is sound, so the load gets as far as the
    // check the row is about. One byte is too few for the 16-bit count, hence the first fread row.
    return {
        {"no archive", {}, "Error opening palette file.\n", "Error opening palette file."},
        {"no palette member", fixture::archive(withmember("dirva.pal", {})), "Error opening palette file.\n",
         "Error opening palette file."},
        {"palette of 767 bytes", fixture::archive(withmember("dirva.pal", fixture::palette(767))),
         "Error reading palette file.\n", "Error reading palette file."},
        {"no ball member", fixture::archive(withmember("ball.pbm", {})), report("ball.pbm", 521), "no ball.pbm member"},
        {"ball member of 1 byte", fixture::archive(withmember("ball.pbm", {1})), report("fread", 522),
         "ball.pbm: fread error (line 522)"},
        {"count 0", fixture::archive(withmember("ball.pbm", fixture::pbmmember(0, fixture::ballbitmap()))),
         report("malloc", 523), "ball.pbm: malloc error (line 523)"},
        {"count -1", fixture::archive(withmember("ball.pbm", fixture::pbmmember(-1, fixture::ballbitmap()))),
         report("malloc", 523), "ball.pbm: malloc error (line 523)"},
        {"count 1 with 401 bytes", fixture::archive(withmember("ball.pbm", shortball)), report("fread", 524),
         "ball.pbm: fread error (line 524)"},
        {"item larger than its block", fixture::archive(withmember("ball.pbm", fixture::pbmmember(1, wide))),
         report("header", 525), "ball.pbm: header error (line 525)"},
    };
}

TEST(LoadDeathTest, FatalRows)
{
    for (const fatalcase& k : fatalcases()) {
        SCOPED_TRACE(k.name);
        fixture::outcome o = loadinchild(k.dat);
        EXPECT_EQ(o.status, 255);
        EXPECT_TRUE(matches(o.out, k.out)) << "output: " << o.out;
    }
}

// kelto --watch asks first: each fatal row is said in the game's words, and
// a table that loads gets nothing.
TEST(Loadfault, SaysWhatWouldEndTheLoading)
{
    // These calls run in the test's own process, so loadfault() has to return its answer instead
    // of exiting.
    for (const fatalcase& k : fatalcases()) {
        SCOPED_TRACE(k.name);
        fixture::tablefolder table(k.dat);
        if (k.dat.empty())
            unlink("kelto.dat");
        EXPECT_EQ(loadfault("kelto.dat"), k.fault);
    }
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    EXPECT_EQ(loadfault("kelto.dat"), "");
}

}  // namespace
