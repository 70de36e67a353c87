// The default table that the build draws into kelto.dat: its members, and
// replays through kelto-replay that check it plays (the ball settles in the
// launch lane, a launch goes over the top into the bumpers, and after any
// launch the ball comes back to the foot of the lane to be launched again).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/pcx.h"
#include "data/wad.h"
#include "platform/modex.h"
#include "harness/fixture.h"
#include "tools/table/paint.h"

namespace {

const std::string kBuild = KELTO_BINARY_DIR;
const std::string kArchive = kBuild + "/kelto.dat";
const std::string kReplay = kBuild + "/tools/kelto-replay";

constexpr long kReturnFrames = 1800;  // 30 seconds to come back to the lane

struct Key {
    long frame;
    int code;
};

struct Pass {
    long frame;
    float x, y, momx, momy;
    int cameray, flash;
    float boardy() const { return y + (float)cameray; }
};

// Plays the table in a fresh folder with a copy of the built archive and
// returns the trace, one pass a row.
std::vector<Pass> replay(const std::vector<Key>& keys, long frames)
{
    std::vector<Pass> rows;
    std::string dir = testing::TempDir() + "kelto_table_XXXXXX";
    if (!mkdtemp(&dir[0])) {
        ADD_FAILURE() << "cannot make a folder under " << testing::TempDir();
        return rows;
    }
    {
        std::ifstream in(kArchive, std::ios::binary);
        std::ofstream out(dir + "/kelto.dat", std::ios::binary);
        out << in.rdbuf();
        std::ofstream k(dir + "/keys.txt");
        for (const Key& key : keys)
            k << key.frame << " " << key.code << "\n";
    }
    fixture::outcome o = fixture::runtool(
        kReplay, {"--frames", std::to_string(frames), "--keys", "keys.txt", "--trace", "trace.csv"}, dir);
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    std::ifstream trace(dir + "/trace.csv");
    std::string line;
    std::getline(trace, line);  // header
    while (std::getline(trace, line)) {
        Pass p;
        if (std::sscanf(line.c_str(), "%ld,%f,%f,%f,%f,%d,%d", &p.frame, &p.x, &p.y, &p.momx, &p.momy, &p.cameray,
                        &p.flash) == 7)
            rows.push_back(p);
    }
    nftw(dir.c_str(), fixture::removeentry, 8, FTW_DEPTH | FTW_PHYS);
    EXPECT_EQ((long)rows.size(), frames);
    return rows;
}

// In the pocket at the foot of the launch lane, and not moving.
bool atfoot(const Pass& p)
{
    return p.x >= 289 && p.x < 303 && p.boardy() >= 440 && p.boardy() < 444 && std::fabs(p.momx) < 0.05f &&
           p.cameray == 240;
}

// First frame at or after from from which the ball stays at the foot for a
// second; -1 if it never does.
long restframe(const std::vector<Pass>& rows, long from)
{
    long still = 0;
    for (const Pass& p : rows) {
        if (p.frame < from)
            continue;
        still = atfoot(p) ? still + 1 : 0;
        if (still == 60)
            return p.frame - 59;
    }
    return -1;
}

void expectinwindow(const std::vector<Pass>& rows)
{
    for (const Pass& p : rows) {
        ASSERT_TRUE(p.x >= 0 && p.x <= 307 && p.y >= 0 && p.y <= 227)
            << "frame " << p.frame << " ball at " << p.x << ", " << p.y;
        ASSERT_TRUE(p.cameray >= 0 && p.cameray <= 240) << "frame " << p.frame << " cameray " << p.cameray;
    }
}

class Table : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fixture::exists(kArchive) || !fixture::exists(kReplay))
            FAIL() << "build the table and kelto-replay first: " << kArchive << ", " << kReplay;
    }
};

TEST_F(Table, WithNoKeyTheBallSettlesInTheLaneAndStays)
{
    std::vector<Pass> rows = replay({}, kReturnFrames);
    expectinwindow(rows);
    for (const Pass& p : rows) {
        if (p.frame < 30)
            continue;
        ASSERT_TRUE(atfoot(p)) << "frame " << p.frame << " ball at " << p.x << ", board row " << p.boardy();
        ASSERT_NEAR(p.x, 301, 0.01) << "frame " << p.frame;
        ASSERT_NEAR(p.boardy(), 442.5, 0.6) << "frame " << p.frame;
    }
}

