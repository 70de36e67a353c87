// Where screenshots go: the pictures folder named by user-dirs.dirs, and the
// fallback from a current folder that cannot take one.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/screenshots.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Named {
    const char* name;
    const char* text;
    const char* folder;
};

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

INSTANTIATE_TEST_SUITE_P(Screenshots, UserDirs, testing::ValuesIn(kNamed),
                         [](const testing::TestParamInfo<Named>& i) { return i.param.name; });

std::map<std::string, std::string> environment;

const char* lookup(const char* name)
{
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
}

TEST(Screenshots, PicturesFolderFromTheFileThenTheVariableThenHome)
{
    std::string home = fixture::scratchdir();
    environment = {{"HOME", home}, {"XDG_PICTURES_DIR", "/from/variable"}};
    EXPECT_EQ(picturesfolder(lookup), "/from/variable");
    mkdir((home + "/.config").c_str(), 0755);
    std::string line = "XDG_PICTURES_DIR=\"$HOME/P\"\n";
    ASSERT_TRUE(fixture::writefile(home + "/.config/user-dirs.dirs", fixture::bytes(line.begin(), line.end())));
    EXPECT_EQ(picturesfolder(lookup), home + "/P");
    environment = {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/elsewhere"}};
    EXPECT_EQ(picturesfolder(lookup), home + "/Pictures");
    environment = {};
    EXPECT_EQ(picturesfolder(lookup), "");
}

// A current folder that takes no file, whoever runs the test: one that has
// been removed.
class GoneFolder : public testing::Test {
protected:
    void SetUp() override
    {
        char buf[4096];
        ASSERT_TRUE(getcwd(buf, sizeof buf));
        back = buf;
        home = fixture::scratchdir();
        std::string gone = home + "/gone";
        ASSERT_EQ(mkdir(gone.c_str(), 0755), 0);
        ASSERT_EQ(chdir(gone.c_str()), 0);
        ASSERT_EQ(rmdir(gone.c_str()), 0);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override { EXPECT_EQ(chdir(back.c_str()), 0); }
    std::string back, home;
    std::vector<unsigned char> rgb = std::vector<unsigned char>(320 * 240 * 3, 90);
};

TEST_F(GoneFolder, ScreenshotGoesToKeltoUnderPictures)
{
    std::string why;
    EXPECT_EQ(save_screenshot_anywhere(rgb.data(), &why), home + "/Pictures/Kelto/kelto-0000.png") << why;
    EXPECT_EQ(save_screenshot_anywhere(rgb.data(), &why), home + "/Pictures/Kelto/kelto-0001.png") << why;
    EXPECT_EQ(fixture::listdir(home + "/Pictures/Kelto"), (std::vector<std::string>{"kelto-0000.png", "kelto-0001.png"}));
}

TEST_F(GoneFolder, NowhereToGoSaysWhyForBothPlaces)
{
    ASSERT_TRUE(fixture::writefile(home + "/Pictures", fixture::bytes{1, 2, 3}));  // a file, not a folder
    std::string why;
    EXPECT_EQ(save_screenshot_anywhere(rgb.data(), &why), "");
    EXPECT_NE(why.find(home + "/Pictures/Kelto: "), std::string::npos) << why;
    EXPECT_NE(why.find("; "), std::string::npos) << why;
    EXPECT_EQ(fixture::readbytes(home + "/Pictures"), (fixture::bytes{1, 2, 3}));
}

}  // namespace
