// keltodat check on crafted tables: each fault gives its own line, the
// clean box and the default table none.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/kit_fixture.h"
#include "harness/sound_fixture.h"

namespace {

// The macro is a string literal, so the compiler joins it to the path behind it.
const std::string kTool = KELTO_BINARY_DIR "/tools/keltodat";
const std::string kDefault = KELTO_BINARY_DIR "/kelto.dat";

using fixture::bytes;
using fixture::member;
typedef std::vector<member> members;

// Gives back the member's own bytes, not a copy, so a row's change edits the list in place. The
// reference holds only until the list is reordered, grown or shrunk, which is why the rows that
// also call last do so before they call find.
bytes& find(members& m, const char* name)
{
    for (member& e : m)
        if (e.name == name)
            return e.data;
    // Static, because the reference returned must still point at something after the call ends.
    // The failure recorded next to it is what makes the test red.
    static bytes none;
    ADD_FAILURE() << "no member " << name;
    return none;
}

// A name that is not in the list leaves it as it was, without a failure, unlike find.
void drop(members& m, const char* name)
{
    for (size_t i = 0; i < m.size(); i++)
        if (m[i].name == name)
            m.erase(m.begin() + (long)i);
}

// Puts a member last, so that a read past its end meets the end of the file.
void last(members& m, const char* name)
{
    for (size_t i = 0; i < m.size(); i++)
        if (m[i].name == name) {
            // The copy has to be taken before the erase, which destroys the element at i or moves
            // its follower over it. The push then puts the copy behind whatever was left.
            member e = m[i];
            m.erase(m.begin() + (long)i);
            m.push_back(e);
            return;
        }
}

// One fault and what check must say about it. The table is built first and change then edits its
// packed members; a null change means the fault is already in the table's own drawing functions.
// Status is 1 where the line is an error and 0 where it is a warning.
struct Case {
    const char* name;
    kit::table table;
    std::function<void(members&)> change;
    int status;
    std::string line;  // a line the output must hold
};

// googletest finds this by the type of its argument and calls it when it prints a parameter.
// Without it a failing row would be shown as a dump of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Splits at newlines and keeps only text that a newline ends: "a\nb" gives just "a". A last line
// printed without its newline would thus not be found by the test.
std::vector<std::string> lines(const std::string& out)
{
    std::vector<std::string> v;
    size_t at = 0;
    for (size_t nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        v.push_back(out.substr(at, nl - at));
    return v;
}

fixture::outcome check(const std::vector<std::string>& args) { return fixture::runtool(kTool, args); }

// Has to stand above kCases, whose rows copy it: objects of one file are initialised from the top
// down.
const kit::table kBox{};

// The numbers in the lines follow from the rows. Object code 7 on x 40 to 49 and y 100 to 119
// makes 10 x 20 = 200 pixels, the first at (40, 100). Colour 189 on x 0 to 5 and y 100 to 109
// makes 60. Palette index 3 * 9 + 1 is the second component of entry 9. A drawing function gives
// -1 where the row wants no change, so a change to the box's own drawing can also change the
// numbers expected here.
const Case kCases[] = {
    {"NoBoard", kBox, [](members& m) { drop(m, "pboard0.pcx"); }, 1,
     "pboard0.pcx: error: missing: the board is drawn all in colour 0"},
    {"BoardOfSixteenColours", kBox, [](members& m) { find(m, "pboard0.pcx")[3] = 4; }, 1,
     "pboard0.pcx: error: not a 256-colour picture (4 bits a pixel in 1 planes): the game reads its bytes as colour "
     "indices"},
    {"BoardHalfHigh", kBox,
     [](members& m) { find(m, "pboard0.pcx") = fixture::pcx(320, 240, [](int, int) { return 3; }); }, 1,
     "pboard0.pcx: error: 320 x 240, not 320 x 480"},
    {"BoardClaimsTheLargestSize", kBox,
     [](members& m) {
         bytes& b = find(m, "pboard0.pcx");
         // Bytes 8 to 11 of a PCX header hold the last column and the last row, low byte first.
         // With 0xffff in both and a first column and row of 0, the size is 65535 + 1 = 65536 each
         // way, so the size must be worked out in more than 16 bits.
         b[8] = b[9] = b[10] = b[11] = 0xff;
     },
     1, "pboard0.pcx: error: 65536 x 65536, not 320 x 480"},
    {"BoardCutShort", kBox,
     [](members& m) {
         // The same cut gives another line when a member follows: BoardRunsIntoTheObjects also
         // cuts to 2000 bytes but leaves the board in its place, and the read goes on into the
         // neighbour.
         last(m, "pboard0.pcx");
         find(m, "pboard0.pcx").resize(2000);
     },
     1, "pboard0.pcx: error: its picture data end before the last row: the board is drawn all in colour 0"},
    {"ObjectsCutShort", kBox,
     [](members& m) {
         last(m, "pobj0.pcx");
         find(m, "pobj0.pcx").resize(2000);
     },
     1, "pobj0.pcx: error: its picture data end before the last row: the board's colours become the object codes"},
    {"NoPalette", kBox, [](members& m) { drop(m, "dirva.pal"); }, 1,
     "dirva.pal: error: missing: the game prints \"Error opening palette file.\" and stops"},
    {"ShortPalette", kBox,
     [](members& m) {
         // With nothing behind it the palette really ends at byte 700. In PaletteRunsIntoTheBall
         // it stays where it is, and the 768 - 700 = 68 bytes it lacks come from the next member.
         last(m, "dirva.pal");
         find(m, "dirva.pal").resize(700);
     },
     1,
     "dirva.pal: error: only 700 of its 768 bytes are there: the game prints \"Error reading palette file.\" and "
     "stops"},
    {"PaletteRunsIntoTheBall", kBox, [](members& m) { find(m, "dirva.pal").resize(700); }, 1,
     "dirva.pal: error: only 700 of its 768 bytes come before the next member: the game takes the other 68 bytes "
     "from that member"},
    {"BoardRunsIntoTheObjects", kBox, [](members& m) { find(m, "pboard0.pcx").resize(2000); }, 1,
     "pboard0.pcx: error: its picture data run past its end into the next member: the game draws the last rows "
     "from that member's bytes"},
    {"BallRunsIntoThePalette", kBox,
     [](members& m) {
         // The ball is the last member of the box, so something must be put behind it before its
         // read can run into a neighbour.
         last(m, "dirva.pal");
         // One bitmap needs 404 bytes: 2 for the count, 2 for its width and height, and 20 x 20 =
         // 400 pixels.
         find(m, "ball.pbm").resize(300);
     },
     1,
     "ball.pbm: error: only 300 bytes come before the next member, 404 needed for the count and its first bitmap: "
     "the game draws the ball from that member's bytes"},
    {"BallCountRunsIntoThePalette", kBox,
     [](members& m) {
         last(m, "dirva.pal");
         // Two bitmaps need 2 + 2 x 402 = 806 bytes and only 404 are the ball's own. The first
         // bitmap is whole and the palette supplies bytes for the second, so this is a warning.
         // With the same count and no member behind, as in BallCountPastTheEnd, it is an error.
         find(m, "ball.pbm")[0] = 2;
     },
     0,
     "ball.pbm: warning: its count of 2 needs 806 bytes, 404 come before the next member: the game reads the rest "
     "from that member"},
    {"NoBall", kBox, [](members& m) { drop(m, "ball.pbm"); }, 1,
     "ball.pbm: error: missing: the game stops with \"ball.pbm error in pbmload.cpp ... on line 521\""},
    {"BallCutBeforeItsCount", kBox, [](members& m) { find(m, "ball.pbm").resize(1); }, 1,
     "ball.pbm: error: the archive ends before its 2-byte count: the game stops with \"fread error in pbmload.cpp ... "
     "on line 522\""},
    {"BallCountZero", kBox, [](members& m) { find(m, "ball.pbm")[0] = 0; }, 1,
     "ball.pbm: error: its count is 0: the game stops with \"malloc error in pbmload.cpp ... on line 523\""},
    {"BallCountPastTheEnd", kBox, [](members& m) { find(m, "ball.pbm")[0] = 2; }, 1,
     "ball.pbm: error: its count of 2 needs 804 bytes of bitmaps, the archive holds 402: the game stops with \"fread "
     "error in pbmload.cpp ... on line 524\""},
    {"BallHeaderTooLarge", kBox, [](members& m) { find(m, "ball.pbm")[3] = 21; }, 1,
     "ball.pbm: error: bitmap 1 says 20 x 21 pixels, more than its 400: the game stops with \"header error in "
     "pbmload.cpp ... on line 525\""},
    {"NoObjects", kBox, [](members& m) { drop(m, "pobj0.pcx"); }, 0,
     "pobj0.pcx: warning: missing: the board's colours become the object codes, which makes 153600 board pixels walls "
     "and 0 bumpers"},
    {"ObjectCodeSeven",
     {[](int x, int y) { return x >= 40 && x < 50 && y >= 100 && y < 120 ? 7 : -1; }},
     nullptr,
     0,
     "pobj0.pcx: warning: object code 7 acts as a wall: 200 pixels, the first at (40, 100)"},
    {"PaletteOverSixBits", kBox, [](members& m) { find(m, "dirva.pal")[3 * 9 + 1] = 200; }, 0,
     "dirva.pal: warning: 1 components above 63, the first in entry 9 (200): the display keeps only their low six "
     "bits"},
    {"BallOffItsCorner", kBox,
     [](members& m) {
         // A 13 x 13 square moved by 4 each way covers 4 to 16, while the ball collides as 0 to
         // 12. Going row by row, the first coloured pixel outside is in row 4 at column 13, hence
         // (13, 4).
         bytes ball =
             fixture::planar(20, 20, [](int x, int y) { return x >= 4 && x < 17 && y >= 4 && y < 17 ? 202 : 0; });
         find(m, "ball.pbm") = fixture::pbmmember(1, ball);
     },
     0,
     "ball.pbm: warning: colour outside the top-left 13 x 13 of its 20 x 20 bitmap: drawn where the ball does not "
     "collide, first at (13, 4)"},
    {"FlashOnAWall",
     {nullptr, [](int x, int y) { return x < 6 && y >= 100 && y < 110 ? 189 : -1; }},
     nullptr,
     0,
     "pboard0.pcx: warning: 60 pixels in colour 189 where the object code is not a bumper: they flash with the "
     "bumpers, the first at (0, 100)"},
    {"BumperThatDoesNotFlash",
     {nullptr, [](int x, int y) { return y >= 186 && y <= 214 && x >= 146 && x <= 174 ? 190 : -1; }},
     nullptr,
     0,
     "pobj0.pcx: warning: a bumper of 613 pixels with no colour 189 on the board over it: it will not flash, at "
     "(160, 186)"},
    {"BallThatFlashes", kBox,
     [](members& m) {
         // The ball fills its 13 x 13 square, so neither its place nor its size draws a warning.
         // Column 6 alone is colour 189, one pixel in each of 13 rows.
         bytes ball = fixture::planar(20, 20, [](int x, int y) { return x < 13 && y < 13 ? (x == 6 ? 189 : 202) : 0; });
         find(m, "ball.pbm") = fixture::pbmmember(1, ball);
     },
     0, "ball.pbm: warning: 13 of the ball's pixels are colour 189: they flash with the bumpers"},
    {"BallTooSmall", kBox,
     [](members& m) {
         // Coloured pixels run from 0 to 7 both ways, so the ball lies inside its 13 x 13 square
         // but does not fill it.
         bytes ball = fixture::planar(20, 20, [](int x, int y) { return x < 8 && y < 8 ? 202 : 0; });
         find(m, "ball.pbm") = fixture::pbmmember(1, ball);
     },
     0,
     "ball.pbm: warning: the ball's picture covers (0, 0) to (7, 7) of its 20 x 20 bitmap, not the whole 13 x 13 "
     "square it collides as"},
    {"SoundCutShort", kBox,
     [](members& m) {
         // 100 samples of two bytes behind a 44-byte header make the 244 bytes that the header
         // announces. The cut comes after the header is written, so the header still claims them
         // all.
         bytes wav = fixture::wav(std::vector<int>(100, 5));
         wav.resize(100);
         m.push_back({"wall.wav", wav});
     },
     0,
     "wall.wav: warning: cut short: its header announces 244 bytes, it holds 100: the game says so and that sound "
     "stays silent"},
    {"ThinWall",
     {kit::thinwall},
     nullptr,
     0,
     "pobj0.pcx: warning: a wall only 1 pixel thick where a ball moving 8 pixels a pass can cross it, at (13, 120)"},
    {"StartInAWall",
     {[](int x, int y) { return x >= 305 && x < 314 && y >= 445 && y < 450 ? 1 : -1; }},
     nullptr,
     0,
     "pobj0.pcx: warning: the ball's starting place is not free: it starts inside a wall, at (301, 442)"},
    {"NoFloorUnderTheStart",
     {[](int x, int y) { return x >= 290 && x < 314 && y >= 455 ? 0 : -1; }},
     nullptr,
     0,
     "pobj0.pcx: warning: nothing under the ball's starting place to rest on: it falls away before the first launch, "
     "from (301, 442)"},
    {"LidOverTheStart",
     {[](int x, int y) { return x >= 280 && y >= 420 && y < 432   ? 1
                                : x >= 280 && x < 290 && y >= 420 ? 1
                                                                  : -1; }},
     nullptr,
     0,
     "pobj0.pcx: warning: no free path from the ball's starting place to the top half of the board (it can reach 132 "
     "places), from (301, 442)"},
};

class Check : public testing::TestWithParam<Case> {};

// Runs one row three times: plainly, with --quiet before the archive and with --quiet after it.
// The plain output must hold the row's line whole, but other lines may stand beside it, since one
// fault can have several effects.
TEST_P(Check, GivesItsLine)
{
    const Case& c = GetParam();
    members m = c.table.members();
    // Calling an empty std::function throws, and the rows that draw their fault have none.
    if (c.change)
        c.change(m);
    const fixture::outcome o = check({"check", kit::writearchive(m)});
    EXPECT_EQ(o.status, c.status) << o.out;
    const std::vector<std::string> got = lines(o.out);
    EXPECT_NE(std::find(got.begin(), got.end(), c.line), got.end()) << "wanted:\n" << c.line << "\ngot:\n" << o.out;
    // Errors come first, and --quiet keeps only them.
    const fixture::outcome quiet = check({"check", "--quiet", kit::writearchive(m)});
    // --quiet hides warnings but must not alter the exit status.
    EXPECT_EQ(quiet.status, c.status);
    EXPECT_EQ(check({"check", kit::writearchive(m), "--quiet"}).out, quiet.out);
    std::string errors;
    bool warned = false;
    for (const std::string& line : got) {
        // A line without this mark counts as a warning, so any other text in the output would also
        // have to come after the errors.
        const bool error = line.find(": error: ") != std::string::npos;
        EXPECT_FALSE(error && warned) << "an error after a warning:\n" << o.out;
        warned = warned || !error;
        if (error)
            errors += line + "\n";
    }
    // The quiet output must be the error lines of the plain run, in the same order and nothing
    // else. For a row with warnings only, that is empty output.
    EXPECT_EQ(quiet.out, errors);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, or googletest refuses it.
INSTANTIATE_TEST_SUITE_P(Faults, Check, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(CheckClean, TheBoxAndTheDefaultTableGiveNoLine)
{
    // Warnings leave the status at 0, so only the empty output below shows that there are none.
    for (const std::string& path : {kit::writearchive(kBox.members()), kDefault}) {
        const fixture::outcome o = check({"check", path});
        EXPECT_EQ(o.status, 0) << path;
        EXPECT_EQ(o.out, "") << path;
    }
}

TEST(CheckArchive, AnArchiveTheGameCannotOpenIsOneError)
{
    const std::string dir = fixture::scratchdir();
    const struct {
        const char* name;
        bytes data;
        std::string line;
    } cases[] = {
        {"missing.dat", {}, "error: cannot be opened (No such file or directory)"},
        {"short.dat", {1, 0}, "error: shorter than an archive's 4-byte header"},
        {"empty.dat", {0, 0, 0, 0}, "error: its directory count is 0: it holds no member"},
        {"cut.dat", {0, 0, 2, 0, 'A'}, "error: its directory of 2 entries is cut short"},
    };
    for (const auto& c : cases) {
        const std::string path = dir + "/" + c.name;
        // No data means that the file is not written, which is how missing.dat comes to be
        // missing. The directory count sits in bytes 2 and 3, low byte first: {0, 0, 2, 0, 'A'}
        // promises two entries and holds one byte of them.
        if (!c.data.empty())
            fixture::writefile(path, c.data);
        const fixture::outcome o = check({"check", path});
        EXPECT_EQ(o.status, 1) << c.name;
        // Compares the whole output, so a second line about the same archive would fail. The line
        // starts with the path just as it was given.
        EXPECT_EQ(o.out, path + ": " + c.line + ": the game prints \"Error opening palette file.\" and stops\n");
    }
}

TEST(CheckUsage, WrongArgumentsAreAUsageError)
{
    const std::vector<std::vector<std::string>> cases = {
        {"check"}, {"check", "--quiet"}, {"check", "--loud", "kelto.dat"}, {"check", "a", "b", "c"}};
    // Status 2 keeps a wrong command line apart from a faulty table, which gives 1. The four cases
    // differ in length, so the size printed on failure tells which one it was.
    for (const auto& args : cases)
        EXPECT_EQ(check(args).status, 2) << args.size();
}

}  // namespace
