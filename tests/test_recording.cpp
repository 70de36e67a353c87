// Recordings: the key-file reader, the recorder watching the frame loop, and
// a demo feeding it while the keyboard is held.
#include "game/keyfile.h"
#include "game/recording.h"
#include "base/crc32.h"
#include "platform/screenshotkey.h"
#include "platform/headless.h"
#include "platform/keyqueue.h"
#include "platform/modex.h"
#include "harness/game_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool readtext(const std::string& text, recording* rec, std::string* why, long upto = kLastPass)
{
    FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    bool ok = readrecording(fp, "r.txt", rec, why, upto);
    std::fclose(fp);
    return ok;
}

TEST(Recording, ReadsKeyLines)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<long, int>> keys;
        const char* crc;  // from the header, or null
    };
    const Case cases[] = {
        {"empty", "", {}, nullptr},
        {"comments and blanks", "# a\n\n   \n#\n", {}, nullptr},
        {"keys", "1 32\n5 97\n", {{1, 32}, {5, 97}}, nullptr},
        {"same frame twice queues", "3 45\n3 45\n", {{3, 45}, {3, 45}}, nullptr},
        {"spaces, tabs, CRLF, no last newline", "  7\t 115 \r\n8 27", {{7, 115}, {8, 27}}, nullptr},
        {"comment after a key", "10 32 # launch\n", {{10, 32}}, nullptr},
        {"code 0 and 255", "2 0\n3 255\n", {{2, 0}, {3, 255}}, nullptr},
        {"largest frame", "2147483647 1\n", {{2147483647L, 1}}, nullptr},
        {"leading zeros", "007 032\n", {{7, 32}}, nullptr},
        {"a long comment", "# " + std::string(5000, 'x') + "\n4 100\n", {{4, 100}}, nullptr},
        {"header",
         "# Kelto recording\n# table my, odd, table.dat, 12 bytes, CRC-32 0a1B2c3D\n9 27\n",
         {{9, 27}},
         "0a1b2c3d"},
        {"first table line counts",
         "# table a, 1 bytes, CRC-32 00000001\n# table b, 1 bytes, CRC-32 00000002\n",
         {},
         "00000001"},
        {"unreadable table", "# table kelto.dat: cannot be read\n", {}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recording rec;
        std::string why;
        ASSERT_TRUE(readtext(k.text, &rec, &why)) << why;
        std::vector<std::pair<long, int>> got;
        for (const keyline& l : rec.keys)
            got.push_back({l.frame, l.code});
        EXPECT_EQ(got, k.keys);
        EXPECT_EQ(rec.hascrc, k.crc != nullptr);
        if (k.crc) {
            EXPECT_EQ(rec.crc, (uint32_t)std::strtoul(k.crc, nullptr, 16));
        }
    }
}

TEST(Recording, RefusesMalformedLinesByNumber)
{
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"one number", "# h\n12\n", "r.txt:2: expected 'FRAME CODE'"},
        {"three numbers", "1 2 3\n", "r.txt:1: expected 'FRAME CODE'"},
        {"not a number", "1 32\n2 space\n", "r.txt:2: expected 'FRAME CODE'"},
        {"negative", "-1 32\n", "r.txt:1: expected 'FRAME CODE'"},
        {"sign", "+4 32\n", "r.txt:1: expected 'FRAME CODE'"},
        {"hex", "0x10 32\n", "r.txt:1: expected 'FRAME CODE'"},
        {"fraction", "1.5 32\n", "r.txt:1: expected 'FRAME CODE'"},
        {"frame 0", "0 32\n", "r.txt:1: frame 0 is not from 1"},
        {"frame no game reaches", "2147483648 32\n", "r.txt:1: frame 2147483648 is not from 1 to 2147483647"},
        {"frame of a year of years", "1099511627776 32\n", "r.txt:1: frame 1099511627776 is not from 1"},
        {"frame overflows", "99999999999999999999 32\n", "r.txt:1: expected 'FRAME CODE'"},
        {"code 256", "\n\n5 256\n", "r.txt:3: code 256 is over 255"},
        {"code 1000", "5 1000\n", "r.txt:1: code 1000 is over 255"},
        {"backwards", "5 32\n# c\n9 97\n8 100\n", "r.txt:4: frame 8 comes before frame 9 of line 3"},
        {"NUL byte", std::string("5 3\0002\n", 6), "r.txt:1: expected 'FRAME CODE'"},
        {"line too long", std::string(300, ' ') + "1 32\n", "r.txt:1: line too long"},
        {"a megabyte of NULs", std::string(1 << 20, '\0'), "r.txt:1: line too long"},
        {"a comment that never ends", "# " + std::string(1 << 20, 'x'), "r.txt:1: line too long"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recording rec;
        std::string why;
        EXPECT_FALSE(readtext(k.text, &rec, &why));
        EXPECT_EQ(why.rfind(k.why, 0), 0u) << why;
    }
}