TEST_F(Table, ALaunchGoesOverTheTopIntoTheBumpersAndTheCameraFollows)
{
    std::vector<Pass> rows = replay({{10, 32}}, kReturnFrames);
    expectinwindow(rows);
    long out = -1, top = -1, bumper = -1, down = -1;
    for (const Pass& p : rows) {
        if (out < 0 && p.x < 270)
            out = p.frame;
        if (top < 0 && p.cameray == 0)
            top = p.frame;
        if (bumper < 0 && out > 0 && p.flash && p.x < 270)
            bumper = p.frame;
        if (top > 0 && down < 0 && p.cameray == 240)
            down = p.frame;
    }
    ASSERT_GT(out, 0) << "the ball never left the lane";
    EXPECT_LT(rows[out - 1].boardy(), 150) << "it left the lane low down, not over the top";
    EXPECT_GT(top, 0) << "the camera never reached the top of the board";
    EXPECT_GT(bumper, 0) << "no bumper flashed once the ball was in the playfield";
    EXPECT_GT(down, top) << "the camera never came back down";
    EXPECT_GT(restframe(rows, out), 0) << "the ball did not come back to the lane";
}

struct Launch {
    const char* name;
    std::vector<Key> keys;
};

void PrintTo(const Launch& launch, std::ostream* os) { *os << launch.name; }

class Launches : public Table, public testing::WithParamInterface<Launch> {};

// Each launch brings the ball back to rest at the foot of the lane in time,
// and a space from there launches it out of the lane again.
TEST_P(Launches, ComeBackToTheLaneFootAndLaunchAgain)
{
    std::vector<Key> keys = GetParam().keys;
    long last = keys.back().frame;
    std::vector<Pass> rows = replay(keys, last + kReturnFrames);
    expectinwindow(rows);
    long rest = restframe(rows, last + 1);
    const Pass& end = rows.back();
    ASSERT_GT(rest, 0) << "not back at the lane foot " << kReturnFrames << " frames after the last key; ends at "
                       << end.x << ", board row " << end.boardy() << ", momentum " << end.momx << ", " << end.momy;

    keys.push_back({rest + 30, 32});
    rows = replay(keys, rest + 400);
    bool out = false;
    for (const Pass& p : rows)
        out = out || (p.frame > rest + 30 && p.x < 270);
    EXPECT_TRUE(out) << "a space at the lane foot did not launch the ball again";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Launches,
    testing::Values(
        Launch{"Space", {{10, 32}}}, Launch{"SpaceLater", {{20, 32}}}, Launch{"TwoSpaces", {{10, 32}, {11, 32}}},
        Launch{"ThreeSpaces", {{10, 32}, {11, 32}, {12, 32}}},
        Launch{"HeldSpace", {{10, 32}, {11, 32}, {12, 32}, {13, 32}, {14, 32}, {15, 32}}},
        Launch{"SpaceThenA", {{10, 32}, {150, 97}}}, Launch{"SpaceThenD", {{10, 32}, {150, 100}}},
        Launch{"SpaceThenDThenA", {{10, 32}, {90, 97}, {200, 100}}}, Launch{"SpaceThenEarlyD", {{10, 32}, {60, 100}}},
        Launch{"SpaceThenS", {{10, 32}, {400, 115}}}, Launch{"SpaceAgainInFlight", {{10, 32}, {60, 32}, {500, 100}}},
        Launch{"SpaceWithCameraKeys", {{10, 32}, {30, 45}, {400, 43}}},
        // These once left the ball hanging by its top under the
        // right slingshot's point, or held on the lane wall's post.
        Launch{"SpacesApart", {{12, 32}, {15, 32}, {16, 32}, {19, 32}, {22, 32}}},
        Launch{"SpaceThenQuickD", {{21, 32}, {54, 100}}}, Launch{"SpaceThenLateA", {{69, 32}, {241, 97}}},
        // These once left the ball lying still on the apron
        // under the right slingshot, short of the pocket.
        Launch{"SpaceThenAOnTheApron", {{18, 32}, {395, 97}}}, Launch{"SpaceThenDOnTheApron", {{5, 32}, {303, 100}}},
        Launch{"SpacesThenSOnTheApron", {{19, 32}, {88, 32}, {599, 115}}},
        // This once left the ball hanging by its top in the
        // top-left corner, before the corner had its chamfer.
        Launch{"SpacesAndSIntoTheTopLeftCorner", {{16, 32}, {17, 32}, {246, 32}, {246, 115}, {365, 115}, {414, 32}}},
        // This once left the ball lying still on the step beside the
        // pocket, before the apron sloped into it (on the first table
        // it still does).
        Launch{"NudgesOntoTheStepByThePocket",
               {{45, 32}, {162, 43}, {432, 100}, {454, 43}, {598, 97}, {632, 45}, {728, 115}}}),
    [](const testing::TestParamInfo<Launch>& launch) { return std::string(launch.param.name); });

// The archive's members, read the way the game reads them.
class Members : public Table {
protected:
    unsigned char codes[320 * 480];
    unsigned char board[320 * 480];

