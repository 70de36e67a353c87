// The settings file: reading it line by line with its warnings, writing back
// only what changed, and the extra keys and buttons it binds.
#include "config/bindings.h"
#include "config/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "harness/fixture.h"
#include "harness/notplain.h"

namespace {

// What reading text printed on standard error, file named "k.cfg".
std::string read_warnings(const std::string& text)
{
    // Every text is read from the defaults, so the settings of an earlier case cannot show
    // through.
    settings_defaults();
    char* buf = nullptr;
    size_t size = 0;
    FILE* warn = open_memstream(&buf, &size);
    settings_read(text, "k.cfg", warn);
    // buf and size are settled only once the stream is flushed or closed, so the string is built
    // after this. The buffer comes from malloc and is the caller's to free.
    std::fclose(warn);
    std::string out(buf, size);
    std::free(buf);
    return out;
}

// A folder gives a fixed marker, so a before and after comparison works for it as well. A file
// that is not there reads as empty.
std::string slurp(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return "(a folder)";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is in the file when this
// returns.
void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The extra keys bound to launching, as text; empty when there are none.
std::string launch_keys() { return bind_format(bindings[bind_launch]); }

TEST(Settings, ReadsLinesWithOneWarningForEachBadOne)
{
    struct Case {
        const char* name;
        std::string text;
        int scale;
        bool fullscreen, pause;
        const char* launch;
        const char* warnings;
        // These three start at the default settings, so only the rows that touch them need to give
        // a value.
        int renderer = 0;
        int volume = 8;
        bool mute = false;
    };
    // A warning names the value that stays in force, which is the last good one and not always the
    // default: after "scale = 4", the line "scale = x" ends in "using 4". In the sound row 9 is
    // refused and 8 stays, then 0 is taken. The NUL is added as a char because a literal passed as
    // a C string would end there; unprintable bytes show as '?' in the warnings.
    const Case cases[] = {
        {"empty", "", 3, false, true, "", ""},
        {"good", "scale = 4\nfullscreen = yes\npause_on_focus_loss = no\nbind_launch = up pad_x\nrenderer = GPU\n", 4,
         true, false, "up pad_x", "", 1},
        {"comments, blanks, spacing and CRLF", "# mine\n\n  scale=2   # small\r\n\tfullscreen\t=\tON\r\n", 2, true,
         true, "", ""},
        {"no newline at the end", "scale = 5", 5, false, true, "", ""},
        {"the last line has the last word", "scale = 4\nscale = 2\n", 2, false, true, "", ""},
        {"unknown name", "colour = red\nscale = 4\n", 4, false, true, "", "k.cfg:1: unknown setting 'colour'\n"},
        {"no equals sign", "fullscreen\nscale 4\n", 3, false, true, "",
         "k.cfg:1: cannot read this line: a setting is name = value\n"
         "k.cfg:2: cannot read this line: a setting is name = value\n"},
        {"no name", " = 4\n", 3, false, true, "", "k.cfg:1: cannot read this line: a setting is name = value\n"},
        {"not a number", "scale = big\n", 3, false, true, "", "k.cfg:1: scale: 'big' is not a whole number; using 3\n"},
        {"fraction", "scale = 2.5\n", 3, false, true, "", "k.cfg:1: scale: '2.5' is not a whole number; using 3\n"},
        {"empty number", "scale =\n", 3, false, true, "", "k.cfg:1: scale: '' is not a whole number; using 3\n"},
        {"too many digits", "scale = 99999999999999999999\n", 3, false, true, "",
         "k.cfg:1: scale: '99999999999999999999' is not a whole number; using 3\n"},
        {"out of range", "scale = 0\nscale = 9\nscale = -1\n", 3, false, true, "",
         "k.cfg:1: scale: 0 is out of range (1-8); using 3\n"
         "k.cfg:2: scale: 9 is out of range (1-8); using 3\n"
         "k.cfg:3: scale: -1 is out of range (1-8); using 3\n"},
        {"a bad line after a good one keeps its value", "scale = 4\nscale = x\n", 4, false, true, "",
         "k.cfg:2: scale: 'x' is not a whole number; using 4\n"},
        {"not yes or no", "fullscreen = maybe\n", 3, false, true, "",
         "k.cfg:1: fullscreen: 'maybe' is not yes or no; using no\n"},
        {"not one of the choices", "renderer = vulkan\n", 3, false, true, "",
         "k.cfg:1: renderer: 'vulkan' is not auto, gpu or software; using auto\n"},
        {"sound", "volume = 9\nvolume = 0\nmute = yes\n", 3, false, true, "",
         "k.cfg:1: volume: 9 is out of range (0-8); using 8\n", 0, 0, true},
        {"no such key", "bind_launch = up warp\n", 3, false, true, "",
         "k.cfg:1: bind_launch: 'warp' names no key or button; using none\n"},
        {"a game key", "bind_launch = up s\n", 3, false, true, "",
         "k.cfg:1: bind_launch: 's' is already one of the game's keys; using none\n"},
        {"names in any case, a key given twice", "bind_launch = Up, PAD_X up\n", 3, false, true, "up pad_x", ""},
        {"control bytes and a NUL", std::string("sc\x01le = 4\nscale = 4") + '\0' + "\n", 3, false, true, "",
         "k.cfg:1: unknown setting 'sc?le'\nk.cfg:2: scale: '4?' is not a whole number; using 3\n"},
        {"a long name is cut short in the warning", std::string(50, 'x') + " = 1\n", 3, false, true, "",
         "k.cfg:1: unknown setting 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This call does the reading, so it has to come before the checks of the settings below.
        EXPECT_EQ(read_warnings(c.text), c.warnings);
        EXPECT_EQ(setting_scale, c.scale);
        EXPECT_EQ(setting_fullscreen, c.fullscreen);
        EXPECT_EQ(setting_pause_on_focus_loss, c.pause);
        EXPECT_EQ(launch_keys(), c.launch);
        EXPECT_EQ(setting_renderer, c.renderer);
        EXPECT_EQ(setting_volume, c.volume);
        EXPECT_EQ(setting_mute, c.mute);
    }
}

TEST(Settings, WarningsStopAfterAFewLinesWithACount)
{
    std::string text, shown;
    for (int i = 1; i <= 8; i++) {
        text += "what\n";
        if (i <= 5)
            shown += "k.cfg:" + std::to_string(i) + ": cannot read this line: a setting is name = value\n";
    }
    // The good line comes after the limit is passed and must still take effect; the limit silences
    // warnings, not reading.
    EXPECT_EQ(read_warnings(text + "scale = 4\n"), shown + "k.cfg: 3 more lines with warnings, not shown\n");
    EXPECT_EQ(setting_scale, 4);
    // Exactly five warnings are all shown, with no line about more.
    EXPECT_EQ(read_warnings("a = 1\nb = 2\nc = 3\nd = 4\ne = 5\n"),
              "k.cfg:1: unknown setting 'a'\nk.cfg:2: unknown setting 'b'\nk.cfg:3: unknown setting 'c'\n"
              "k.cfg:4: unknown setting 'd'\nk.cfg:5: unknown setting 'e'\n");
}

TEST(Settings, RewritesOnlyWhatChanged)
{
    struct Case {
        const char* name;
        const char* old;
        int scale;  // set after reading old
        bool fullscreen;
        const char* now;  // the new text
    };
    // Only the line that gave the value in force is changed. For "scale = 2", "scale = 3", "scale
    // = x" that is the second, since x was refused, so setting 5 rewrites the 3 and leaves the
    // other two. A setting with no good line gets a new one at the end: "fullscreen = what" stays
    // and "fullscreen = yes" is added.
    const Case cases[] = {
        {"nothing changed", "# mine\nscale = 2\nbogus\n", 2, false, "# mine\nscale = 2\nbogus\n"},
        {"in place, comments and bad lines kept", "# mine\nscale = 2  # small\nbogus\nfullscreen = what\n", 4, true,
         "# mine\nscale = 4 # small\nbogus\nfullscreen = what\nfullscreen = yes\n"},
        {"the line with the last word", "scale = 2\nscale = 3\nscale = x\n", 5, false,
         "scale = 2\nscale = 5\nscale = x\n"},
        {"added at the end, after a last line without newline", "scale = 2", 2, true, "scale = 2\nfullscreen = yes\n"},
        {"no newline at the end stays so", "scale = 2", 6, false, "scale = 6"},
        {"CRLF kept", "scale = 2\r\n", 6, false, "scale = 6\r\n"},
        {"a new file", "", 4, false, "# Kelto's settings; kelto --help lists them all.\nscale = 4\n"},
        {"back to the default is written too", "scale = 2\n", 3, false, "scale = 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called for its effect on the settings, not for the warnings. The two assignments after
        // it play the part of a change made while the program runs.
        read_warnings(c.old);
        setting_scale = c.scale;
        setting_fullscreen = c.fullscreen;
        std::string now = settings_rewrite(c.old);
        EXPECT_EQ(now, c.now);
        // Read back, the new text gives the values in force.
        read_warnings(now);
        EXPECT_EQ(setting_scale, c.scale);
        EXPECT_EQ(setting_fullscreen, c.fullscreen);
    }
}

// Gives each test a fresh folder under /tmp and points the settings at kelto/kelto.cfg inside it.
// The kelto folder itself is not made, so a test that puts a file there must make it first, and
// one that does not can check that saving makes it.
class SettingsFile : public testing::Test {
protected:
    std::string dir, path;
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char templ[] = "/tmp/kelto-settings-XXXXXX";
        ASSERT_TRUE(mkdtemp(templ));
        dir = templ;
        path = dir + "/kelto/kelto.cfg";
        settings_use_file(path.c_str());
    }
    void TearDown() override
    {
        // The file in use and the settings are globals shared by all tests in the process, so both
        // are put back.
        settings_use_file(nullptr);
        settings_defaults();
        std::system(("rm -rf " + dir).c_str());
    }
    // What a settings call warns about.
    static std::string warnings(bool (*call)(FILE*))
    {
        char* buf = nullptr;
        size_t size = 0;
        FILE* warn = open_memstream(&buf, &size);
        // The result is dropped; callers judge the call by what it printed and by the file.
        call(warn);
        std::fclose(warn);
        std::string out(buf, size);
        std::free(buf);
        return out;
    }
    std::string load() { return warnings(settings_load); }
    std::string save() { return warnings(settings_save); }
};

TEST_F(SettingsFile, ReadingLeavesTheFileAsItWas)
{
    mkdir((dir + "/kelto").c_str(), 0700);
    const std::string text = "scale = 9\nwhat\n# note\n";
    spit(path, text);
    // The refused 9 leaves scale at its default of 3, so the save that follows finds nothing to
    // write even though the file holds a bad value.
    EXPECT_EQ(load(), path + ":1: scale: 9 is out of range (1-8); using 3\n" + path +
                          ":2: cannot read this line: a setting is name = value\n");
    EXPECT_EQ(save(), "");  // nothing changed: nothing written
    EXPECT_EQ(slurp(path), text);
}

TEST_F(SettingsFile, MissingFileIsTheDefaultsAndIsMadeWithItsFolderOnSave)
{
    EXPECT_EQ(load(), "");
    EXPECT_EQ(setting_scale, 3);
    // A save without a change must not leave an empty or default file behind.
    EXPECT_EQ(save(), "");
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "nothing changed, so nothing is written";
    setting_fullscreen = true;
    EXPECT_EQ(save(), "");
    // Only the changed setting is written, below the heading line that a new file gets; scale is
    // still at its default and is left out.
    EXPECT_EQ(slurp(path), "# Kelto's settings; kelto --help lists them all.\nfullscreen = yes\n");
    EXPECT_EQ(load(), "");
    EXPECT_TRUE(setting_fullscreen);
}

TEST_F(SettingsFile, AnUnreadableFileIsNeverWrittenOver)
{
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }},
        {"too large", [](const std::string& p) { spit(p, "scale = 2\n" + std::string(2 << 20, '#')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases leave different things at path, one of them a folder, so each begins by
        // clearing the last one away.
        std::system(("rm -rf " + dir + "/kelto").c_str());
        mkdir((dir + "/kelto").c_str(), 0700);
        c.make(path);
        std::string before = slurp(path);
        std::string warned = load();
        // rfind from position 0 can match only at the start, so this tests for a prefix and leaves
        // the reason in the brackets open.
        EXPECT_EQ(warned.rfind(path + ": cannot be read (", 0), 0u) << warned;
        EXPECT_EQ(setting_scale, 3);
        // Without a change the save would have nothing to do and the check would prove nothing.
        // After a failed load it must stay quiet and leave the path alone.
        setting_scale = 5;
        EXPECT_EQ(save(), "");
        EXPECT_EQ(slurp(path), before);
    }
}

TEST_F(SettingsFile, ALinkKeepsPointingAtItsFile)
{
    mkdir((dir + "/kelto").c_str(), 0700);
    std::string real = dir + "/dotfile.cfg";
    spit(real, "scale = 2\n");
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    load();
    setting_scale = 4;
    EXPECT_EQ(save(), "");
    struct stat st;
    // lstat looks at the link itself. stat would follow it to the real file, and S_ISLNK could not
    // be true.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(slurp(real), "scale = 4\n");
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenGetsAWarning)
{
    // A folder where no file can be made, whoever runs the test.
    settings_use_file("/proc/kelto.cfg");
    // The file does not exist, which is no reason for a warning; only the save, once a setting has
    // changed, runs into the folder.
    EXPECT_EQ(load(), "");
    setting_scale = 4;
    std::string warned = save();
    EXPECT_EQ(warned.rfind("/proc/kelto.cfg: the settings cannot be saved (", 0), 0u) << warned;
}

// A file that is no settings file is read as none, never written and never
// removed: each gets one warning, and the game plays on the defaults.
TEST_F(SettingsFile, WhatIsNoSettingsFileIsLeftAsItIs)
{
    struct Case {
        const char* name;
        bool (*make)(const std::string& path);
        const char* why;  // in the warning, after "cannot be read ("
    };
    // Bytes are counted from 0: "scale = 2" takes 0 to 8 and the newline 9, so the NUL is at 10.
    // The length of 13 is given because the literal would otherwise end at that NUL. The lambdas
    // capture nothing, which lets them convert to the plain function pointer in Case.
    std::vector<Case> cases = {
        {"binary",
         [](const std::string& p) {
             spit(p, std::string("scale = 2\n\0\x01\x02", 13));
             return true;
         },
         "not text: a NUL byte at byte 10"},
        {"a table",
         [](const std::string& p) {
             return fixture::writefile(p, fixture::archive({{"scale=2.pal", fixture::bytes(768, '\n')}}));
         },
         "not text: a NUL byte at byte 3"},
    };
    // Kinds with ENOENT are left out, because a path that leads to no file counts as a missing
    // settings file and loads without a warning.
    for (const notplain::kind& k : notplain::kKinds)
        if (k.err != ENOENT)
            cases.push_back({k.name, k.make, k.err == EISDIR ? "a folder, not a file" : "not a plain file"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::system(("rm -rf " + dir + "/kelto").c_str());
        mkdir((dir + "/kelto").c_str(), 0700);
        ASSERT_TRUE(c.make(path));
        struct stat before, after;
        // Taken before the load, so that the comparison at the end covers the load, the save and
        // the reset together. lstat keeps it to what stands at path itself.
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        std::string warned = load();
        EXPECT_EQ(warned.rfind(path + ": cannot be read (" + c.why, 0), 0u) << warned;
        // Every warning ends in a newline, so one newline means one warning.
        EXPECT_EQ(std::count(warned.begin(), warned.end(), '\n'), 1) << warned;
        EXPECT_EQ(setting_scale, 3);
        setting_scale = 5;
        EXPECT_EQ(save(), "");
        FILE* err = std::fopen("/dev/null", "w");
        // Reset must refuse as well. Its message goes to /dev/null because only the result and the
        // untouched file matter here.
        EXPECT_FALSE(settings_reset(stdout, err));
        std::fclose(err);
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

TEST_F(SettingsFile, ADanglingLinkIsWrittenThrough)
{
    mkdir((dir + "/kelto").c_str(), 0700);
    std::string real = dir + "/dotfile.cfg";
    ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
    // A link to a file that is not there yet reads like a missing file, without a warning.
    EXPECT_EQ(load(), "");
    setting_scale = 4;
    EXPECT_EQ(save(), "");
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The file the link names is made as a new settings file, heading line included, while the
    // link stays a link.
    EXPECT_EQ(slurp(real), "# Kelto's settings; kelto --help lists them all.\nscale = 4\n");
}

TEST_F(SettingsFile, ASaveThatFailsWarnsOnce)
{
    settings_use_file("/proc/kelto.cfg");
    EXPECT_EQ(load(), "");
    setting_scale = 4;
    EXPECT_NE(save(), "");
    // Changed again so that there is something to save; this second failure is silent because the
    // first has been reported.
    setting_scale = 5;
    EXPECT_EQ(save(), "");
    // Loading arms the warning again, so the next failed save speaks once more.
    EXPECT_EQ(load(), "");
    setting_scale = 6;
    EXPECT_NE(save(), "") << "a new load warns again";
}

TEST_F(SettingsFile, ResetRemovesOnlyWhatReadsAsSettings)
{
    struct Case {
        const char* name;
        std::string text;
        const char* err;  // null: removed
    };
    const Case cases[] = {
        {"settings with a bad value and an unknown name", "scale = 99\ncolour = red\n# mine\n\n", nullptr},
        {"an empty file", "", nullptr},
        {"text that is not settings", "# notes\nbuy milk\n", "line 2 is not name = value"},
        {"binary", std::string("scale = 2\0", 10),
         "not text: a NUL byte at byte 9, as in a table or another binary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is ignored because the folder is still there from the second case on.
        mkdir((dir + "/kelto").c_str(), 0700);
        spit(path, c.text);
        char* buf = nullptr;
        size_t size = 0;
        FILE* err = open_memstream(&buf, &size);
        FILE* out = std::fopen("/dev/null", "w");
        EXPECT_EQ(settings_reset(out, err), c.err == nullptr);
        std::fclose(out);
        std::fclose(err);
        std::string said(buf, size);
        std::free(buf);
        if (c.err) {
            EXPECT_EQ(said,
                      "Kelto: " + path + " does not read as a settings file (" + c.err + "); leaving it as it is\n");
            EXPECT_EQ(slurp(path), c.text);
        } else {
            EXPECT_EQ(said, "");
            EXPECT_NE(access(path.c_str(), F_OK), 0);
        }
    }
}

TEST_F(SettingsFile, ResetRemovesTheFileAndSaysSo)
{
    mkdir((dir + "/kelto").c_str(), 0700);
    spit(path, "scale = 2\n");
    char* buf = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buf, &size);
    EXPECT_TRUE(settings_reset(out, stderr));
    // The second call finds no file and still succeeds: reset answers whether the defaults hold,
    // not whether something was removed.
    EXPECT_TRUE(settings_reset(out, stderr));
    std::fclose(out);
    EXPECT_EQ(std::string(buf, size), "Kelto: removed " + path + "; the settings are back to their defaults\n" +
                                          "Kelto: there is no settings file " + path +
                                          "; the settings are the defaults\n");
    std::free(buf);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(SettingsPath, FollowsTheConfigHome)
{
    struct Case {
        const char* xdg;  // null: unset
        const char* home;
        const char* path;
    };
    // An empty or relative XDG_CONFIG_HOME falls back to .config under the home, and without an
    // absolute home either there is no path at all. An absolute XDG_CONFIG_HOME is enough by
    // itself, even with a relative home.
    const Case cases[] = {
        {"/x/conf", "/h", "/x/conf/kelto/kelto.cfg"},
        {nullptr, "/h", "/h/.config/kelto/kelto.cfg"},
        {"", "/h", "/h/.config/kelto/kelto.cfg"},
        {"relative", "/h", "/h/.config/kelto/kelto.cfg"},  // a relative one is ignored
        {nullptr, nullptr, ""},
        {nullptr, "relhome", ""},  // a relative home is no home
        {"/x/conf", "relhome", "/x/conf/kelto/kelto.cfg"},
    };
    // Copied into strings because the changes below affect the whole process and may invalidate
    // the pointers getenv gave.
    std::string oldxdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    std::string oldhome = getenv("HOME") ? getenv("HOME") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(settings_path(), c.path);
    }
    // A file named outright wins over the environment; null hands the choice back to it.
    settings_use_file("/else/where.cfg");
    EXPECT_EQ(settings_path(), "/else/where.cfg");
    settings_use_file(nullptr);
    oldxdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", oldxdg.c_str(), 1);
    setenv("HOME", oldhome.c_str(), 1);
}

TEST(Bindings, BoundKeysGiveTheirGameKeys)
{
    struct Case {
        const char* name;
        // Bytes as a keyboard read gives them: a character by itself, or a 0 followed by a scan
        // code. They are strings with a length because a 0 may be among them.
        std::string in, out;
        int pauses;
    };
    // Sets the bindings for all the cases, so it must come before the loop; the table says only
    // what goes in and what comes out.
    read_warnings("bind_nudge_left = left j\nbind_nudge_right = right\nbind_pause = f1\nbind_launch = enter\n");
    // The left arrow, 0 then 'K', becomes the single byte "a". A 'j' after a 0 is a scan code and
    // not the bound character, so the pair passes unchanged, while in "xjJ" only the small j is
    // replaced. The pause key gives no byte and is counted instead. A 0 with nothing after it
    // passes as it is.
    const Case cases[] = {
        {"arrow", std::string("\0K", 2), "a", 0},
        {"unbound scan key", std::string("\0H", 2), std::string("\0H", 2), 0},
        {"scan code equal to a bound character", std::string("\0j", 2), std::string("\0j", 2), 0},
        {"characters", "xjJ", "xaJ", 0},
        {"control code", "\r", " ", 0},
        {"pause", std::string("\0;", 2), "", 1},
        {"a lone 0", std::string("\0", 1), std::string("\0", 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char out[32];
        int pauses = 0;
        int n = bind_apply((const unsigned char*)c.in.data(), (int)c.in.size(), out, &pauses);
        // Built from the returned length, since the output may hold a 0 byte.
        EXPECT_EQ(std::string((const char*)out, n), c.out);
        EXPECT_EQ(pauses, c.pauses);
    }
    EXPECT_EQ(bind_action_of(kPadInput + pad_x), -1);
    settings_defaults();
    // 75 is 'K', the left arrow's scan code from the first case. It was bound until the defaults
    // were restored, so -1 here shows that they clear the extra keys.
    EXPECT_EQ(bind_action_of(kScanInput + 75), -1);
}

}  // namespace
