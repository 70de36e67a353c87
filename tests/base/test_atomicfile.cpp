// Replacing a file whole: a link keeps pointing where it did, whether the
// file it names is there yet or not.
#include "base/atomicfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "harness/fixture.h"

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool replace(const std::string& path, const std::string& text)
{
    atomic_temp temp;
    FILE* fp = atomic_open(path.c_str(), &temp);
    return fp && atomic_close(fp, &temp, path.c_str(), std::fwrite(text.data(), 1, text.size(), fp) == text.size());
}

TEST(AtomicFile, ALinkIsWrittenThrough)
{
    struct Case {
        const char* name;
        const char* link;    // what the link holds, relative to the folder
        const char* target;  // the file written, relative to the folder
        const char* old;     // its contents before, null when it is not there
    };
    const Case cases[] = {
        {"to a file", "real.cfg", "real.cfg", "old\n"},
        {"to a file not made yet", "real.cfg", "real.cfg", nullptr},
        {"into another folder", "sub/real.cfg", "sub/real.cfg", nullptr},
        {"through another link", "hop", "real.cfg", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = fixture::scratchdir();
        mkdir((dir + "/sub").c_str(), 0755);
        ASSERT_EQ(symlink("real.cfg", (dir + "/hop").c_str()), 0);
        if (c.old)
            std::ofstream(dir + "/" + c.target) << c.old;
        const std::string path = dir + "/kelto.cfg";
        ASSERT_EQ(symlink(c.link, path.c_str()), 0);
        EXPECT_TRUE(replace(path, "new\n"));
        EXPECT_EQ(slurp(dir + "/" + c.target), "new\n");
        char held[64] = {};
        EXPECT_EQ(readlink(path.c_str(), held, sizeof held - 1), (ssize_t)std::strlen(c.link));
        EXPECT_STREQ(held, c.link);
        EXPECT_EQ(write_target(path.c_str()), dir + "/" + c.target);
    }
}

TEST(AtomicFile, APlainFileIsReplaced)
{
    const std::string path = fixture::scratchdir() + "/file";
    std::ofstream(path) << "old";
    EXPECT_EQ(write_target(path.c_str()), path);
    EXPECT_TRUE(replace(path, "new"));
    EXPECT_EQ(slurp(path), "new");
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