// A key file is read as far as the passes to be played: what comes after
// the first key beyond them is never typed, and never read.
TEST(Recording, ReadsOnlyAsFarAsThePassesToPlay)
{
    recording rec;
    std::string why;
    ASSERT_TRUE(readtext("5 32\n20 97\n30 98\nno key line\n1 1\n", &rec, &why, 20)) << why;
    ASSERT_EQ(rec.keys.size(), 3u);
    EXPECT_EQ(rec.keys.back().frame, 30);
    EXPECT_FALSE(readtext("5 32\n20 97\n30 98\nno key line\n", &rec, &why, 30));
}

// A file with no end of line in it (a device) is refused at once, not read
// for ever.
TEST(Recording, RefusesAnEndlessFileAtOnce)
{
    FILE* fp = std::fopen("/dev/zero", "r");
    ASSERT_NE(fp, nullptr);
    recording rec;
    std::string why;
    EXPECT_FALSE(readrecording(fp, "/dev/zero", &rec, &why));
    std::fclose(fp);
    EXPECT_EQ(why.rfind("/dev/zero:1: line too long", 0), 0u) << why;
}

// The game on the fixture table, driven by the recording hooks; the player's
// keys come in through the keyboard's side of the queue at their passes.
struct row {
    long pass;
    unsigned char c;
    float x, y, momx, momy;
    short camera;
    bool took;  // the key check took a code
    bool operator==(const row& o) const
    {
        return pass == o.pass && c == o.c && x == o.x && y == o.y && momx == o.momx && momy == o.momy &&
               camera == o.camera;
    }
};
std::vector<keyline> typing;  // codes the player types (frame: the pass)
std::vector<long> shotsat;    // passes after whose key check F12 is pressed
std::vector<row> rows;
long takenbefore;

void beforekeys(long pass)
{
    takenbefore = key_taken();
    for (const keyline& k : typing)
        if (k.frame == pass)
            key_type(k.code);
}

void afterpass(long pass)
{
    for (long s : shotsat)
        if (s == pass && on_screenshot)
            on_screenshot(("kelto-" + std::to_string(pass) + ".png").c_str());
    rows.push_back({pass, c, ballx, bally, ballmomx, ballmomy, cameray, key_taken() != takenbefore});
}

