// Where the game looks for its table, from the environment it is given.
#include <gtest/gtest.h>

#include "game/tablesearch.h"

#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> environment;

const char* lookup(const char* name)
{
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
}

struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    const char* exedir;
    std::vector<std::string> paths;
};

const Case kCases[] = {
    {"Defaults",
     {{"HOME", "/home/p"}},
     "/opt/k/bin",
     {"kelto.dat", "/home/p/.local/share/kelto/kelto.dat", "/usr/local/share/kelto/kelto.dat",
      "/usr/share/kelto/kelto.dat", "/opt/k/share/kelto/kelto.dat"}},
    {"VariablesInOrder",
     {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d/home"}, {"XDG_DATA_DIRS", "/d/one:/d/two/"}},
     "",
     {"kelto.dat", "/d/home/kelto/kelto.dat", "/d/one/kelto/kelto.dat", "/d/two/kelto/kelto.dat"}},
    {"EmptyVariablesMeanTheDefaults",
     {{"HOME", "/home/p"}, {"XDG_DATA_HOME", ""}, {"XDG_DATA_DIRS", ""}},
     "",
     {"kelto.dat", "/home/p/.local/share/kelto/kelto.dat", "/usr/local/share/kelto/kelto.dat",
      "/usr/share/kelto/kelto.dat"}},
    {"RelativeAndEmptyFoldersIgnored",
     {{"XDG_DATA_HOME", "rel"}, {"HOME", "also/rel"}, {"XDG_DATA_DIRS", "::here:/d/a:"}},
     "bin",
     {"kelto.dat", "/d/a/kelto/kelto.dat"}},
    {"OnePlaceReachedTwiceIsTriedOnce",
     {{"HOME", "/h"}, {"XDG_DATA_HOME", "/usr/share"}, {"XDG_DATA_DIRS", "/usr/share:/usr/./lib/../share"}},
     "/usr/bin",
     {"kelto.dat", "/usr/share/kelto/kelto.dat"}},
    {"NoHomeNoDataHome", {{"XDG_DATA_DIRS", "/d"}}, "", {"kelto.dat", "/d/kelto/kelto.dat"}},
};

class TableSearch : public testing::TestWithParam<Case> {};

TEST_P(TableSearch, TriesThePlacesInOrder)
{
    environment = GetParam().env;
    EXPECT_EQ(tablesearchpath(lookup, GetParam().exedir), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(TableSearch, TableSearch, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
