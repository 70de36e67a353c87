// The rows of kelto's command line and the texts that go with them.
#include "game/options.h"

#include "game/tablesearch.h"
#include "config/bindings.h"
#include "config/settings.h"
#include "config/windowchoice.h"

#include <cstdlib>

#include <string>
#include <vector>

// Null means the argument was not given: openrecordings skips a null path, and findtable is handed
// tablearg as it stands. The handlers in keltocommand store the pointer they get and copy nothing,
// so the text behind it has to last until main has finished with it.
const char* tablearg = nullptr;
const char* recordarg = nullptr;
const char* playdemoarg = nullptr;

// The handler only notes the wish, and main acts on it once the whole line is read. So --settings
// FILE counts for --reset-settings whichever of the two comes first. main then ends before it
// loads settings or looks for a table.
bool resetarg = false;
// main applies this after settings_load, so that loading the settings cannot override it, and
// before soundload.
bool mutearg = false;
// Makes main call watchgame instead of rungame; readoptions accepts it only with a TABLE and
// without a recording.
bool watcharg = false;

namespace {

// The settings file's rows as the help lists them; the texts live as long as
// the program.
std::vector<clientry> settingentries()
{
    // Static because the rows built below hold bare pointers into these strings. With a local
    // vector they would dangle as soon as the function returned. It is filled on the first call
    // and, being const, never grows, so the strings do not move.
    static const std::vector<setting_doc> docs = settings_docs();
    std::vector<clientry> entries;
    // d has to stay a reference: c_str() of a copy would point into a string that dies at the end
    // of each turn of the loop.
    for (const setting_doc& d : docs)
        entries.push_back({d.term.c_str(), d.text.c_str()});
    return entries;
}

// The text is put together at run time because the list of button and key names comes from
// bind_names(), which keeps the help in step with the names that function gives.
const char* settingstext()
{
    // Static, as the caller gets only a pointer into it. The adjacent literals join into one
    // before the first + is applied, so that + has a plain literal on its left and needs the
    // string from bind_names() on its right.
    static const std::string text =
        "Read at start from $XDG_CONFIG_HOME/kelto/kelto.cfg (~/.config/kelto/kelto.cfg when "
        "XDG_CONFIG_HOME is unset) or the file of --settings: one \"name = value\" a line, # starts a "
        "comment. A line that cannot be read, an unknown name or a bad value gets a warning naming the "
        "file and line and changes nothing; the line stays as it is. A file that is not plain text (a "
        "table, a binary file, a folder, a pipe) is read as none, with one warning, and never written or "
        "removed. The game writes the file only when "
        "the window is sized, full screen toggled or the volume changed, and changes just those lines.\n\n"
        "The bind_ settings give a game key further keys or controller buttons, separated by spaces: "
        "any one character other than the game's own keys and P, or " +
        bind_names() + ".";
    return text.c_str();
}

}  // namespace