std::vector<row> play(const std::vector<keyline>& keys, const std::vector<long>& shots = {})
{
    std::free(ball);  // the game loads once; the tests load again
    ball = nullptr;
    headless_reset();
    typing = keys;
    shotsat = shots;
    rows.clear();
    // The player's keys come after the demo's; the screenshots are noted
    // before the recorder writes the pass's code.
    passobservers watch;
    watch.end = {afterpass};
    watchdemo(&watch);
    watchrecorder(&watch);
    watch.keys.push_back(beforekeys);
    watch.playon = [](long pass) { return pass < 3000; };
    rungame(watch);
    return rows;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t at = 0, nl;
    while ((nl = text.find('\n', at)) != std::string::npos) {
        out.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

TEST(Recording, RecordsTheCodesTakenAndPlaysThemBack)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    // A burst of three in one pass is taken one a pass; 0 and a scan code
    // are two codes; the Escape ends the game.
    const std::vector<keyline> keys = {{20, 32},  {150, 97}, {150, 100}, {150, 43}, {200, 0},
                                       {200, 72}, {260, 45}, {300, 115}, {420, 27}};
    std::string why;
    ASSERT_TRUE(recordopen("game.txt", &why)) << why;
    std::vector<row> recorded = play(keys, {100, 150});
    EXPECT_TRUE(recordingend());

    std::string text = fixture::readfile("game.txt");
    std::vector<std::string> got = lines(text);
    ASSERT_GE(got.size(), 4u) << text;
    EXPECT_EQ(got[0].rfind("# Kelto recording", 0), 0u);
    EXPECT_EQ(got[1].rfind("# version 0.", 0), 0u) << got[1];
    uint32_t crc;
    long size;
    ASSERT_TRUE(crc32file("kelto.dat", &crc, &size));
    char expect[96];
    std::snprintf(expect, sizeof expect, "# table kelto.dat, %ld bytes, CRC-32 %08x", size, (unsigned)crc);
    EXPECT_EQ(got[2], expect);
    EXPECT_EQ(got[3].rfind("# date 20", 0), 0u);
    std::vector<std::string> body(got.begin() + 4, got.end());
    const std::vector<std::string> want = {
        "20 32",
        "# screenshot kelto-100.png: frame 100 (kelto-replay --shot 100:FILE.png)",
        "# screenshot kelto-150.png: frame 150 (kelto-replay --shot 150:FILE.png)",
        "150 97",
        "151 100",
        "152 43",
        "200 0",
        "201 72",
        "260 45",
        "300 115",
        "420 27",
    };
    EXPECT_EQ(body, want);

    // Played back through the keyboard queue at their frames, the codes give
    // the same game; the recorded Escape is left out, so the player's own
    // Escape ends it.
    FILE* fp = std::fopen("game.txt", "r");
    recording rec;
    ASSERT_TRUE(readrecording(fp, "game.txt", &rec, &why)) << why;
    std::fclose(fp);
    EXPECT_EQ(rec.crc, crc);
    ASSERT_TRUE(demoopen("game.txt", &why)) << why;
    std::vector<row> replayed = play({{500, 27}});
    EXPECT_TRUE(recordingend());
    ASSERT_EQ(replayed.size(), 500u);
    EXPECT_EQ(std::vector<row>(replayed.begin(), replayed.begin() + 419),
              std::vector<row>(recorded.begin(), recorded.begin() + 419));
}

// A shot taken while the game waits inside a pass's flip (a pause: the
// picture of that pass is already on screen, its key check still to come)
// is noted at the pass it shows, not at the one before.
TEST(Recording, AShotInsideAFlipIsNotedAtThePassItShows)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::string why;
    ASSERT_TRUE(recordopen("game.txt", &why)) << why;
    std::free(ball);
    ball = nullptr;
    headless_reset();
    passobservers watch;
    watchrecorder(&watch);
    watch.end.push_back([](long pass) {
        if (pass == 50) {
            x_page_flip(0, 40);  // the next pass's flip, in which the game then waits
            on_screenshot("kelto-paused.png");
        }
    });
    watch.playon = [](long pass) { return pass < 50; };
    rungame(watch);
    EXPECT_TRUE(recordingend());
    std::vector<std::string> got = lines(fixture::readfile("game.txt"));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "# screenshot kelto-paused.png: frame 51 (kelto-replay --shot 51:FILE.png)");
}

