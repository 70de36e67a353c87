// The settings file, the screenshots and the table search find the player's
// folders by one rule (base/folders.h): whatever the environment, the three
// agree on the home and the config home they use.
#include "base/folders.h"
#include "config/settings.h"
#include "game/tablesearch.h"
#include "platform/screenshots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    const char* home;    // null: unset
    const char* config;  // XDG_CONFIG_HOME, null: unset
    const char* settings;
    const char* pictures;
    const char* datahometable;  // the table under the data home, "" for none
};

const Case kCases[] = {
    {"AbsoluteHome", "/h", nullptr, "/h/.config/kelto/kelto.cfg", "/h/Pictures", "/h/.local/share/kelto/kelto.dat"},
    {"RelativeHomeIsIgnoredByAll", "relhome", nullptr, "", "", ""},
    {"RelativeHomeWithAConfigHome", "relhome", "/c", "/c/kelto/kelto.cfg", "", ""},
    {"NoHome", nullptr, nullptr, "", "", ""},
};

void put(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

class PlayerFolders : public testing::TestWithParam<Case> {};

TEST_P(PlayerFolders, SettingsScreenshotsAndTablesAgree)
{
    const Case& c = GetParam();
    const char* oldhome = std::getenv("HOME");
    std::string home = oldhome ? oldhome : "";
    put("HOME", c.home);
    put("XDG_CONFIG_HOME", c.config);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_PICTURES_DIR");
    settings_use_file(nullptr);
    EXPECT_EQ(settings_path(), c.settings);
    EXPECT_EQ(pictures_folder(process_env), c.pictures);
    std::vector<std::string> tables = tablesearchpath(process_env, "");
    std::vector<std::string> want = {"kelto.dat", "/usr/local/share/kelto/kelto.dat", "/usr/share/kelto/kelto.dat"};
    if (*c.datahometable)
        want.insert(want.begin() + 1, c.datahometable);
    EXPECT_EQ(tables, want);
    oldhome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerFolders, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
