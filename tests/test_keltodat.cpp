/*
 * Runs the built keltodat program through the shell and judges it by its exit status, its two
 * output streams and the files it leaves. The fixture fills a new scratch folder for each test
 * with a small picture, a palette and a note, and the tests pack these or files of their own into
 * archives and run the other commands on them. Pictures are drawn with x_put_pix and saved with
 * save_pcx, so the mode has to be set before drawing. Status 1 stands for a failed command and 2
 * for a wrong command line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/readfile.h"

#include "data/pcx.h"
#include "platform/modex.h"
#include "harness/fixture.h"
#include "harness/notplain.h"

namespace {

using fixture::bytes;

const std::string kTool = KELTO_BINARY_DIR "/tools/keltodat";

struct Result {
    int status;
    std::string out, err;
};

std::string text(const std::string& path)
{
    bytes b = fixture::readbytes(path);
    return std::string(b.begin(), b.end());
}

// Runs the tool in dir with the arguments as one shell line.
Result keltodat(const std::string& dir, const std::string& args)
{
    // The arguments are left unquoted so that the shell splits them; a file name with a space
    // would need its own quotes. The folder stands in single quotes and must not contain one.
    std::string cmd = "cd '" + dir + "' && '" + kTool + "' " + args + " >stdout.txt 2>stderr.txt";
    int status = system(cmd.c_str());
    // The status is -1 when the shell itself did not exit normally, which matches no status a test
    // expects. Both streams are read here, before their files are removed.
    Result r = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text(dir + "/stdout.txt"), text(dir + "/stderr.txt")};
    unlink((dir + "/stdout.txt").c_str());
    unlink((dir + "/stderr.txt").c_str());
    return r;
}

// Counts newlines, so a message without its final newline counts as 0 lines and fails a test for
// exactly one.
int lines(const std::string& s)
{
    int n = 0;
    for (char ch : s)
        n += ch == '\n';
    return n;
}

class Keltodat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so a tool that was not built
        // gives one clear message.
        ASSERT_TRUE(fixture::exists(kTool)) << kTool << " is not built";
        dir = fixture::scratchdir();
        x_set_mode(1, 320);
        // A 5 x 3 picture saved with a palette of our own: decode must give
        // back the very same file.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                x_put_pix(x, y, 0, (x * 50 + y * 7) % 256);
        // Runs from 63 down to 0 again and again, which stays in the six bits of a palette
        // component and cannot be mistaken for the grey ramp that decode makes up.
        for (int i = 0; i < 768; ++i)
            palette[i] = (unsigned char)(63 - i % 64);
        ASSERT_EQ(save_pcx((dir + "/pic.pcx").c_str(), 0, 0, 5, 3, 0, palette), 1);
        // The same 768 values that went into pic.pcx. This is what lets decode, which takes its
        // colours from the archive, give back an identical file.
        fixture::writefile(dir + "/dirva.pal", bytes(palette, palette + 768));
        fixture::writefile(dir + "/note.txt", {'h', 'i'});
    }
    std::string dir;
    unsigned char palette[768];
};

TEST_F(Keltodat, PackListAndExtract)
{
    Result r = keltodat(dir, "pack kelto.dat pic.pcx ./dirva.pal note.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    long pic = (long)fixture::readbytes(dir + "/pic.pcx").size();
    r = keltodat(dir, "list kelto.dat");
    EXPECT_EQ(r.status, 0);
    // The first member starts at 64: a 4-byte header and three directory entries of 20 bytes. Each
    // later offset adds the size of the member before it. The names come back in capitals and
    // without the "./" they were packed with, yet extract finds them in small letters.
    EXPECT_EQ(r.out, "PIC.PCX\t64\nDIRVA.PAL\t" + std::to_string(64 + pic) + "\nNOTE.TXT\t" +
                         std::to_string(64 + pic + 768) + "\n");
    for (const char* name : {"pic.pcx", "dirva.pal", "note.txt"}) {
        r = keltodat(dir, std::string("extract kelto.dat ") + name + " out.bin");
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(fixture::readbytes(dir + "/out.bin"), fixture::readbytes(dir + "/" + name)) << name;
    }
}

TEST_F(Keltodat, DecodeAndTopbm)
{
    ASSERT_EQ(keltodat(dir, "pack kelto.dat pic.pcx dirva.pal").status, 0);
    Result r = keltodat(dir, "decode kelto.dat PIC.PCX again.pcx");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fixture::readbytes(dir + "/again.pcx"), fixture::readbytes(dir + "/pic.pcx"));

    // Without a palette member the picture gets a grey ramp.
    ASSERT_EQ(keltodat(dir, "pack nopal.dat pic.pcx").status, 0);
    ASSERT_EQ(keltodat(dir, "decode nopal.dat pic.pcx grey.pcx").status, 0);
    bytes grey = fixture::readbytes(dir + "/grey.pcx");
    ASSERT_EQ(grey.size(), fixture::readbytes(dir + "/pic.pcx").size());
    // The palette is the last 768 bytes of a 256-colour PCX file, three for each entry. Entry 255
    // is at 765 to 767, and its 252 is 63 x 4, the largest six-bit value scaled up.
    const unsigned char* ramp = grey.data() + grey.size() - 768;
    EXPECT_EQ(bytes(ramp, ramp + 3), bytes({0, 0, 0}));
    EXPECT_EQ(bytes(ramp + 765, ramp + 768), bytes({252, 252, 252}));

    x_set_mode(1, 320);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            x_put_pix(x, y, 0, 10 * y + x);
    ASSERT_EQ(save_pcx((dir + "/eight.pcx").c_str(), 0, 0, 8, 2, 0, palette), 1);
    ASSERT_EQ(keltodat(dir, "pack eight.dat eight.pcx").status, 0);
    r = keltodat(dir, "topbm eight.dat eight.pcx eight.pbm");
    ASSERT_EQ(r.status, 0) << r.err;
    // Width in bytes of one plane (8 / 4 = 2), height 2, then the four planes in turn. Plane 0
    // holds columns 0 and 4 of both rows, 0, 4, 10, 14; plane 1 holds columns 1 and 5, and so on.
    // Hence the width has to be a multiple of 4, and 5 x 3 is refused below.
    EXPECT_EQ(fixture::readbytes(dir + "/eight.pbm"),
              bytes({2, 2, 0, 4, 10, 14, 1, 5, 11, 15, 2, 6, 12, 16, 3, 7, 13, 17}));
}

// Each failure: status 1, one line on standard error naming the file, and
// no output file left behind.
TEST_F(Keltodat, FailuresNameTheFile)
{
    ASSERT_EQ(keltodat(dir, "pack kelto.dat pic.pcx dirva.pal").status, 0);
    x_set_mode(1, 320);
    // One column more than the 320 of the mode; decode refuses it, and the tall one after it, by
    // size, though both can be packed.
    ASSERT_EQ(save_pcx((dir + "/wide.pcx").c_str(), 0, 0, 321, 1, 0, palette), 1);
    ASSERT_EQ(save_pcx((dir + "/tall.pcx").c_str(), 0, 0, 1, 820, 0, palette), 1);
    // Sixteen letters, too long for a directory entry.
    fixture::writefile(dir + "/ABCDEFGHIJKLMNOP", {1});
    mkdir((dir + "/sub").c_str(), 0755);
    // Members are stored by bare name in capitals, so this one collides with pic.pcx.
    fixture::writefile(dir + "/sub/PIC.PCX", {1});
    ASSERT_EQ(keltodat(dir, "pack big.dat wide.pcx tall.pcx").status, 0);
    // Three bytes, less than the 4-byte header of an archive.
    fixture::writefile(dir + "/broken.dat", {1, 0, 5});
    struct Case {
        const char* args;
        const char* names;  // in the message
        const char* out;    // must not exist afterwards
    } cases[] = {
        {"list broken.dat", "broken.dat", ""},
        {"list missing.dat", "missing.dat", ""},
        {"extract kelto.dat nope.pcx out.bin", "kelto.dat", "out.bin"},
        {"extract broken.dat pic.pcx out.bin", "broken.dat", "out.bin"},
        {"pack new.dat ABCDEFGHIJKLMNOP", "new.dat", "new.dat"},
        {"pack new.dat pic.pcx sub/PIC.PCX", "new.dat", "new.dat"},
        {"pack new.dat pic.pcx absent.pcx", "absent.pcx", "new.dat"},
        {"decode kelto.dat nope.pcx out.pcx", "kelto.dat", "out.pcx"},
        {"decode kelto.dat pic.pcx out.pcx nope.pal", "nope.pal", "out.pcx"},
        {"decode big.dat wide.pcx out.pcx", "321 x 1", "out.pcx"},
        {"decode big.dat tall.pcx out.pcx", "1 x 820", "out.pcx"},
        {"decode kelto.dat dirva.pal out.pcx", "kelto.dat", "out.pcx"},
        {"topbm kelto.dat pic.pcx out.pbm", "5 x 3", "out.pbm"},
        {"topbm kelto.dat nope.pcx out.pbm", "kelto.dat", "out.pbm"},
        {"decode kelto.dat pic.pcx /nonexistent/out.pcx", "/nonexistent/out.pcx", ""},
    };
    for (const Case& c : cases) {
        Result r = keltodat(dir, c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_EQ(lines(r.err), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
        // An empty name marks a command with no output file to look for.
        if (*c.out) {
            EXPECT_FALSE(fixture::exists(dir + "/" + c.out)) << c.args;
        }
    }
}

// An archive or a file to pack that is no plain file is refused at once, in
// the words of a file that cannot be read; check says it the game's way.
TEST_F(Keltodat, WhatIsNoPlainFileIsRefusedAtOnce)
{
    for (const notplain::kind& k : notplain::kKinds) {
        SCOPED_TRACE(k.name);
        const std::string sub = fixture::scratchdir();
        ASSERT_TRUE(k.make(sub + "/x.dat"));
        // The expected words come from the same function for the error number of each kind, so
        // they need not be spelled out here.
        const std::string why = read_failure(k.err);
        for (const char* args : {"list x.dat", "extract x.dat pic.pcx out.bin", "pack out.dat x.dat"}) {
            Result r = keltodat(sub, args);
            EXPECT_EQ(r.status, 1) << args;
            EXPECT_EQ(r.err, "keltodat: x.dat: " + why + "\n") << args;
            // For pack the unreadable file is an input, so the message names x.dat and not the
            // archive that was to be written.
            EXPECT_FALSE(fixture::exists(sub + "/out.bin") || fixture::exists(sub + "/out.dat")) << args;
        }
        // check reports the fault as its result, on standard output, where the other commands
        // write to standard error.
        Result r = keltodat(sub, "check x.dat");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "x.dat: error: cannot be opened (" + why +
                             "): the game prints \"Error opening palette file.\" and stops\n");
    }
}

TEST_F(Keltodat, UsageAndHelp)
{
    for (const char* args : {"", "frobnicate", "list", "list a b", "extract a b", "pack out.dat", "decode a b",
                             "decode a b c d e", "topbm a b c d"}) {
        Result r = keltodat(dir, args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(lines(r.err), 1) << args << ": " << r.err;
    }
    // "topbm x y --help" has too few arguments for topbm, yet help must win over that error.
    for (const char* args :
         {"--help", "list --help", "extract --help", "pack --help", "decode --help", "topbm x y --help"}) {
        Result r = keltodat(dir, args);
        EXPECT_EQ(r.status, 0) << args;
        // Searching backwards from position 0 can match only at the very start, so this tests how
        // the output begins.
        EXPECT_EQ(r.out.rfind("usage: keltodat", 0), 0u) << args;
        EXPECT_EQ(r.err, "") << args;
    }
}

}  // namespace