TEST(Recording, KeyboardHeldWhileADemoPlays)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::string text = "5 32\n9 97\n30 27\n";
    fixture::writefile("demo.txt", fixture::bytes(text.begin(), text.end()));
    struct Case {
        const char* name;
        std::vector<keyline> typed;
        std::vector<std::pair<long, int>> taken;  // passes whose key check took a code
    };
    const Case cases[] = {
        // The keys typed during the demo are dropped; after its last code
        // the keyboard plays on.
        {"typed during and after", {{6, 100}, {9, 115}, {12, 43}, {40, 27}}, {{5, 32}, {9, 97}, {12, 43}, {40, 27}}},
        {"Escape still quits", {{7, 27}}, {{5, 32}, {7, 27}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string why;
        ASSERT_TRUE(demoopen("demo.txt", &why)) << why;
        std::vector<std::pair<long, int>> taken;
        for (const row& r : play(k.typed))
            if (r.took)
                taken.push_back({r.pass, r.c});
        EXPECT_TRUE(recordingend());
        EXPECT_EQ(taken, k.taken);
    }
}

// Recording while a demo plays: the demo's codes and then the player's are
// all taken by the game, so all of them are in the new recording.
TEST(Recording, ADemoTakenOverIsRecordedWhole)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::string text = "5 32\n9 97\n30 27\n";
    fixture::writefile("demo.txt", fixture::bytes(text.begin(), text.end()));
    std::string why;
    ASSERT_TRUE(demoopen("demo.txt", &why)) << why;
    ASSERT_TRUE(recordopen("over.txt", &why)) << why;
    play({{7, 100}, {12, 43}, {40, 27}});
    EXPECT_TRUE(recordingend());
    std::vector<std::string> got = lines(fixture::readfile("over.txt"));
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(got.begin() + 4, got.end()),
              (std::vector<std::string>{"5 32", "9 97", "12 43", "40 27"}));
}

// A disk that fills up while the game records: the game plays on, the file
// keeps only whole lines (half a line could read as another key), and the
// end of the recording reports the loss.
TEST(Recording, AFullDiskCostsTheRecordingNotTheGame)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::vector<keyline> keys;
    for (long pass = 10; pass < 50; pass++)
        keys.push_back({pass, 115});
    keys.push_back({100, 27});
    fixture::outcome o = fixture::inchild([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // the file size limit stands in for the full disk
        rlimit room = {260, 260};
        std::string why;
        if (setrlimit(RLIMIT_FSIZE, &room) != 0 || !recordopen("full.txt", &why))
            std::_Exit(4);
        std::printf("%zu\n", play(keys).size());
        std::fflush(stdout);
        std::_Exit(recordingend() ? 0 : 3);
    });
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out, "100\n") << "the game played on to its Escape";
    EXPECT_NE(o.err.find("could not be written (File too large): it keeps what was written, the game goes on without "
                         "it and ends with status 1 to say so\n"),
              std::string::npos)
        << o.err;
    std::string text = fixture::readfile("full.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    recording rec;
    std::string why;
    ASSERT_TRUE(readtext(text, &rec, &why)) << why;
    ASSERT_GT(rec.keys.size(), 0u);
    ASSERT_LT(rec.keys.size(), keys.size());
    for (size_t i = 0; i < rec.keys.size(); i++) {
        EXPECT_EQ(rec.keys[i].frame, keys[i].frame);
        EXPECT_EQ(rec.keys[i].code, 115);
    }
}

TEST(Recording, NeverOverwritesAFile)
{
    fixture::tablefolder table(fixture::archive(fixture::tablemembers()));
    std::string mine = "my notes\n";
    fixture::writefile("mine.txt", fixture::bytes(mine.begin(), mine.end()));
    std::string why;
    EXPECT_FALSE(recordopen("mine.txt", &why));
    EXPECT_EQ(why, "mine.txt already exists: a recording never overwrites a file");
    EXPECT_EQ(fixture::readfile("mine.txt"), mine);
    EXPECT_FALSE(recordopen("no/such/folder/r.txt", &why));
    EXPECT_EQ(why.rfind("cannot make no/such/folder/r.txt: ", 0), 0u) << why;
    passobservers watch;
    watchdemo(&watch);
    watchrecorder(&watch);
    EXPECT_TRUE(watch.start.empty() && watch.keys.empty() && watch.end.empty()) << "nothing watches the game";
}

}  // namespace
