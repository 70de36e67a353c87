// The player's folders: one rule for every variable (a value that is not
// an absolute path counts as unset, HOME too), the pictures folder named by
// user-dirs.dirs.
#include "base/folders.h"
#include "harness/fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Checks the folder lookup through tables of cases. Rows of Named hand their text straight to
// userdirs_pictures, while rows of Rule are copied into the shared environment map, which lookup
// then reads for each folder function. That map is a global, so a test that uses lookup assigns it
// whole before the first call and no variable is left over from an earlier test. The tests that
// need real files or folders make them under a scratch folder.
struct Named {
    const char* name;
    const char* text;
    // Expected answer when the home is /home/p; empty when no line names a usable folder.
    const char* folder;
};

// Each line stands by itself. In Unclosed the closing quote comes only on the next line, so
// neither line counts. In BadLineKeepsEarlierGood the relative "bad" is passed over and "/good"
// stays, although a later good line would have won. A trailing slash is dropped: "/media/pics/"
// gives "/media/pics".
const Named kNamed[] = {
    {"HomeRelative", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
    {"Absolute", "XDG_PICTURES_DIR=\"/media/pics/\"", "/media/pics"},
    {"HomeItself", "XDG_PICTURES_DIR=\"$HOME\"\n", "/home/p"},
    {"AmongOthersWithComments",
     "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
     "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
     "/home/p/Bilder"},
    {"LastLineWins", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},
    {"EscapedQuote", "XDG_PICTURES_DIR=\"$HOME/say \\\"cheese\\\"\"\n", "/home/p/say \"cheese\""},
    {"CommentedOut", "#XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
    {"Relative", "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
    {"OtherVariableOfThatStart", "XDG_PICTURES_DIRS=\"$HOME/x\"\n", ""},
    {"Unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
    {"Unclosed", "XDG_PICTURES_DIR=\"$HOME/Pictures\n\"", ""},
    {"BadLineKeepsEarlierGood", "XDG_PICTURES_DIR=\"/good\"\nXDG_PICTURES_DIR=\"bad\"\n", "/good"},
    {"Empty", "", ""},
};

class UserDirs : public testing::TestWithParam<Named> {};

TEST_P(UserDirs, NamesThePicturesFolder)
{
    EXPECT_EQ(userdirs_pictures(GetParam().text, "/home/p"), GetParam().folder);
}

// Row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Folders, UserDirs, testing::ValuesIn(kNamed),
                         [](const testing::TestParamInfo<Named>& i) { return i.param.name; });

std::map<std::string, std::string> environment;

// The pointer leads into the map and is good only until environment is next assigned. A variable
// set to "" comes back as an empty string, not as null.
const char* lookup(const char* name)
{
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
}

TEST(Folders, PicturesFolderFromTheFileThenTheVariableThenHome)
{
    std::string home = fixture::scratchdir();
    environment = {{"HOME", home}, {"XDG_PICTURES_DIR", "/from/variable"}};
    // There is no .config folder yet, so the variable decides. Once the file is written below, it
    // wins over the same variable.
    EXPECT_EQ(pictures_folder(lookup), "/from/variable");
    mkdir((home + "/.config").c_str(), 0755);
    std::string line = "XDG_PICTURES_DIR=\"$HOME/P\"\n";
    ASSERT_TRUE(fixture::writefile(home + "/.config/user-dirs.dirs", fixture::bytes(line.begin(), line.end())));
    EXPECT_EQ(pictures_folder(lookup), home + "/P");
    // The config home now names a folder that was never made, so the file is not found, and with
    // the variable gone too only HOME is left to build on.
    environment = {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/elsewhere"}};
    EXPECT_EQ(pictures_folder(lookup), home + "/Pictures");
    environment = {};
    EXPECT_EQ(pictures_folder(lookup), "");
}

struct Rule {
    const char* name;
    std::map<std::string, std::string> env;
    const char* home;
    const char* config;
    const char* data;
    std::vector<std::string> dirs;
};

const std::vector<std::string> kDefaultDirs = {"/usr/local/share", "/usr/share"};

// XDG_DATA_DIRS is judged entry by entry: "x:/y:" loses the relative x and the empty entry after
// the last colon, leaving only /y. The defaults step in when the variable is unset or empty.
const Rule kRules[] = {
    {"HomeOnly", {{"HOME", "/h"}}, "/h", "/h/.config", "/h/.local/share", kDefaultDirs},
    {"VariablesFirst",
     {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/x:/y"}},
     "/h",
     "/c",
     "/d",
     {"/x", "/y"}},
    {"EmptyVariablesAreUnset",
     {{"HOME", "/h"}, {"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", ""}},
     "/h",
     "/h/.config",
     "/h/.local/share",
     kDefaultDirs},
    {"RelativeVariablesAreUnset",
     {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", "./d"}, {"XDG_DATA_DIRS", "x:/y:"}},
     "/h",
     "/h/.config",
     "/h/.local/share",
     {"/y"}},
    {"RelativeHomeIsNoHome", {{"HOME", "relhome"}}, "", "", "", kDefaultDirs},
    {"RelativeHomeWithAbsoluteVariables",
     {{"HOME", "relhome"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}},
     "",
     "/c",
     "/d",
     kDefaultDirs},
    {"EmptyHomeIsNoHome", {{"HOME", ""}}, "", "", "", kDefaultDirs},
    {"NothingSet", {}, "", "", "", kDefaultDirs},
};

class Rules : public testing::TestWithParam<Rule> {};

TEST_P(Rules, EveryFolderFollowsTheOneRule)
{
    const Rule& r = GetParam();
    environment = r.env;
    EXPECT_EQ(home_folder(lookup), r.home);
    EXPECT_EQ(config_home(lookup), r.config);
    EXPECT_EQ(data_home(lookup), r.data);
    EXPECT_EQ(data_dirs(lookup), r.dirs);
    if (!*r.home && !*r.config) {
        EXPECT_EQ(pictures_folder(lookup), "") << "no home to find pictures from";
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, Rules, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<Rule>& i) { return i.param.name; });

TEST(Folders, MakesEveryMissingFolderAndRefusesAFile)
{
    std::string top = fixture::scratchdir();
    EXPECT_TRUE(make_folders(top + "/a/b/c", 0755));
    struct stat st;
    ASSERT_EQ(stat((top + "/a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(make_folders(top + "/a/b/c", 0755)) << "already there";
    // A plain file must stop the call both as the last part of the path and as a parent of it.
    ASSERT_TRUE(fixture::writefile(top + "/f", fixture::bytes{1}));
    EXPECT_FALSE(make_folders(top + "/f", 0755));
    EXPECT_FALSE(make_folders(top + "/f/g", 0755));
}

}  // namespace
