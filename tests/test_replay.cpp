// The whole game through kelto-replay: a golden trace on the fixture table,
// screenshots, and the tool's command line.
#include "game/kelto.h"
#include "platform/headless.h"
#include "platform/keyqueue.h"
#include "data/png.h"
#include "platform/screenshots.h"
#include "harness/game_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kTool = std::string(KELTO_BINARY_DIR) + "/tools/kelto-replay";
const std::string kData = std::string(KELTO_SOURCE_DIR) + "/tests/data/";

// Runs kelto-replay in the current folder.
fixture::outcome replay(const std::vector<std::string>& args) { return fixture::runtool(kTool, args); }

fixture::bytes table() { return fixture::archive(fixture::tablemembers()); }

void writetext(const std::string& path, const std::string& text)
{
    fixture::writefile(path, fixture::bytes(text.begin(), text.end()));
}

// Set KELTO_UPDATE_GOLDEN=1 to write the trace afresh after a deliberate
// change of the game's behaviour.
TEST(Replay, GoldenTrace)
{
    fixture::tablefolder folder(table());
    fixture::outcome o = replay({"--keys", kData + "replay_keys.txt", "--trace", "trace.csv"});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "");
    std::string got = fixture::readfile("trace.csv");
    if (std::getenv("KELTO_UPDATE_GOLDEN"))
        fixture::writefile(kData + "replay_trace.csv", fixture::bytes(got.begin(), got.end()));
    std::string want = fixture::readfile(kData + "replay_trace.csv");
    ASSERT_FALSE(want.empty());
    EXPECT_TRUE(got == want) << "the trace differs from tests/data/replay_trace.csv";
}

// The same run inside this process, its screen saved just before the key
// check of each pass named here.
std::vector<long> shotpasses;
void shoot(long pass)
{
    for (long p : shotpasses)
        if (p == pass)
            write_screen_png(("inprocess-" + std::to_string(p) + ".png").c_str());
}
bool upto(long pass) { return pass < 40; }

TEST(Replay, ShotsShowTheScreenAfterTheFlip)
{
    fixture::tablefolder folder(table());
    writetext("keys.txt", "10 32\n");
    fixture::outcome o = replay({"--frames", "40", "--keys", "keys.txt", "--shot", "1:one.png", "--shot", "25:two.png",
                                 "--shot", "40:three.png"});
    ASSERT_EQ(o.status, 0);

    shotpasses = {1, 25, 40};
    key_clear();
    headless_reset();
    std::free(ball);
    ball = nullptr;
    passobservers watch;
    watch.keys = {[](long pass) {
        if (pass == 10)
            key_push(32);
        shoot(pass);
    }};
    watch.playon = upto;
    rungame(watch);
    for (auto [pass, name] : {std::pair<int, const char*>{1, "one"}, {25, "two"}, {40, "three"}}) {
        std::string shot = fixture::readfile(std::string(name) + ".png");
        EXPECT_EQ(shot.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
        EXPECT_TRUE(shot == fixture::readfile("inprocess-" + std::to_string(pass) + ".png")) << name;
    }
}

TEST(Replay, EscapeEndsTheRun)
{
    fixture::tablefolder folder(table());
    writetext("keys.txt", "# Escape in pass 7\n\n  7 27 # ends it\n");
    fixture::outcome o = replay({"--keys", "keys.txt", "--trace", "t.csv"});
    EXPECT_EQ(o.status, 0);
    std::string t = fixture::readfile("t.csv");
    EXPECT_EQ(t.substr(0, t.find('\n')), "frame,ballx,bally,ballmomx,ballmomy,cameray,flash");
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 8) << "the header and passes 1-7";
    EXPECT_EQ(t.compare(t.rfind('\n', t.size() - 2) + 1, 2, "7,"), 0);
}

