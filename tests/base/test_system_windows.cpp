// The Windows twin's paths and folders: a drive letter or a share is a root
// and never split, the settings under the roaming application data.
#include "base/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/folders.h"
#include "game/tablesearch.h"

namespace {

// Checks Windows paths by their root length, and the folders and search path built from variables.
// The folder tests point the shared given at a list of variables and pass lookup, which walks that
// list; given must be set first, and the list must live until the call returns.
TEST(SystemWindows, ADriveOrAShareIsARoot)
{
    struct Case {
        const char* path;
        size_t root;
    };
    // The slash after a drive or share belongs to the root: "C:\\Games" gives 3, and the share
    // with a folder after it gives 2+3+1+5+1 = 12, against 11 when nothing follows. "C:games"
    // depends on the drive's current folder and "\\Games" on the current drive, so neither has a
    // root.
    const Case cases[] = {{"C:\\Games", 3}, {"c:/games", 3}, {"C:games", 0}, {"\\\\srv\\share\\t", 12},
                          {"\\Games", 0},   {"Games", 0},    {"", 0},        {"//srv/share", 11}};
    for (const Case& c : cases) {
        EXPECT_EQ(sys_root_length(c.path), c.root) << c.path;
        EXPECT_EQ(sys_absolute(c.path), c.root > 0) << c.path;
    }
}

// A null name ends a list of these.
struct Env {
    const char* name;
    const char* value;
};
const Env* given = nullptr;
const char* lookup(const char* name)
{
    for (const Env* e = given; e && e->name; e++)
        if (std::strcmp(e->name, name) == 0)
            return e->value;
    return nullptr;
}

TEST(SystemWindows, TheEnvironmentIsReadInUtf8)
{
    // a user's name the ANSI code page cannot hold
    ASSERT_EQ(_wputenv(L"KELTO_TEST_HOME=C:\\Users\\J\u00fcrgen\u2605"), 0);
    const char* value = process_env("KELTO_TEST_HOME");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "C:\\Users\\J\xc3\xbcrgen\xe2\x98\x85");
    EXPECT_EQ(process_env("KELTO_TEST_UNSET"), nullptr);
}

TEST(SystemWindows, TheSettingsGoUnderTheRoamingData)
{
    struct Case {
        const char* name;
        Env env[3];
        const char* config;
    };
    // The result has forward slashes whatever the variable held, and the profile's trailing
    // backslash does not double the slash. A relative APPDATA is passed over for the profile.
    const Case cases[] = {
        {"APPDATA", {{"APPDATA", "C:\\Users\\p\\AppData\\Roaming"}, {nullptr, nullptr}}, "C:/Users/p/AppData/Roaming"},
        {"only the profile", {{"USERPROFILE", "D:\\p\\"}, {nullptr, nullptr}}, "D:/p/AppData/Roaming"},
        {"a relative APPDATA",
         {{"APPDATA", "Roaming"}, {"USERPROFILE", "C:\\p"}, {nullptr, nullptr}},
         "C:/p/AppData/Roaming"},
        {"nothing", {{nullptr, nullptr}}, ""},
    };
    for (const Case& c : cases) {
        given = c.env;
        EXPECT_EQ(config_home(lookup), c.config) << c.name;
    }
}

TEST(SystemWindows, TheTableIsLookedForHereInTheLocalDataAndBesideTheProgram)
{
    const Env env[] = {{"LOCALAPPDATA", "C:\\Users\\p\\AppData\\Local"}, {nullptr, nullptr}};
    given = env;
    // The order matters, as the comparison is of whole lists. The program's folder comes out with
    // its ".." folded away.
    const std::vector<std::string> want = {"kelto.dat", "C:/Users/p/AppData/Local/Kelto/kelto.dat",
                                           "C:/Games/Kelto/kelto.dat"};
    EXPECT_EQ(tablesearchpath(lookup, "C:/Games/Kelto/../Kelto"), want);
}

}  // namespace
