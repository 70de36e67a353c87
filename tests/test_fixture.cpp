// The test helpers themselves: a child, however it ends, leaves the scratch
// folders of the program that started it alone and has its output caught.
#include "harness/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(Fixture, ChildLeavesTheParentsScratchFolders)
{
    struct Case {
        const char* name;
        void (*body)();
        int status;
        const char* out;
    };
    // The texts have no newline, so they may still sit in the stdio buffer when the body ends;
    // both returning and exit must get them out. A child killed by a signal is reported as 1000
    // plus the signal's number, which no exit status can equal.
    const Case cases[] = {
        {"returns", [] { std::printf("returned"); }, 0, "returned"},
        {"ends through exit",
         [] {
             std::printf("fatal");
             std::exit(255);
         },
         255, "fatal"},
        {"makes a scratch folder of its own", [] { std::printf("%d", fixture::exists(fixture::scratchdir())); }, 0,
         "1"},
        {"is killed", [] { std::abort(); }, 1000 + SIGABRT, ""},
    };
    std::string dir = fixture::scratchdir();
    // This file is the witness: it is gone if a child's clean-up also removes its parent's
    // folders, and a child that leaves something here shows up in the listing.
    ASSERT_TRUE(fixture::writefile(dir + "/mine", {1, 2, 3}));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fixture::outcome o = fixture::inchild(k.body);
        EXPECT_EQ(o.status, k.status);
        EXPECT_EQ(o.out, k.out);
        EXPECT_EQ(fixture::listdir(dir), std::vector<std::string>{"mine"});
    }
}

TEST(Fixture, ToolRunsInItsFolderWithItsOutputCaught)
{
    std::string dir = fixture::scratchdir();
    fixture::outcome o = fixture::runtool("/bin/sh", {"-c", "pwd; echo oops >&2; exit 7"}, dir);
    EXPECT_EQ(o.status, 7);
    EXPECT_EQ(o.out, dir + "\n");
    EXPECT_EQ(o.err, "oops\n");
    // A tool that cannot be started gives 127, the shell's own status for a command not found.
    EXPECT_EQ(fixture::runtool("/nonexistent/tool", {}).status, 127);
}

}  // namespace
