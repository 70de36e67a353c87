// Broken tables, each with the one result it must give: the game (through
// kelto-replay, which loads exactly as the game does) prints its message and
// ends with 255, or starts and plays; keltodat prints a one-line message and
// ends with 1, or does its job. Nothing crashes, nothing is left behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness/game_fixture.h"

namespace {

using fixture::bytes;

// The macro is a string for the build folder. The slash at the end lets a program's name be added
// directly, as in kTools + "keltodat".
const std::string kTools = std::string(KELTO_BINARY_DIR) + "/tools/";

// ---- building broken tables ----------------------------------------------

enum { kBoard, kObject, kPalette, kBall };  // directory order of the table

// Gives a new vector at each call, so a builder may erase, replace or add members without changing
// what the next case starts from.
std::vector<fixture::member> members() { return fixture::tablemembers(); }
// The unbroken archive, which most byte-level builders below start from. It opens with a 4-byte
// header whose file count is at offset 2, then 20 bytes per entry: a 16-byte name and a 4-byte
// offset, both numbers low byte first.
bytes table() { return fixture::archive(members()); }

// The table with one member replaced and moved to the end, so that its
// reader meets the end of the file where its bytes stop.
bytes withlast(int which, const bytes& data)
{
    // The name has to be copied out of the vector before the erase below, which shifts the later
    // members down. The order of entries changes too: after withlast(kBoard, ...) the object is
    // entry 0 and the board entry 3, so the directory constants no longer fit the result.
    std::vector<fixture::member> m = members();
    fixture::member last = {m[which].name, data};
    m.erase(m.begin() + which);
    m.push_back(last);
    return fixture::archive(m);
}

// Takes its bytes by value, so the caller's copy stays whole. The size must not be above the
// present one, since resize would then add zeros instead of cutting.
bytes cut(bytes b, size_t size)
{
    b.resize(size);
    return b;
}

// Stores the low 16 bits of v, low byte first, so negative values go in as two's complement: -1
// becomes ff ff and -32768 becomes 00 80. Both at and at + 1 must lie inside b, as nothing here
// checks them.
bytes put16at(bytes b, size_t at, int v)
{
    b[at] = (unsigned char)(v & 0xff);
    b[at + 1] = (unsigned char)((v >> 8) & 0xff);
    return b;
}

// Changes the count alone; the entries and the data stay where they were. A count of 3 therefore
// hides the fourth entry, the ball, and a count of 32767 asks for a directory ending at byte 4 +
// 20 * 32767 = 655344.
bytes withcount(int files) { return put16at(table(), 2, files); }

// Changes where an entry points without moving any data. For kPalette, entry 2, the four bytes
// written are 4 + 20 * 2 + 16 = 60 up to 63. Negative offsets keep their low 32 bits, so -1 is
// stored as ff ff ff ff.
bytes withoffset(int entry, long offset)
{
    bytes b = table();
    for (int i = 0; i < 4; i++)
        b[4 + 20 * (size_t)entry + 16 + (size_t)i] = (unsigned char)((offset >> (8 * i)) & 0xff);
    return b;
}

// The reverse of withoffset: it starts at the high byte and shifts each lower one in behind it. It
// lets a case aim one entry at another member's data, as when the object is pointed at the
// palette.
long offsetof_entry(const bytes& b, int entry)
{
    long v = 0;
    for (int i = 3; i >= 0; i--)
        v = v << 8 | b[4 + 20 * (size_t)entry + 16 + (size_t)i];
    return v;
}

// The stored name of an entry, all 16 bytes as given (no zero added).
bytes withname(int entry, const char (&name)[17])
{
    bytes b = table();
    // The array type in the signature accepts literals of exactly 16 characters plus the closing
    // zero, so a name of the wrong length does not compile. Copying 16 leaves that last zero out,
    // which is how a name without any terminator gets into the directory.
    std::memcpy(&b[4 + 20 * (size_t)entry], name, 16);
    return b;
}

// Adds a fifth entry with a name already in the directory. The intact palette comes first and the
// case expects normal play, so a lookup that took the later entry would fail on its 100 bytes.
bytes duplicatepalette()
{
    std::vector<fixture::member> m = members();
    m.push_back({"dirva.pal", bytes(100, 7)});  // cut short: found only if the first is missed
    return fixture::archive(m);
}

// The count is passed on separately from the items so that the two can disagree: a count of 2 with
// one bitmap makes the loader run out of data at the second. Being last in the file, the member
// has no neighbour whose bytes could fill the gap.
bytes ballmember(int count, const bytes& items) { return withlast(kBall, fixture::pbmmember(count, items)); }

// The pixel function handed to fixture::pcx: colour 5 at every position, so the coordinates are
// not used.
int flatboard(int, int) { return 5; }

// Header fields by their offset; all 16-bit but the plane count.
enum : size_t { kXmin = 4, kYmin = 6, kXmax = 8, kYmax = 10, kPlanes = 65, kBytesPerLine = 66 };
// Pairs of a header offset and the value to put there, applied in the order written.
typedef std::initializer_list<std::pair<size_t, int>> fields;

// Changes header fields only and leaves the encoded data as it was, so header and data can
// contradict each other. The limits are inclusive, which makes the width kXmax - kXmin + 1: a
// picture of 320 columns from 0 has 319 in kXmax.
bytes setfields(bytes b, fields f)
{
    for (const auto& field : f) {
        // The plane count is a single byte. Writing it as 16 bits would also overwrite offset 66,
        // the low byte of kBytesPerLine.
        if (field.first == kPlanes)
            b[kPlanes] = (unsigned char)field.second;
        else
            b = put16at(b, field.first, field.second);
    }
    return b;
}

// A 320x480 board picture of one colour with header fields changed.
bytes board(fields f) { return setfields(fixture::pcx(320, 480, flatboard), f); }

// An 8x2 picture, small enough for a planar bitmap.
bytes smallpicture(fields f)
{
    // The 16 pixels have the values 0 to 15, each different. As a planar bitmap the picture takes
    // 18 bytes: width and height bytes, then 8 * 2 pixels, which is the size the topbm cases
    // check.
    return setfields(fixture::pcx(8, 2, [](int x, int y) { return x + 8 * y; }), f);
}

// A 320x480 header followed by the given encoded data.
bytes boardwithdata(const bytes& data)
{
    // The first 128 bytes are the PCX header. Everything after it goes, so the given data is all
    // that follows and the decoder meets its end exactly where that data stops.
    bytes b = cut(fixture::pcx(320, 480, flatboard), 128);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The line is given already encoded: a byte from 0xc0 up is a marker whose low six bits count the
// repeats of the next byte. Six pairs of 0xff, 3 give 6 * 63 = 378 pixels, 58 more than a
// 320-pixel line. With a 0xc0 pair, which repeats zero times, five 0xff pairs and one 0xc5 pair,
// the sum is 0 + 5 * 63 + 5 = 320.
bytes repeatlines(std::initializer_list<unsigned char> line, int lines = 480)
{
    bytes b;
    for (int i = 0; i < lines; i++)
        b.insert(b.end(), line.begin(), line.end());
    return b;
}

// Lines of 32000 bytes, of which the picture keeps the first 320.
bytes widelines()
{
    // Lowering kXmax to 319 narrows the picture to 320 columns while the encoded lines keep their
    // full length. The decoder has to read past the 31680 surplus bytes of each line to find the
    // start of the next.
    return put16at(fixture::pcx(32000, 480, [](int x, int) { return x < 320 ? 5 : 9; }), kXmax, 319);
}

// ---- the game ---------------------------------------------------------------

constexpr int kFrames = 40;
const char kPlays[] = "";  // the game starts, plays kFrames frames and ends normally
// Expected when the palette cannot be found at all: no archive, an unusable directory, a name that
// does not match or a negative offset.
const char kOpenPalette[] = "Error opening palette file.\n";
// Expected when the palette's entry is found but its data ends too soon, as with a member of 767
// bytes or an offset past the end of the file.
const char kReadPalette[] = "Error reading palette file.\n";

// The fatal report for a failure kind and line: parsed, then printed again
// from its parts, so that only the build's date and time, the free bytes and
// the source file's folder may differ from what the game must print.
struct fatal {
    // Null in a gamecase that expects no fatal report; the test tells the two sorts of case apart
    // by this pointer.
    const char* kind;
    int line;
};

// True when out is the report for f and nothing else. The scan picks out the parts that may vary,
// and the reprint then holds the rest to the exact text.
bool isreport(const std::string& out, const fatal& f)
{
    unsigned memory;
    char kind[64], file[512], time[16], month[8];
    int day, year, line, used = 0;
    // The eight conversions must all succeed; %n is not counted in the result. Each width is one
    // below its buffer's size, which leaves room for the closing zero. White space in the format
    // matches any amount of it, so a scan that succeeds does not yet prove the spacing right.
    if (std::sscanf(out.c_str(), "Available Memmory %u\n%63s error in %511s compiled at %15s on %7s %d %d on line %d%n",
                    &memory, kind, file, time, month, &day, &year, &line, &used) != 8)
        return false;
    // The folder in front of the file name depends on where the build was made, so only the end of
    // the path is compared. The length is tested first because the subtraction is unsigned and
    // would wrap for a shorter name.
    std::string name = file;
    const std::string source = "pbmload.cpp";
    if (name.size() < source.size() || name.compare(name.size() - source.size(), source.size(), source) != 0)
        return false;
    // The reprint copies time and month from the output itself and so cannot catch a bad one.
    // Their shape is checked here instead: eight characters holding three numbers, and a month of
    // three letters' length.
    int h, m, sec;
    if (std::strlen(time) != 8 || std::sscanf(time, "%2d:%2d:%2d", &h, &m, &sec) != 3 || std::strlen(month) != 3)
        return false;
    char again[1024];
    // The kind and line come from f, not from the scan, so a wrong one makes the texts differ. %2d
    // pads a one-digit day with a space, as the compiler's date does. There is no newline at the
    // end, so any text after the line number fails the comparison.
    std::snprintf(again, sizeof again, "Available Memmory %u\n%s error in %s compiled at %s on %s %2d %d on line %d",
                  memory, f.kind, file, time, month, day, year, f.line);
    return out == again;
}

// One broken table and its result. The builder is a plain function pointer, so the archive is made
// when its test runs, not when the array is set up.
struct gamecase {
    const char* name;
    bytes (*dat)();       // null: no kelto.dat at all
    // A std::string, so that comparing it with kPlays compares the text and not two addresses.
    std::string message;  // kPlays, or a palette message; or else
    fatal report = {};    // the fatal report
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const gamecase& c) { return os << c.name; }

// clang-format off
const gamecase kGameCases[] = {
    {"ArchiveMissing", nullptr, kOpenPalette},
    {"Archive0Bytes", [] { return bytes(); }, kOpenPalette},
    {"Archive1Byte", [] { return bytes(1, 0); }, kOpenPalette},
    {"Archive3Bytes", [] { return cut(table(), 3); }, kOpenPalette},
    {"HeaderOnly", [] { return cut(table(), 4); }, kOpenPalette},
    {"FilesZero", [] { return withcount(0); }, kOpenPalette},
    {"FilesNegative", [] { return withcount(-1); }, kOpenPalette},
    {"FilesMostNegative", [] { return withcount(-32768); }, kOpenPalette},
    {"FilesMoreThanTheFileHolds", [] { return withcount(32767); }, kOpenPalette},
    {"DirectoryCutShort", [] { return cut(table(), 4 + 20 * 3 + 7); }, kOpenPalette},
    {"BallLeftOutOfTheDirectory", [] { return withcount(3); }, "", {"ball.pbm", 521}},
    {"PaletteOffsetNegative", [] { return withoffset(kPalette, -768); }, kOpenPalette},
    {"PaletteOffsetMostNegative", [] { return withoffset(kPalette, INT32_MIN); }, kOpenPalette},
    {"PaletteOffsetPastTheEnd", [] { return withoffset(kPalette, (long)table().size() + 1); }, kReadPalette},
    {"PaletteOffsetInsideTheDirectory", [] { return withoffset(kPalette, 6); }, kPlays},
    {"BoardOffsetPastTheEnd", [] { return withoffset(kBoard, 0x7fffffff); }, kPlays},
    {"BoardOffsetNegative", [] { return withoffset(kBoard, -1); }, kPlays},
    {"ObjectOffsetOnThePalette", [] { bytes b = table(); return withoffset(kObject, offsetof_entry(b, kPalette)); }, kPlays},
    {"BallOffsetPastTheEnd", [] { return withoffset(kBall, (long)table().size()); }, "", {"fread", 522}},
    {"BallOffsetNegative", [] { return withoffset(kBall, -2); }, "", {"ball.pbm", 521}},
    {"BallOffsetInsideTheDirectory", [] { return withoffset(kBall, 4); }, "", {"fread", 524}},
    {"PaletteNameUnterminated", [] { return withname(kPalette, "DIRVA.PAL\1\1\1\1\1\1\1"); }, kOpenPalette},
    {"PaletteNameLowerCase", [] { return withname(kPalette, "dirva.pal\0\0\0\0\0\0\0"); }, kOpenPalette},
    {"PaletteNameWithoutExtension", [] { return withname(kPalette, "DIRVA\0\0\0\0\0\0\0\0\0\0\0"); }, kOpenPalette},
    {"BoardNameUnterminated", [] { return withname(kBoard, "PBOARD0.PCXXXXXX"); }, kPlays},
    {"BallNameLowerCase", [] { return withname(kBall, "ball.pbm\0\0\0\0\0\0\0\0"); }, "", {"ball.pbm", 521}},
    {"PaletteDuplicatedFirstWins", duplicatepalette, kPlays},
    {"PaletteCutShort", [] { return withlast(kPalette, fixture::palette(767)); }, kReadPalette},
    {"PaletteEmpty", [] { return withlast(kPalette, bytes()); }, kReadPalette},
    {"PaletteLonger", [] { return withlast(kPalette, fixture::palette(2000)); }, kPlays},
    {"BallMemberEmpty", [] { return withlast(kBall, bytes()); }, "", {"fread", 522}},
    {"BallMemberOneByte", [] { return withlast(kBall, bytes(1, 1)); }, "", {"fread", 522}},
    {"BallCountZero", [] { return ballmember(0, fixture::ballbitmap()); }, "", {"malloc", 523}},
    {"BallCountNegative", [] { return ballmember(-1, fixture::ballbitmap()); }, "", {"malloc", 523}},
    {"BallCountLargerThanTheData", [] { return ballmember(2, fixture::ballbitmap()); }, "", {"fread", 524}},
    {"BallCountLargest", [] { return ballmember(32767, fixture::ballbitmap()); }, "", {"fread", 524}},
    {"BallItemCutShort", [] { return ballmember(1, cut(fixture::ballbitmap(), 401)); }, "", {"fread", 524}},
    {"BallItemHeaderTooLarge", [] { return ballmember(1, put16at(fixture::ballbitmap(), 0, 0xffff)); }, "", {"header", 525}},
    {"BallItemHeaderOneRowTooMany", [] { bytes i = fixture::ballbitmap(); i[0] = 5, i[1] = 21; return ballmember(1, i); }, "", {"header", 525}},
    {"BallItemHeaderEmpty", [] { bytes i = fixture::ballbitmap(); i[0] = 0, i[1] = 0; return ballmember(1, i); }, kPlays},
    {"BoardMissing", [] { return withname(kBoard, "NOTHERE.PCX\0\0\0\0\0"); }, kPlays},
    {"ObjectMissing", [] { return withname(kObject, "NOTHERE.PCX\0\0\0\0\0"); }, kPlays},
    {"PictureHeaderCutShort", [] { return withlast(kBoard, cut(board({}), 100)); }, kPlays},
    {"PictureWidthZero", [] { return withlast(kBoard, board({{kXmax, -1}})); }, kPlays},
    {"PictureWidthNegative", [] { return withlast(kBoard, board({{kXmin, 400}, {kXmax, 10}})); }, kPlays},
    {"PictureHeightZero", [] { return withlast(kBoard, board({{kYmin, 1}, {kYmax, 0}})); }, kPlays},
    {"PictureHeightNegative", [] { return withlast(kBoard, board({{kYmin, 32767}, {kYmax, -32768}})); }, kPlays},
    {"Picture32000Square", [] { return withlast(kBoard, cut(board({{kXmax, 31999}, {kYmax, 31999}, {kBytesPerLine, 32000}}), 140)); }, kPlays},
    {"PictureBytesPerLineZero", [] { return withlast(kBoard, board({{kBytesPerLine, 0}})); }, kPlays},
    {"PictureBytesPerLineNegative", [] { return withlast(kBoard, board({{kBytesPerLine, -320}})); }, kPlays},
    {"PictureBytesPerLineBelowTheWidth", [] { return withlast(kBoard, board({{kBytesPerLine, 319}})); }, kPlays},
    {"PictureBytesPerLineMuchLarger", [] { return withlast(kBoard, widelines()); }, kPlays},
    {"Picture255Planes", [] { return withlast(kBoard, board({{kPlanes, 255}})); }, kPlays},
    {"PictureZeroPlanes", [] { return withlast(kBoard, board({{kPlanes, 0}})); }, kPlays},
    {"PictureRunsPastTheLineEnds", [] { return withlast(kBoard, boardwithdata(repeatlines({0xff, 3, 0xff, 3, 0xff, 3, 0xff, 3, 0xff, 3, 0xff, 3}))); }, kPlays},
    {"PictureC0Markers", [] { return withlast(kBoard, boardwithdata(repeatlines({0xc0, 7, 0xff, 1, 0xff, 1, 0xff, 1, 0xff, 1, 0xff, 1, 0xc5, 1}))); }, kPlays},
    {"PictureDataEndMidLine", [] { return withlast(kBoard, cut(board({}), 128 + 7 * 480 + 3)); }, kPlays},
    {"PictureDataEndAfterAMarker", [] { return withlast(kBoard, boardwithdata({0xff})); }, kPlays},
    {"PictureWiderThan320", [] { return withlast(kBoard, fixture::pcx(400, 480, flatboard)); }, kPlays},
    {"PictureTallerThanThePage", [] { return withlast(kObject, fixture::pcx(320, 900, flatboard)); }, kPlays},
    {"PictureWideAndTall", [] { return withlast(kBoard, fixture::pcx(1000, 1000, flatboard)); }, kPlays},
};
// clang-format on

class BrokenGame : public ::testing::TestWithParam<gamecase> {};

// The trace's rows: one per pass, the ball in the window, the camera on the board.
void expectplayed(const std::string& trace)
{
    // A row counts when its newline is there; text after the last newline is left out, so a trace
    // that breaks off in the middle of its last row comes out one row short.
    std::vector<std::string> rows;
    size_t at = 0;
    for (size_t nl; (nl = trace.find('\n', at)) != std::string::npos; at = nl + 1)
        rows.push_back(trace.substr(at, nl - at));
    // One heading line and a row for each frame, 41 in all. ASSERT leaves this function at once,
    // which needs a void return type, and keeps the loop from reading a trace of the wrong length.
    ASSERT_EQ(rows.size(), (size_t)kFrames + 1) << trace;
    // Starts at 1 to pass over the heading, which holds no numbers.
    for (size_t i = 1; i < rows.size(); i++) {
        long frame, cameray, flash;
        double ballx, bally, momx, momy;
        ASSERT_EQ(std::sscanf(rows[i].c_str(), "%ld,%lf,%lf,%lf,%lf,%ld,%ld", &frame, &ballx, &bally, &momx, &momy,
                              &cameray, &flash),
                  7)
            << rows[i];
        // Both ends of each range are allowed. A position that has turned into NaN fails as well,
        // since every comparison with it is false. Momentum and flash need only be readable
        // numbers.
        EXPECT_TRUE(ballx >= 0 && ballx <= 307 && bally >= 0 && bally <= 227 && cameray >= 0 && cameray <= 240)
            << rows[i];
    }
}

TEST_P(BrokenGame, GivesItsResult)
{
    const gamecase& c = GetParam();
    std::string dir = fixture::scratchdir();
    // Without a builder no file is written, which keeps a missing archive apart from one of 0
    // bytes.
    if (c.dat) {
        ASSERT_TRUE(fixture::writefile(dir + "/kelto.dat", c.dat()));
    }
    // The trace is named without a folder and later read back from dir, the folder handed to
    // runtool, where the archive lies too.
    fixture::outcome r =
        fixture::runtool(kTools + "kelto-replay", {"--frames", std::to_string(kFrames), "--trace", "trace.csv"}, dir);
    // The report is looked at first, so the message of a case that has one is never compared.
    if (c.report.kind) {
        EXPECT_EQ(r.status, 255) << r.err;
        EXPECT_TRUE(isreport(r.out, c.report))
            << "printed: " << r.out << "\nwanted: " << c.report.kind << " on line " << c.report.line;
    } else if (c.message == kPlays) {
        // Normal play needs more than a clean exit: nothing may be printed, and the trace must
        // show that the frames really ran.
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        expectplayed(fixture::readfile(dir + "/trace.csv"));
    } else {
        EXPECT_EQ(r.status, 255) << r.err;
        // The whole output must equal the message, so any further text before or after it fails.
        EXPECT_EQ(r.out, c.message);
    }
}

// The case's name becomes the end of the test's name. GoogleTest takes letters, digits and
// underscores there and wants each name once, so new cases must keep to that.
INSTANTIATE_TEST_SUITE_P(Tables, BrokenGame, ::testing::ValuesIn(kGameCases),
                         [](const ::testing::TestParamInfo<gamecase>& i) { return std::string(i.param.name); });

// ---- keltodat ---------------------------------------------------------------

struct toolcase {
    // One keltodat command on one broken table. Unlike a gamecase it must have a builder, since
    // the test calls it without a null check.
    const char* name;
    bytes (*dat)();
    std::vector<std::string> args;  // after "keltodat"; "@" is the archive
    int status;
    const char* message;  // a part of the one line on standard error; "" when it succeeds
    // At -1 the size is not checked. A case that sets it must have the output file as its last
    // argument, because the test takes the name from there.
    long outbytes = -1;   // the size of out.* on success, when it is checked
};

std::ostream& operator<<(std::ostream& os, const toolcase& c) { return os << c.name; }

// These argument lists must stay above kToolCases: objects in one file are set up from top to
// bottom, and the table copies them while it is being built.
const std::vector<std::string> kList = {"list", "@"};
const std::vector<std::string> kDecode = {"decode", "@", "pboard0.pcx", "out.pcx"};
// The member is asked for in lower case although the directory keeps upper case. A table that
// stores the name itself in lower case is expected to give "no member dirva.pal".
const std::vector<std::string> kExtractPalette = {"extract", "@", "dirva.pal", "out.pal"};

const std::vector<std::string> kTopbm = {"topbm", "@", "pboard0.pcx", "out.pbm"};

// clang-format off
const toolcase kToolCases[] = {
    {"List0Bytes", [] { return bytes(); }, kList, 1, "shorter than an archive header"},
    {"List3Bytes", [] { return cut(table(), 3); }, kList, 1, "shorter than an archive header"},
    {"ListFilesZero", [] { return withcount(0); }, kList, 0, ""},
    {"ListFilesNegative", [] { return withcount(-5); }, kList, 1, "negative directory count -5"},
    {"ListFilesMoreThanTheFileHolds", [] { return withcount(32767); }, kList, 1, "cut short"},
    {"ListNameUnterminated", [] { return withname(kPalette, "DIRVA.PAL\1\1\1\1\1\1\1"); }, kList, 0, ""},
    {"ExtractOffsetPastTheEnd", [] { return withoffset(kPalette, (long)table().size() + 1); }, kExtractPalette, 1, "starts past the end"},
    {"ExtractOffsetNegative", [] { return withoffset(kPalette, -768); }, kExtractPalette, 1, "no member dirva.pal"},
    {"ExtractNameLowerCase", [] { return withname(kPalette, "dirva.pal\0\0\0\0\0\0\0"); }, kExtractPalette, 1, "no member dirva.pal"},
    {"ExtractFilesNegative", [] { return withcount(-1); }, kExtractPalette, 1, "negative directory count"},
    {"DecodeHeaderCutShort", [] { return withlast(kBoard, cut(board({}), 127)); }, kDecode, 1, "picture header cut short"},
    {"DecodeWidthZero", [] { return withlast(kBoard, board({{kXmax, -1}})); }, kDecode, 1, "65536 x 480 is larger than 320 x 819"},
    {"DecodeHeightNegative", [] { return withlast(kBoard, board({{kYmin, 32767}, {kYmax, -32768}})); }, kDecode, 1, "cannot be decoded"},
    {"Decode32000Square", [] { return withlast(kBoard, cut(board({{kXmax, 31999}, {kYmax, 31999}}), 140)); }, kDecode, 1, "32000 x 32000 is larger than 320 x 819"},
    {"DecodeBytesPerLineZero", [] { return withlast(kBoard, board({{kBytesPerLine, 0}})); }, kDecode, 1, "cannot be decoded"},
    {"DecodeBytesPerLineNegative", [] { return withlast(kBoard, board({{kBytesPerLine, -1}})); }, kDecode, 1, "cannot be decoded"},
    {"DecodeBytesPerLineBelowTheWidth", [] { return withlast(kBoard, board({{kBytesPerLine, 300}})); }, kDecode, 1, "cannot be decoded"},
    {"DecodeBytesPerLineMuchLarger", [] { return withlast(kBoard, widelines()); }, kDecode, 0, ""},
    {"Decode255Planes", [] { return withlast(kBoard, board({{kPlanes, 255}})); }, kDecode, 1, "cannot be decoded"},
    {"DecodeRunsPastTheLineEnds", [] { return withlast(kBoard, boardwithdata(repeatlines({0xff, 3, 0xff, 3, 0xff, 3, 0xff, 3, 0xff, 3, 0xff, 3}))); }, kDecode, 0, ""},
    {"DecodeC0Markers", [] { return withlast(kBoard, boardwithdata(repeatlines({0xc0, 7, 0xff, 1, 0xff, 1, 0xff, 1, 0xff, 1, 0xff, 1, 0xc5, 1}))); }, kDecode, 0, ""},
    {"DecodeDataEndMidLine", [] { return withlast(kBoard, cut(board({}), 128 + 7 * 480 + 3)); }, kDecode, 1, "320 x 480 picture cannot be decoded"},
    {"DecodeWiderThan320", [] { return withlast(kBoard, fixture::pcx(321, 2, flatboard)); }, kDecode, 1, "321 x 2 is larger than 320 x 819"},
    {"DecodeTallerThanTheStore", [] { return withlast(kBoard, fixture::pcx(4, 820, flatboard)); }, kDecode, 1, "4 x 820 is larger than 320 x 819"},
    {"DecodePaletteCutShort", [] { return withlast(kPalette, fixture::palette(700)); }, kDecode, 1, "palette member dirva.pal is cut short"},
    {"DecodeMissingMember", [] { return withname(kBoard, "NOTHERE.PCX\0\0\0\0\0"); }, kDecode, 1, "no member pboard0.pcx"},
    {"TopbmTheBoard", table, kTopbm, 1, "does not fit a planar bitmap"},
    {"TopbmHeaderCutShort", [] { return withlast(kBoard, cut(smallpicture({}), 60)); }, kTopbm, 1, "picture header cut short"},
    {"TopbmWidthNegative", [] { return withlast(kBoard, smallpicture({{kXmin, 9}})); }, kTopbm, 1, "does not fit a planar bitmap"},
    {"TopbmBytesPerLineBelowTheWidth", [] { return withlast(kBoard, smallpicture({{kBytesPerLine, 7}})); }, kTopbm, 1, "cannot be decoded"},
    {"TopbmThreePlanesIntoThePalette", [] { return withlast(kBoard, smallpicture({{kPlanes, 3}})); }, kTopbm, 0, "", 18},
    {"TopbmThreePlanesCutShort", [] { return withlast(kBoard, cut(smallpicture({{kPlanes, 3}}), 150)); }, kTopbm, 1, "cannot be decoded"},
    {"TopbmBytesPerLineLarger", [] { return withlast(kBoard, smallpicture({{kBytesPerLine, 10}})); }, kTopbm, 0, "", 18},
    {"TopbmDataEndMidLine", [] { bytes b = fixture::pcx(8, 2, flatboard); return withlast(kBoard, cut(b, 129)); }, kTopbm, 1, "cannot be decoded"},
};
// clang-format on

class BrokenTool : public ::testing::TestWithParam<toolcase> {};

TEST_P(BrokenTool, GivesItsResult)
{
    const toolcase& c = GetParam();
    std::string dir = fixture::scratchdir();
    ASSERT_TRUE(fixture::writefile(dir + "/kelto.dat", c.dat()));
    std::vector<std::string> args;
    // Every "@" becomes the bare file name, which fits because the tool is given dir to run in.
    for (const std::string& a : c.args)
        args.push_back(a == "@" ? "kelto.dat" : a);
    fixture::outcome r = fixture::runtool(kTools + "keltodat", args, dir);
    EXPECT_EQ(r.status, c.status) << r.err;
    // On success standard output is left unchecked, since list has its listing to print, but
    // standard error must stay empty.
    if (c.status == 0) {
        EXPECT_EQ(r.err, "");
        if (c.outbytes >= 0) {
            // Reads the file named by the last argument. A file that was never written would not
            // give the expected 18 bytes, so this also shows that there was output.
            EXPECT_EQ((long)fixture::readfile(dir + "/" + c.args.back()).size(), c.outbytes);
        }
        return;
    }
    // A failing command must not have printed part of its result before it found the fault; list,
    // for one, has to reject the directory before its first line.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Exactly one newline, so a second message or a missing line end fails.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // A search backwards from position 0 can match only at the very start, so this asks whether
    // the line begins with the program's name.
    EXPECT_EQ(r.err.rfind("keltodat: ", 0), 0u) << r.err;
    // A failed command writes nothing, not even a temporary file.
    EXPECT_EQ(fixture::listdir(dir), std::vector<std::string>{"kelto.dat"});
}

// The prefix may be the same as for the game's cases because the suite's name, BrokenTool, keeps
// the full test names apart.
INSTANTIATE_TEST_SUITE_P(Tables, BrokenTool, ::testing::ValuesIn(kToolCases),
                         [](const ::testing::TestParamInfo<toolcase>& i) { return std::string(i.param.name); });

}  // namespace