    void readpicture(const char* member, unsigned char* out)
    {
        x_set_mode(1, 320);
        ASSERT_EQ(draw_pcx(kArchive.c_str(), member, 0), 1) << member;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 320; x++)
                out[y * 320 + x] = (unsigned char)x_get_pix(x, y, 0);
    }

    // The first n bytes of a member.
    void readmember(const char* member, unsigned char* out, size_t n)
    {
        FILE* fp = wopen(kArchive.c_str(), member);
        ASSERT_NE(fp, nullptr) << member;
        size_t got = std::fread(out, n, 1, fp);
        std::fclose(fp);
        ASSERT_EQ(got, 1u) << member << " is shorter than " << n << " bytes";
    }
};

TEST_F(Members, PaletteIsSixBitWithBlackFirstAndAFlashingEntry)
{
    unsigned char pal[768];
    ASSERT_NO_FATAL_FAILURE(readmember("dirva.pal", pal, sizeof pal));
    EXPECT_EQ(pal[0] | pal[1] | pal[2], 0);
    for (int i = 0; i < 768; i++)
        ASSERT_LE(pal[i], 63) << "byte " << i;
    EXPECT_GT(pal[3 * kRubber] + pal[3 * kRubber + 1] + pal[3 * kRubber + 2], 0);
}

TEST_F(Members, BallIsOneShadedRoundBitmapInTheTopLeft)
{
    unsigned char bytes[404];
    ASSERT_NO_FATAL_FAILURE(readmember("ball.pbm", bytes, sizeof bytes));
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);
    const unsigned char* bitmap = bytes + 2;
    ASSERT_EQ(bitmap[0], 5);
    ASSERT_EQ(bitmap[1], 20);
    int colours[256] = {0};
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            int pixel = bitmap[2 + (x % 4) * 100 + y * 5 + x / 4];
            float dx = (float)x - 6, dy = (float)y - 6;
            if (x > 12 || y > 12 || dx * dx + dy * dy > 49) {
                ASSERT_EQ(pixel, 0) << x << ", " << y << " is outside the ball";
            } else if (dx * dx + dy * dy < 30) {
                ASSERT_NE(pixel, 0) << x << ", " << y << " is inside the ball";
            }
            colours[pixel]++;
        }
    int shades = 0;
    for (int i = 1; i < 256; i++)
        shades += colours[i] > 0;
    EXPECT_GE(shades, 8) << "the ball is not shaded";
    EXPECT_EQ(colours[kRubber], 0) << "the ball would flash with the bumpers";
}

TEST_F(Members, ObjectPictureMatchesTheBoard)
{
    ASSERT_NO_FATAL_FAILURE(readpicture("pobj0.pcx", codes));
    ASSERT_NO_FATAL_FAILURE(readpicture("pboard0.pcx", board));
    int bumperpixels = 0, flashing = 0;
    for (int i = 0; i < 320 * 480; i++) {
        ASSERT_LE(codes[i], 2) << "pixel " << i % 320 << ", " << i / 320;
        if (board[i] == kRubber) {
            ASSERT_EQ(codes[i], 2) << "a flashing pixel off the bumpers at " << i % 320 << ", " << i / 320;
            flashing++;
        }
        if (codes[i] == 2)
            bumperpixels++;
        bool playfield = board[i] >= kPlayRamp && board[i] < kPlayRamp + kRampSize;
        bool steel = board[i] >= kSteelRamp && board[i] < kSteelRamp + kRampSize;
        ASSERT_TRUE(!playfield || codes[i] == 0) << "playfield colour on a wall at " << i % 320 << ", " << i / 320;
        ASSERT_TRUE(!steel || codes[i] == 1) << "wall colour off the walls at " << i % 320 << ", " << i / 320;
    }
    EXPECT_GT(flashing, 5 * 300) << "fewer bumper pixels in the flashing entry than five small bumpers";
    EXPECT_GT(bumperpixels, flashing);
}

TEST_F(Members, LaneFootIsFreeOnASolidFloorBetweenTwoWalls)
{
    ASSERT_NO_FATAL_FAILURE(readpicture("pobj0.pcx", codes));
    for (int y = 442; y < 455; y++)
        for (int x = 301; x < 314; x++)
            ASSERT_EQ(codes[y * 320 + x], 0) << x << ", " << y;
    for (int x = 293; x < 320; x++)
        EXPECT_EQ(codes[455 * 320 + x], 1) << "lane floor at " << x;
    for (int y = 442; y < 455; y++) {
        EXPECT_EQ(codes[y * 320 + 314], 1) << "right wall at row " << y;
        EXPECT_EQ(codes[y * 320 + 292], 1) << "lane's inner side at row " << y;
    }
}

}  // namespace
