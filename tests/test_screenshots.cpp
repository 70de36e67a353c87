// Where screenshots go: the fallback from a current folder that cannot take
// one, or is the home folder, to the pictures folder (which base/folders.h
// finds).
#include <gtest/gtest.h>

#include "harness/fixture.h"
#include "platform/screenshots.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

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
    EXPECT_EQ(fixture::listdir(home + "/Pictures/Kelto"),
              (std::vector<std::string>{"kelto-0000.png", "kelto-0001.png"}));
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

// A game started from the desktop's menu runs in the home folder: its
// shots go to the pictures folder, not among the player's own files.
TEST(Screenshots, FromTheHomeFolderGoToThePictures)
{
    char buf[4096];
    ASSERT_TRUE(getcwd(buf, sizeof buf));
    const std::string back = buf, home = fixture::scratchdir();
    ASSERT_EQ(chdir(home.c_str()), 0);
    setenv("HOME", (home + "/").c_str(), 1);  // spelt another way than the current folder
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    std::vector<unsigned char> rgb(320 * 240 * 3, 90);
    std::string why;
    std::string saved = save_screenshot_anywhere(rgb.data(), &why);
    EXPECT_EQ(saved.substr(saved.size() - std::string("/Pictures/Kelto/kelto-0000.png").size()),
              "/Pictures/Kelto/kelto-0000.png")
        << saved << " " << why;
    EXPECT_FALSE(fixture::exists(home + "/kelto-0000.png"));
    EXPECT_EQ(chdir(back.c_str()), 0);
}

}  // namespace
