#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "data/wad.h"
#include "data/wadpack.h"
#include "data/wadread.h"
#include "harness/fixture.h"

namespace {

using fixture::bytes;

struct Entry {
    const char* name;  // copied into the 16 name bytes as they stand
    size_t namelen;    // 16 for a name with no zero byte
    long offset;
};

// Header, directory, then whatever data the caller appends; files is taken
// from the entries unless given.
bytes archive(const std::vector<Entry>& entries, int files = -1)
{
    bytes b;
    fixture::put16(b, 0x1234);
    fixture::put16(b, files < 0 ? (int)entries.size() : files);
    for (const Entry& e : entries) {
        unsigned char name[16] = {};
        memcpy(name, e.name, e.namelen);
        b.insert(b.end(), name, name + 16);
        fixture::put32(b, e.offset);
    }
    return b;
}

// Directory of eight entries (164 bytes), each member one tagged byte.
const std::vector<Entry> kEntries = {
    {"POBJ0.PCX", 9, 164}, {"PBOARD0.PCX", 11, 165},      {"lower.pcx", 9, 166},       {"DUP", 3, 167},
    {"DUP", 3, 168},       {"ABCDEFGHIJKLMNOP", 16, 169}, {"BALL.PBM\0junk", 13, 170}, {"NEG", 3, -4},
};

class WadLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fixture::scratchdir();
        path = dir + "/kelto.dat";
        bytes b = archive(kEntries);
        for (int i = 0; i < 7; ++i)
            b.push_back((unsigned char)('a' + i));
        fixture::writefile(path, b);
    }
    std::string dir, path;
};

TEST_F(WadLookup, FindsByUpperCaseNameAndPositionsAtFirstByte)
{
    struct Case {
        const char* request;
        int first;  // first byte read, or -1 for a null result
    } cases[] = {
        {"pobj0.pcx", 'a'},
        {"PoBj0.PcX", 'a'},
        {"POBJ0.PCX", 'a'},
        {"pboard0.pcx", 'b'},
        {"POBJ0", -1},
        {"PBOARD0", -1},
        {"lower.pcx", -1},
        {"LOWER.PCX", -1},
        {"dup", 'd'},
        {"ball.pbm", 'g'},
        {"NEG", -1},
        {"missing", -1},
        {"", -1},
        {"ABCDEFGHIJKLMNO", -1},
        {"ABCDEFGHIJKLMNOP", -1},
        {"abcdefghijklmnopqrstuvwxyz", -1},
    };
    for (const Case& c : cases) {
        std::string before = c.request;
        int fds = fixture::openfds();
        FILE* fp = wopen(path.c_str(), c.request);
        EXPECT_EQ(before, c.request) << "request changed";
        if (c.first < 0) {
            EXPECT_EQ(fp, nullptr) << c.request;
            EXPECT_EQ(fixture::openfds(), fds) << c.request << ": stream left open";
        } else {
            ASSERT_NE(fp, nullptr) << c.request;
            EXPECT_EQ(getc(fp), c.first) << c.request;
            fclose(fp);
        }
    }
}

TEST_F(WadLookup, ReadsRunOnPastTheMembersEnd)
{
    FILE* fp = wopen(path.c_str(), "pboard0.pcx");
    ASSERT_NE(fp, nullptr);
    char got[4] = {};
    EXPECT_EQ(fread(got, 1, 3, fp), 3u);
    EXPECT_STREQ(got, "bcd");
    fclose(fp);
}

TEST_F(WadLookup, OpensAReadOnlyArchive)
{
    chmod(path.c_str(), 0444);
    FILE* fp = wopen(path.c_str(), "POBJ0.PCX");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(getc(fp), 'a');
    fclose(fp);
}

TEST_F(WadLookup, OffsetPastTheEndGivesAStreamThatReadsNothing)
{
    fixture::writefile(path, archive({{"FAR", 3, 5000}}));
    FILE* fp = wopen(path.c_str(), "far");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(getc(fp), EOF);
    fclose(fp);
}

// Three members out of directory order, and one beginning past the end.
std::string threemembers()
{
    std::string path = fixture::scratchdir() + "/kelto.dat";
    bytes b = archive({{"LAST", 4, 96}, {"FIRST", 5, 84}, {"MIDDLE", 6, 90}, {"FAR", 3, 500}});
    for (const char* part : {"first-", "middle", "last"})
        b.insert(b.end(), part, part + strlen(part));
    fixture::writefile(path, b);
    return path;
}

// A member runs to the nearest offset above its own, wherever that entry
// stands in the directory, or to the end of the file.
TEST(WadRead, ReadsAMemberUpToTheNextOneOrTheEnd)
{
    const std::string path = threemembers();
    struct Case {
        const char* member;
        size_t max;
        wread_result result;
        const char* bytes;
    } cases[] = {
        {"first", 100, wread_ok, "first-"}, {"middle", 100, wread_ok, "middle"}, {"last", 100, wread_ok, "last"},
        {"last", 4, wread_ok, "last"},      {"last", 3, wread_toolarge, ""},     {"missing", 100, wread_missing, ""},
        {"far", 100, wread_failed, ""},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> got = {'x'};
        int fds = fixture::openfds();
        EXPECT_EQ(wread(path.c_str(), c.member, c.max, &got), c.result) << c.member << " " << c.max;
        EXPECT_EQ(std::string(got.begin(), got.end()), c.bytes) << c.member << " " << c.max;
        EXPECT_EQ(fixture::openfds(), fds) << c.member << ": stream left open";
    }
}

