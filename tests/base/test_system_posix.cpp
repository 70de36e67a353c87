// The POSIX twin's paths: a root is one slash.
#include "base/system.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemPosix, ARootIsASlash)
{
    struct Case {
        const char* path;
        size_t root;
    };
    const Case cases[] = {{"/", 1}, {"/usr/share", 1}, {"usr", 0}, {"", 0}, {"C:/x", 0}, {"./x", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(sys_root_length(c.path), c.root) << c.path;
        EXPECT_EQ(sys_absolute(c.path), c.root > 0) << c.path;
    }
}

}  // namespace