// Recordings as the game writes them: notes can name long paths (a comment
// is one line however long, and its text is never read as keys), and
// without --frames a recording plays to its end, its Escape.
TEST(Replay, RecordingsPlayToTheirEscape)
{
    struct Case {
        const char* name;
        std::string keys;
        long passes;
    };
    const Case cases[] = {
        {"a long comment", "# screenshot /" + std::string(600, 'x') + " 3 32.png: frame 5\n7 27\n", 7},
        {"past the 600 passes of a plain run", "5 32\n700 27\n", 700},
    };
    fixture::tablefolder folder(table());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        writetext("rec.txt", k.keys);
        fixture::outcome o = replay({"--keys", "rec.txt", "--trace", "t.csv"});
        EXPECT_EQ(o.status, 0);
        std::string t = fixture::readfile("t.csv");
        EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), k.passes + 1) << "the header and each pass";
    }
}

TEST(Replay, CommandLine)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* out;  // standard output, when checked
    };
    const Case cases[] = {
        {"help", {"--help"}, 0, nullptr},
        {"unknown argument", {"--fast"}, 2, ""},
        {"value missing", {"--frames"}, 2, ""},
        {"frames not a number", {"--frames", "ten"}, 2, ""},
        {"frames 0", {"--frames", "0"}, 2, ""},
        {"frames no game reaches", {"--frames", "2147483648"}, 2, ""},
        {"shot no game reaches", {"--shot", "2147483648:x.png"}, 2, ""},
        {"keys file missing", {"--keys", "nowhere.txt"}, 2, ""},
        {"keys line malformed", {"--keys", "bad.txt"}, 2, ""},
        {"key code too large", {"--keys", "big.txt"}, 2, ""},
        {"keys going backwards", {"--keys", "back.txt"}, 2, ""},
        {"keys from a device", {"--keys", "/dev/zero"}, 2, ""},
        {"keys from a folder", {"--keys", "."}, 2, ""},
        {"shot without a frame", {"--shot", "x.png"}, 2, ""},
        {"shot at frame 0", {"--shot", "0:x.png"}, 2, ""},
        {"shot never reached", {"--frames", "5", "--shot", "6:x.png"}, 1, ""},
        {"a short run", {"--frames", "3"}, 0, ""},
    };
    fixture::tablefolder folder(table());
    writetext("bad.txt", "10\n");
    writetext("big.txt", "1 256\n");
    writetext("back.txt", "9 32\n8 32\n");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fixture::outcome o = replay(k.args);
        EXPECT_EQ(o.status, k.status);
        if (k.out)
            EXPECT_EQ(o.out, k.out);
        else
            EXPECT_NE(o.out.find("usage: kelto-replay"), std::string::npos);
    }
}

// A refused or failed run leaves every file it names as it was, and no
// temporary file beside them.
TEST(Replay, RefusedOrFailedRunKeepsFiles)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"frames not a number", {"--trace", "mine.csv", "--shot", "2:mine.png", "--frames", "banana"}, 2},
        {"keys file missing", {"--trace", "mine.csv", "--shot", "2:mine.png", "--keys", "nowhere.txt"}, 2},
        {"trace given twice", {"--trace", "mine.csv", "--shot", "2:mine.png", "--trace", "other.csv"}, 2},
        {"unknown argument last", {"--trace", "mine.csv", "--shot", "2:mine.png", "--fast"}, 2},
        {"shot never reached",
         {"--frames", "5", "--trace", "mine.csv", "--shot", "2:mine.png", "--shot", "6:x.png"},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fixture::tablefolder folder(table());
        writetext("mine.csv", "keep\n");
        writetext("mine.png", "keep");
        fixture::outcome o = replay(k.args);
        EXPECT_EQ(o.status, k.status);
        EXPECT_EQ(fixture::readfile("mine.csv"), "keep\n");
        EXPECT_EQ(fixture::readfile("mine.png"), "keep");
        EXPECT_EQ(fixture::listdir("."), (std::vector<std::string>{"kelto.dat", "mine.csv", "mine.png"}));
    }
    // A table that does not load ends the run from inside the game.
    fixture::tablefolder folder({});
    writetext("mine.csv", "keep\n");
    EXPECT_EQ(replay({"--trace", "mine.csv"}).status, 255);
    EXPECT_EQ(fixture::readfile("mine.csv"), "keep\n");
    EXPECT_EQ(fixture::listdir("."), (std::vector<std::string>{"kelto.dat", "mine.csv"}));
}

