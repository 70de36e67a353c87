// kelto-playtest on crafted tables: a cup where balls stick, a wall a fast
// ball passes through, an open board, and the default table; its key files
// play back in kelto-replay to the same place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "harness/kit_fixture.h"

namespace {

const std::string kBuild = KELTO_BINARY_DIR;
const std::string kPlaytest = kBuild + "/tools/kelto-playtest";
const std::string kReplay = kBuild + "/tools/kelto-replay";
const std::string kDefault = kBuild + "/kelto.dat";

struct place {
    int x, y;
    long count;
};

// The places of one list of the JSON report ("stuck", "tunnels", ...),
// read with the layout the tool writes.
std::vector<place> places(const std::string& json, const std::string& list)
{
    std::vector<place> out;
    size_t at = json.find("\"" + list + "\": [");
    if (at == std::string::npos)
        return out;
    const size_t end = json.find(']', at);
    while ((at = json.find("{\"x\": ", at)) < end) {
        place p{};
        if (std::sscanf(json.c_str() + at, "{\"x\": %d, \"y\": %d, \"count\": %ld}", &p.x, &p.y, &p.count) == 3)
            out.push_back(p);
        at++;
    }
    return out;
}

long number(const std::string& json, const std::string& key)
{
    const size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -1 : std::atol(json.c_str() + at + key.size() + 4);
}

struct run {
    fixture::outcome o;
    std::string json, dir;
};

run playtest(const std::string& archive, const std::vector<std::string>& options)
{
    run r;
    r.dir = fixture::scratchdir();
    std::vector<std::string> args = options;
    for (const char* a : {"--json", "report.json"})
        args.push_back(a);
    args.push_back(archive);
    r.o = fixture::runtool(kPlaytest, args, r.dir);
    r.json = fixture::readfile(r.dir + "/report.json");
    return r;
}

// A place's numbers beyond its name, read from its object in the JSON.
long field(const std::string& json, const std::string& list, size_t index, const std::string& key)
{
    size_t at = json.find("\"" + list + "\": [");
    for (size_t i = 0; at != std::string::npos && i <= index; i++)
        at = json.find("{\"x\": ", at + 1);
    if (at == std::string::npos)
        return -1;
    return number(json.substr(at, json.find('}', at) - at), key);
}

std::string table(const fixture::pixelfn& extra) { return kit::writearchive(kit::table{extra}.members()); }

TEST(Playtest, BallsStickInACup)
{
    const run r = playtest(table(kit::cup), {"--launches", "300", "--seed", "5"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    const std::vector<place> stuck = places(r.json, "stuck");
    ASSERT_FALSE(stuck.empty()) << r.o.out;
    // Every launch ends one way, and every group holds some of them.
    long ended = number(r.json, "returned");
    for (const char* list : {"stuck", "moving"})
        for (const place& p : places(r.json, list)) {
            EXPECT_GT(p.count, 0) << list << " at " << p.x << ", " << p.y;
            ended += p.count;
        }
    EXPECT_EQ(ended, 300) << r.o.out;
    // On the cup's floor (row 300), between its walls (columns 110-209).
    EXPECT_TRUE(stuck[0].x >= 110 && stuck[0].x + 13 <= 210 && stuck[0].y == 287)
        << stuck[0].x << ", " << stuck[0].y << "\n"
        << r.o.out;
}

TEST(Playtest, AFastBallPassesAThinWall)
{
    const run r = playtest(table(kit::thinwall), {"--launches", "100", "--seed", "5"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    const std::vector<place> tunnels = places(r.json, "tunnels");
    ASSERT_FALSE(tunnels.empty()) << r.o.out;
    // The ball's top-left corner when its centre was on the wall's row.
    EXPECT_EQ(tunnels[0].y, 120 - 6) << r.o.out;
}

TEST(Playtest, AnOpenBoardHasNothingToCrossOrHit)
{
    const run r = playtest(table([](int, int) { return 0; }), {"--launches", "100", "--seed", "5"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    EXPECT_EQ(number(r.json, "launches"), 100);
    EXPECT_TRUE(places(r.json, "tunnels").empty()) << r.o.out;
    EXPECT_NE(r.json.find("\"bumper_hits\": []"), std::string::npos) << r.json;
    for (const place& p : places(r.json, "stuck"))
        EXPECT_TRUE(p.x >= 0 && p.x <= 307 && p.y >= 0 && p.y <= 467) << p.x << ", " << p.y;
}

TEST(Playtest, TheDefaultTableBringsTheBallBack)
{
    const run r = playtest(kDefault, {"--launches", "1000", "--seed", "20261218"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    EXPECT_GE(number(r.json, "returned"), 980) << r.o.out;
}

TEST(Playtest, ABallSettlingInTheLaneAtTheLastPassIsBack)
{
    // A nudge in the closed pocket rattles the ball for longer than the
    // few passes the launch has after its last key.
    const run r = playtest(table(kit::pocket), {"--launches", "200", "--seed", "5", "--frames", "20"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    EXPECT_GT(number(r.json, "settling"), 0) << r.o.out;
    EXPECT_GT(number(r.json, "returned"), number(r.json, "settling")) << r.o.out;
    // None is counted outside the lane from inside its window (12 columns
    // and 4 rows round where the ball rests with no key, (301, 442)).
    long ended = number(r.json, "returned");
    for (const char* list : {"stuck", "moving"})
        for (size_t i = 0; i < places(r.json, list).size(); i++) {
            ended += places(r.json, list)[i].count;
            const bool inwindow = field(r.json, list, i, "left") <= 313 && field(r.json, list, i, "right") >= 289 &&
                                  field(r.json, list, i, "top") <= 446 && field(r.json, list, i, "bottom") >= 438;
            EXPECT_FALSE(inwindow) << list << " " << i << "\n" << r.o.out;
        }
    EXPECT_EQ(ended, 200) << r.o.out;
    EXPECT_NE(r.o.out.find("settling in the lane at the last pass: " + std::to_string(number(r.json, "settling"))),
              std::string::npos)
        << r.o.out;
}

TEST(Playtest, APlaceIsTheSameWhateverTheLaunches)
{
    const std::string archive = table(kit::cup);
    const run few = playtest(archive, {"--launches", "150", "--seed", "5", "--jobs", "3"});
    const run many = playtest(archive, {"--launches", "400", "--seed", "5", "--jobs", "2"});
    ASSERT_EQ(few.o.status, 0) << few.o.err;
    ASSERT_EQ(many.o.status, 0) << many.o.err;
    const std::vector<place> a = places(few.json, "stuck"), b = places(many.json, "stuck");
    ASSERT_FALSE(a.empty()) << few.o.out;
    ASSERT_FALSE(b.empty()) << many.o.out;
    // Named by its first launch, which the longer run plays too.
    EXPECT_EQ(a[0].x, b[0].x) << few.o.out << many.o.out;
    EXPECT_EQ(a[0].y, b[0].y) << few.o.out << many.o.out;
    EXPECT_EQ(field(few.json, "stuck", 0, "launch"), field(many.json, "stuck", 0, "launch"));
    EXPECT_GE(b[0].count, a[0].count);
    // The longer run's place holds the shorter one's.
    EXPECT_LE(field(many.json, "stuck", 0, "left"), field(few.json, "stuck", 0, "left"));
    EXPECT_GE(field(many.json, "stuck", 0, "right"), field(few.json, "stuck", 0, "right"));
    EXPECT_LE(field(many.json, "stuck", 0, "top"), field(few.json, "stuck", 0, "top"));
    EXPECT_GE(field(many.json, "stuck", 0, "bottom"), field(few.json, "stuck", 0, "bottom"));
    // Its first launch, and where it rested, lie in it.
    for (const run* r : {&few, &many}) {
        EXPECT_TRUE(field(r->json, "stuck", 0, "left") <= a[0].x && a[0].x <= field(r->json, "stuck", 0, "right"));
        const std::string keys = "playtest-stuck-" + std::to_string(field(r->json, "stuck", 0, "launch")) + ".keys";
        EXPECT_TRUE(fixture::exists(r->dir + "/" + keys)) << keys;
    }
    // Every launch is counted and every pass it played.
    EXPECT_GT(number(many.json, "passes_played"), number(few.json, "passes_played"));
}

// The colours the heatmap's marks are drawn in, counted in one area of it.
std::string colours(const std::string& png, int x, int y, int w, int h)
{
    const std::string crop =
        std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
    return fixture::runtool("/usr/bin/convert", {png, "-crop", crop, "-format", "%c", "histogram:info:-"}).out;
}

TEST(Playtest, MarksAtOnePlaceAllShowOnTheHeatmap)
{
    if (!fixture::exists("/usr/bin/convert"))
        GTEST_SKIP() << "no ImageMagick to read the picture";
    const run r = playtest(table(kit::thincup), {"--launches", "300", "--seed", "5", "--heatmap", "heat.png"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    const std::vector<place> stuck = places(r.json, "stuck"), tunnels = places(r.json, "tunnels");
    ASSERT_FALSE(stuck.empty()) << r.o.out;
    ASSERT_FALSE(tunnels.empty()) << r.o.out;
    // The tunnel lies on the place where balls rest, and both marks show
    // round the cup, in their colours.
    EXPECT_TRUE(tunnels[0].x >= field(r.json, "stuck", 0, "left") - 13 &&
                tunnels[0].x <= field(r.json, "stuck", 0, "right") + 13 && std::abs(tunnels[0].y - stuck[0].y) < 13)
        << r.o.out;
    const std::string seen = colours(r.dir + "/heat.png", 90 * 3, 260 * 3, 140 * 3, 60 * 3);
    EXPECT_NE(seen.find("(80,230,255)"), std::string::npos) << seen;
    EXPECT_NE(seen.find("(255,60,220)"), std::string::npos) << seen;
}

TEST(Playtest, TheKeysOfAStuckLaunchReplayToWhereItStuck)
{
    const std::string archive = table(kit::cup);
    const run r = playtest(archive, {"--launches", "300", "--seed", "5"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    int x = -1, y = -1;
    const size_t at = r.json.find("{\"way\": \"stuck\"");
    ASSERT_NE(at, std::string::npos) << r.json;
    ASSERT_EQ(std::sscanf(r.json.c_str() + r.json.find("\"x\": ", at), "\"x\": %d, \"y\": %d", &x, &y), 2);
    // The key file plays on to where the launch ended by itself.
    const fixture::outcome replay =
        fixture::runtool(kReplay, {"--table", archive, "--keys", "playtest-stuck.keys", "--trace", "trace.csv"}, r.dir);
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string trace = fixture::readfile(r.dir + "/trace.csv");
    const size_t last = trace.rfind('\n', trace.size() - 2);
    long frame;
    float bx, by, mx, my;
    int cam, flash;
    ASSERT_EQ(std::sscanf(trace.c_str() + last + 1, "%ld,%f,%f,%f,%f,%d,%d", &frame, &bx, &by, &mx, &my, &cam, &flash),
              7);
    EXPECT_EQ((int)bx, x);
    EXPECT_EQ((int)(by + (float)cam), y);
}

TEST(Playtest, ARunRepeatsWhateverTheJobs)
{
    const std::string archive = table(kit::cup);
    const run one = playtest(archive, {"--launches", "60", "--seed", "9", "--jobs", "1"});
    const run four = playtest(archive, {"--launches", "60", "--seed", "9", "--jobs", "4"});
    ASSERT_EQ(one.o.status, 0);
    EXPECT_EQ(one.json, four.json);
    EXPECT_EQ(one.o.out, four.o.out);
    // Not a terminal: no progress bar.
    EXPECT_EQ(four.o.err, "");
}

TEST(Playtest, OnATerminalAProgressBarIsDrawnAndCleared)
{
    // script(1) gives the tool a terminal and copies what it wrote there.
    const std::string dir = fixture::scratchdir();
    const std::string command = "'" + kPlaytest + "' --launches 3000 --jobs 2 '" + table(kit::cup) + "' >/dev/null";
    const fixture::outcome o = fixture::runtool("/usr/bin/script", {"-qefc", command, dir + "/typescript"}, dir);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string screen = fixture::readfile(dir + "/typescript");
    EXPECT_NE(screen.find("/3000 launches"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\r["), std::string::npos) << screen;
    // The last thing on the line is its erasure.
    const size_t bar = screen.rfind("launches");
    ASSERT_NE(bar, std::string::npos);
    EXPECT_NE(screen.find("\r                ", bar), std::string::npos) << screen.substr(bar);
}

TEST(Playtest, TheHeatmapIsTheBoardAtAWholeScale)
{
    const run r = playtest(table(kit::cup), {"--launches", "20", "--heatmap", "heat.png"});
    ASSERT_EQ(r.o.status, 0) << r.o.err;
    const std::string png = fixture::readfile(r.dir + "/heat.png");
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (long)(unsigned char)png[at] << 24 | (long)(unsigned char)png[at + 1] << 16 |
               (long)(unsigned char)png[at + 2] << 8 | (long)(unsigned char)png[at + 3];
    };
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const long w = be32(16), h = be32(20);
    EXPECT_TRUE(w % 320 == 0 && h % 480 == 0 && w / 320 == h / 480) << w << " x " << h;
}

TEST(Playtest, ATableTheGameCannotLoadEndsAsTheGameDoes)
{
    std::vector<fixture::member> nopalette = kit::table{}.members();
    nopalette.erase(nopalette.begin() + 2);
    const struct {
        const char* name;
        std::string archive;
        std::string out;
    } cases[] = {
        {"no palette", kit::writearchive(nopalette), "Error opening palette file.\n"},
        {"no archive", fixture::scratchdir() + "/none.dat", "Error opening palette file.\n"},
    };
    for (const auto& c : cases) {
        const run r = playtest(c.archive, {"--launches", "10", "--heatmap", "heat.png"});
        EXPECT_EQ(r.o.status, 255) << c.name;
        EXPECT_EQ(r.o.out, c.out) << c.name;
        EXPECT_FALSE(fixture::exists(r.dir + "/heat.png")) << c.name;
    }
}

// A disk that fills up while the report is written: a limit on the size of
// the files the tool writes stands in for it.
TEST(Playtest, AReportThatCannotBeWrittenSaysWhy)
{
    const std::string dir = fixture::scratchdir();
    const std::string archive = table([](int, int) { return 0; });
    const fixture::outcome o = fixture::inchild([&] {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small = {100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        fixture::exectool(kPlaytest, {"--launches", "10", "--seed", "5", "--json", "report.json", archive});
    });
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("cannot write report.json: the file would be too large"), std::string::npos) << o.err;
}

TEST(Playtest, WrongArgumentsAreAUsageError)
{
    const std::vector<std::vector<std::string>> cases = {{"--launches", "0"},
                                                         {"--launches", "ten"},
                                                         {"--jobs", "0"},
                                                         {"--frames"},
                                                         {"--colour", "red"},
                                                         {"a.dat", "b.dat"},
                                                         {"--json", "/no/such/folder/r.json"}};
    for (const auto& args : cases)
        EXPECT_EQ(fixture::runtool(kPlaytest, args).status, 2) << args[0];
}

}  // namespace
