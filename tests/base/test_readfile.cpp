// Reading files: only a plain file is opened, anything else refused at once.
#include "base/readfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "harness/fixture.h"
#include "harness/notplain.h"

namespace {

// Runs open_plain and read_whole over the kinds of path in notplain::kKinds, then over a real
// file, and last checks the words read_failure gives for an errno. Each kind carries the errno
// that both readers must leave behind.
TEST(ReadFile, OnlyAPlainFileIsOpened)
{
    for (const notplain::kind& k : notplain::kKinds) {
        SCOPED_TRACE(k.name);
        const std::string path = fixture::scratchdir() + "/file";
        ASSERT_TRUE(k.make(path));
        // Cleared so that an errno left by making the path cannot pass for the one open_plain
        // sets.
        errno = 0;
        EXPECT_EQ(open_plain(path.c_str()), nullptr);
        EXPECT_EQ(errno, k.err);
        // Filled beforehand to prove that a refused read empties the caller's buffer.
        std::string text = "left over";
        EXPECT_EQ(read_whole(path.c_str(), 100, &text), k.err == ENOENT ? whole_missing : whole_notplain);
        EXPECT_EQ(text, "");
        EXPECT_EQ(errno, k.err);
    }
}

TEST(ReadFile, APlainFileIsReadWholeOrRefusedAsTooLarge)
{
    const std::string path = fixture::scratchdir() + "/file";
    std::ofstream(path) << "scale = 2\n";
    FILE* fp = open_plain(path.c_str());
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(std::fgetc(fp), 's');
    std::fclose(fp);
    std::vector<unsigned char> bytes;
    // The text is 10 bytes long, so a limit of 10 still fits and 9 is one too few.
    EXPECT_EQ(read_whole(path.c_str(), 10, &bytes), whole_ok);
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_EQ(read_whole(path.c_str(), 9, &bytes), whole_toolarge);
}

TEST(ReadFile, FailuresInWords)
{
    EXPECT_STREQ(read_failure(EISDIR), "a folder, not a file");
    EXPECT_STREQ(read_failure(EINVAL), "not a plain file (a pipe, a device or a socket)");
    EXPECT_STREQ(read_failure(ENOENT), std::strerror(ENOENT));
}

}  // namespace