// Each option row gives a name, the placeholder of its value or nullptr when it takes none, the
// help text and a handler. Handlers capture nothing and leave their result in globals, so a new
// option needs a row here and somewhere to put its value. --fullscreen and --windowed write the
// same variable, so whichever handler runs last decides. The table calls settingentries() and
// settingstext() while it is being initialised at start-up, so settings_docs() and bind_names()
// must not depend on objects of other source files that are themselves set up at run time.
const clicommand keltocommand = {
    "kelto",
    6,
    "a pinball table from the DOS era",
    "Plays a pinball table: a 320 by 480 board scrolling under a 320 by 240 window, a ball to "
    "launch and nudge from the keyboard, bumpers that flash when hit.\n\n"
    "With no TABLE the game plays kelto.dat from the current folder, or else the first of the "
    "tables listed below that opens. When none opens it says so on standard error with every "
    "path it tried, before any window opens.",
    {
        {"TABLE", nullptr, "play this archive (a table packed with keltodat) instead of looking for one",
         [](const char* path) { tablearg = path; }},
        {"--record", "FILE",
         "write every key the game takes into FILE as the game goes, each with the frame that took it, "
         "after a header naming the table; FILE must be new (an existing file is never overwritten). "
         "Screenshots taken meanwhile are noted with their frame. kelto-replay --keys FILE plays the "
         "game again without a window, frame for frame",
         [](const char* path) { recordarg = path; }},
        {"--playdemo", "FILE",
         "play the recording FILE at the game's own pace: until its last key the keyboard only quits "
         "or works the window, and from there on the game is yours. A recording made on another table "
         "is played after a warning",
         [](const char* path) { playdemoarg = path; }},
        {"--watch", nullptr,
         "start the game over on TABLE whenever its file changes (checked about once a second, and "
         "taken once it has stopped changing), keeping the view: for a table maker who paints in a "
         "program of their own. A table that does not load is not taken: the game plays on with the "
         "last that did, and the window's title says what is wrong. Takes no --record or --playdemo",
         [](const char*) { watcharg = true; }},
        {"--settings", "FILE", "read and write the settings in FILE instead of the usual kelto.cfg",
         [](const char* path) { settings_use_file(path); }},
        {"--mute", nullptr, "start with the sound off (F9 turns it on); not saved",
         [](const char*) { mutearg = true; }},
        {"--fullscreen", nullptr, "open in full screen this time; not saved (F11 toggles, and that is)",
         [](const char*) { windowfullchoice = 1; }},
        {"--windowed", nullptr, "open in a window this time; not saved", [](const char*) { windowfullchoice = 0; }},
        {"--scale", "N",
         "open the window at N times 320x240 (1 to 16, as far as the screen allows) this time; "
         "not saved (sizing the window is)",
         [](const char* v) {
             // strtol sets this to the first character it did not use, which is how a value that
             // is only partly a number is noticed.
             char* end;
             long n = std::strtol(v, &end, 10);
             // An empty value leaves end at v, while "2.5" stops at the point and "4x" at the x,
             // so all three are refused. A number too big for a long comes back as LONG_MAX and
             // fails the range test, so errno need not be looked at. Leading blanks and a plus
             // sign pass, since strtol skips them: "+3" gives 3.
             if (end == v || *end != '\0' || n < 1 || n > 16)
                 clifail(std::string("--scale wants a whole number from 1 to 16: ") + v);
             // The cast loses nothing, as n is from 1 to 16 here. That rests on clifail not
             // returning; if it did, the refused number would be stored all the same.
             windowscalechoice = (int)n;
         }},
        {"--reset-settings", nullptr,
         "remove the settings file (the usual one, or that of --settings) if it reads as settings, say so, and end",
         [](const char*) { resetarg = true; }},
    },
    {
        {"KEYS",
         "Letters count in lower case only; the game takes one key a frame.",
         {
             {"Space", "launch: adds 8 to the ball's upward speed (press it again for more)"},
             {"s", "nudge up: adds 2 to the upward speed"},
             {"a, d", "nudge left, right by 2"},
             {"+, -", "move the view one row down, up the board"},
             {"Esc", "quit (so does closing the window)"},
             {"F11, Alt+Enter", "full screen on and off"},
             {"F12, Print Screen",
              "save the screen as kelto-NNNN.png in the current folder, or in Kelto under the pictures "
              "folder when the current folder cannot take it or is the home folder; standard error names the file"},
             {"P, Pause", "pause, and so does the window losing the keyboard; P, Pause or any game key "
                          "goes on (that key does nothing else), Esc quits"},
             {"F7, F8", "sound volume down, up, in eight steps"},
             {"F9", "sound off and on"},
         }},
        {"CONTROLLERS",
         "Any game controller SDL knows, several at once, plugged in or out while the game runs; extra "
         "mappings are read from the file named by SDL_GAMECONTROLLERCONFIG_FILE and from "
         "gamecontrollerdb.txt beside kelto.cfg. A controller types the game's keys: the game cannot tell "
         "it from the keyboard.",
         {
             {"A", "launch (Space)"},
             {"B", "nudge up (s)"},
             {"D-pad or left stick left, right", "nudge left, right (a, d), once a push"},
             {"Left, right shoulder", "move the view up, down the board (-, +), once a frame while held"},
             {"Start", "pause and go on"},
             {"Back with Start", "quit (Esc); Back alone does nothing"},
         }},
        {"SOUND",
         "The table's own sounds (its bumper, wall, launch and nudge members; a table without them is "
         "silent) on the default audio device. Without one the game plays silent after a line on standard "
         "error saying why. A sound member that cannot be played is named on standard error with the "
         "reason, and that sound stays silent.",
         {}},
        {"SETTINGS", settingstext(), settingentries()},
        {"FILES",
         "The table is the first of these that opens:",
         {
             {"./kelto.dat", "a table in the current folder"},
             {"$XDG_DATA_HOME/kelto/kelto.dat", "a table of the player's own (XDG_DATA_HOME is ~/.local/share "
                                                "when unset)"},
             {"DIR/kelto/kelto.dat", "for each DIR of $XDG_DATA_DIRS in turn (/usr/local/share:/usr/share when unset)"},
             {KELTO_DATA_FROM_BIN "/kelto.dat",
              "the default table installed with the game, from the folder that holds the kelto program"},
             {"$XDG_CONFIG_HOME/kelto/kelto.cfg", "the settings (XDG_CONFIG_HOME is ~/.config when unset)"},
             {"$XDG_CONFIG_HOME/kelto/gamecontrollerdb.txt", "further controller mappings, one a line"},
         }},
        {"ENVIRONMENT",
         "",
         {
             {"XDG_DATA_HOME, XDG_DATA_DIRS", "where tables are looked for, as under FILES"},
             {"XDG_CONFIG_HOME", "where the settings are, as under FILES, and user-dirs.dirs, whose "
                                 "XDG_PICTURES_DIR names the pictures folder (else $XDG_PICTURES_DIR, "
                                 "else ~/Pictures)"},
             {"SDL_GAMECONTROLLERCONFIG_FILE", "a file of further controller mappings"},
         }},
        {"EXIT STATUS",
         "",
         {
             {"0", "the game ended with Esc or by closing its window, or --reset-settings did its work"},
             {"1", "a recording could not be written in full, or --reset-settings could not remove the file; "
                   "standard error says why"},
             {"2", "the command line was not understood, a recording to play is malformed (standard error "
                   "names the line) or the file to record into cannot be made"},
             {"255", "the table could not be loaded; standard output says what failed"},
         }},
        {"SEE ALSO", "keltodat(1), kelto-replay(1), kelto-playtest(1)", {}},
    },
};

// Fills the globals above through the handlers, then refuses combinations that no single row can
// judge. main calls it before anything else, because every later step reads what it leaves behind.
void readoptions(int argc, char** argv)
{
    // The whole line has to be read before the checks below, since a handler sees only its own
    // value and TABLE may stand after --watch.
    readcmdline(keltocommand, argc, argv);
    // tablearg is still null here unless TABLE was typed, because main calls findtable later. So
    // "--watch" alone is refused even where the search would have found a kelto.dat, and "--watch
    // my.dat" goes through.
    if (watcharg && !tablearg)
        clifail("--watch wants the TABLE to watch");
    // A recording's header holds the CRC-32 of a single table, which a file changed during the
    // watch would no longer match. Refusing here, ahead of openrecordings, also means that no file
    // to record into has been made yet.
    if (watcharg && (recordarg || playdemoarg))
        clifail("--watch plays no recording: a recording is of one table");
}