// The same ends as wread reads to, without reading: a member beginning past
// the archive's end ends before it begins.
TEST(WadRead, ExtentIsWhereAMemberBeginsAndEnds)
{
    const std::string path = threemembers();
    struct Case {
        const char* member;
        bool found;
        long start, end;
    } cases[] = {
        {"first", true, 84, 90}, {"middle", true, 90, 96},   {"last", true, 96, 100},
        {"far", true, 500, 100}, {"missing", false, -1, -1},
    };
    for (const Case& c : cases) {
        long start = -1, end = -1;
        int fds = fixture::openfds();
        EXPECT_EQ(wextent(path.c_str(), c.member, &start, &end), c.found) << c.member;
        EXPECT_EQ(start, c.start) << c.member;
        EXPECT_EQ(end, c.end) << c.member;
        EXPECT_EQ(fixture::openfds(), fds) << c.member << ": stream left open";
    }
    long start = -1, end = -1;
    EXPECT_FALSE(wextent((path + ".none").c_str(), "first", &start, &end));
}

TEST(WadBroken, GiveNullWithNothingOpenAndNothingPrinted)
{
    std::string dir = fixture::scratchdir();
    bytes three = archive({});
    three.resize(3);
    bytes negative = archive({{"A", 1, 24}}, -1);
    negative[2] = 0xFF;
    negative[3] = 0xFF;
    struct Case {
        const char* what;
        bool create;
        bytes contents;
    } cases[] = {
        {"count of 0", true, archive({{"A", 1, 24}}, 0)},
        {"negative count", true, negative},
        {"too few entries", true, archive({{"A", 1, 44}}, 2)},
        {"3-byte archive", true, three},
        {"empty file", true, {}},
        {"missing archive", false, {}},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/broken.dat";
        unlink(path.c_str());
        if (c.create)
            fixture::writefile(path, c.contents);
        int fds = fixture::openfds();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        FILE* fp = wopen(path.c_str(), "a");
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fp, nullptr) << c.what;
        if (fp)
            fclose(fp);
        EXPECT_EQ(fixture::openfds(), fds) << c.what << ": stream left open";
        EXPECT_EQ(out + err, "") << c.what;
    }
}

TEST(WadPack, WritesHeaderDirectoryAndMembersInOrder)
{
    std::string path = fixture::scratchdir() + "/three.dat";
    std::vector<wad_member> m = {{"dirva.pal", {1, 2, 3}}, {"Ball.pbm", {}}, {"X", {9}}};
    std::string why;
    ASSERT_EQ(wad_pack(path.c_str(), m, &why), 1) << why;
    bytes want = archive({{"DIRVA.PAL", 9, 64}, {"BALL.PBM", 8, 67}, {"X", 1, 67}});
    want[0] = want[1] = 0;  // the packer writes id 0
    want.insert(want.end(), {1, 2, 3, 9});
    EXPECT_EQ(fixture::readbytes(path), want);
    FILE* fp = wopen(path.c_str(), "x");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(getc(fp), 9);
    fclose(fp);
}

TEST(WadPack, RefusesBadNamesAndLeavesTheOldFile)
{
    struct Case {
        const char* what;
        std::vector<wad_member> members;
        const char* reason;  // part of the message
    } cases[] = {
        {"16 characters", {{"ABCDEFGHIJKL.PCX", {1}}}, "longer than 15"},
        {"duplicate in another case", {{"a.pcx", {1}}, {"A.PCX", {2}}}, "twice"},
        {"empty name", {{"", {1}}}, "not a valid name"},
        {"no members", {}, "no members"},
    };
    std::string dir = fixture::scratchdir();
    std::string path = dir + "/old.dat";
    for (const Case& c : cases) {
        fixture::writefile(path, {'o', 'l', 'd'});
        std::string why;
        EXPECT_EQ(wad_pack(path.c_str(), c.members, &why), 0) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(fixture::readbytes(path), bytes({'o', 'l', 'd'})) << c.what;
        EXPECT_EQ(fixture::listdir(dir).size(), 1u) << c.what << ": temporary file left";
    }
    // A replaced file keeps its permissions.
    chmod(path.c_str(), 0604);
    std::vector<wad_member> fifteen = {{"ABCDEFGHIJK.PCX", {1}}};
    EXPECT_EQ(wad_pack(path.c_str(), fifteen, nullptr), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(WadPack, FailedWriteLeavesTheOldFileIntact)
{
    std::string dir = fixture::scratchdir();
    std::string path = dir + "/kelto.dat";
    bytes old(3000);
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = (unsigned char)(i * 7);
    fixture::writefile(path, old);
    std::vector<wad_member> m = {{"BIG", bytes(100000, 5)}};
    int result = fixture::withfilesizelimit(1000, [&] { return wad_pack(path.c_str(), m, nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fixture::readbytes(path), old);
    EXPECT_EQ(fixture::listdir(dir), std::vector<std::string>{"kelto.dat"});
}

}  // namespace