// Without --table the replay plays the table the game would play, from any
// folder, and names every place it tried when there is none; a recording
// made on another table plays, with the game's warning.
TEST(Replay, FindsTheTableAsTheGameDoes)
{
    const std::string home = fixture::scratchdir();
    ASSERT_EQ(mkdir((home + "/data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((home + "/data/kelto").c_str(), 0755), 0);
    ASSERT_TRUE(fixture::writefile(home + "/data/kelto/kelto.dat", table()));
    const std::string empty = fixture::scratchdir();
    auto run = [&](const std::string& datahome, const std::vector<std::string>& args) {
        return fixture::inchild([&] {
            setenv("XDG_DATA_HOME", datahome.c_str(), 1);
            setenv("XDG_DATA_DIRS", (home + "/none").c_str(), 1);
            if (chdir(empty.c_str()) != 0)
                _exit(126);
            fixture::exectool(kTool, args);
        });
    };
    fixture::outcome found = run(home + "/data", {"--frames", "3"});
    EXPECT_EQ(found.status, 0) << found.err;
    fixture::outcome none = run(home + "/nothing", {"--frames", "3"});
    EXPECT_EQ(none.status, 255);
    EXPECT_EQ(none.out, "Error opening palette file.\n");
    EXPECT_NE(none.err.find("kelto-replay: no table opens; tried:\nkelto.dat\n" + home + "/nothing/kelto/kelto.dat\n"),
              std::string::npos)
        << none.err;

    writetext(empty + "/other.txt", "# table elsewhere.dat, 10 bytes, CRC-32 00000000\n2 115\n");
    fixture::outcome other = run(home + "/data", {"--keys", "other.txt", "--frames", "3"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.err.find("kelto-replay: other.txt was recorded on another table (CRC-32 00000000"),
              std::string::npos)
        << other.err;
}

TEST(Replay, LoadingFailsAsInTheGame)
{
    struct Case {
        const char* name;
        fixture::bytes dat;
        const char* start;  // of the standard output
    };
    std::vector<fixture::member> noball = fixture::tablemembers();
    noball.pop_back();
    const Case cases[] = {
        {"empty archive", {}, "Error opening palette file.\n"},
        {"no ball member", fixture::archive(noball), "Available Memmory "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fixture::tablefolder folder(k.dat);
        fixture::outcome o = replay({"--frames", "3"});
        EXPECT_EQ(o.status, 255);
        EXPECT_EQ(o.out.compare(0, std::string(k.start).size(), k.start), 0) << o.out;
    }
}

// Only a regular file is a table: one that would make the open wait (a
// named pipe with no writer) or that is no file at all is refused with the
// message of a missing table, at once.
TEST(Replay, TableThatIsNoRegularFile)
{
    struct Case {
        const char* name;
        bool (*make)();  // makes ./kelto.dat
    };
    const Case cases[] = {
        {"named pipe", [] { return mkfifo("kelto.dat", 0644) == 0; }},
        {"link to a named pipe", [] { return mkfifo("pipe", 0644) == 0 && symlink("pipe", "kelto.dat") == 0; }},
        {"folder", [] { return mkdir("kelto.dat", 0755) == 0; }},
        {"folder holding a table",
         [] {
             return mkdir("kelto.dat", 0755) == 0 &&
                    fixture::writefile("kelto.dat/kelto.dat", fixture::archive(fixture::tablemembers()));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string dir = fixture::scratchdir();
        fixture::outcome o = fixture::inchild([&] {
            if (chdir(dir.c_str()) != 0 || !k.make())
                _exit(126);
            fixture::killafter(60);  // a start-up that waits is ended by the watchdog, late enough for a loaded machine
            fixture::exectool(kTool, {"--frames", "3"});
        });
        EXPECT_EQ(o.status, 255);
        EXPECT_EQ(o.out, "Error opening palette file.\n");
    }
}

}  // namespace
