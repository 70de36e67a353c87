// The rows of kelto's command line and the texts that go with them.
#include "game/options.h"

#include "game/tablesearch.h"

const char* tablearg = nullptr;
const char* recordarg = nullptr;
const char* playdemoarg = nullptr;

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
             {"F12, Print Screen", "save the screen as kelto-NNNN.png in the current folder"},
         }},
        {"FILES",
         "The table is the first of these that opens:",
         {
             {"./kelto.dat", "a table in the current folder"},
             {"$XDG_DATA_HOME/kelto/kelto.dat", "a table of the player's own (XDG_DATA_HOME is ~/.local/share "
                                                "when unset)"},
             {"DIR/kelto/kelto.dat",
              "for each DIR of $XDG_DATA_DIRS in turn (/usr/local/share:/usr/share when unset)"},
             {KELTO_DATA_FROM_BIN "/kelto.dat",
              "the default table installed with the game, from the folder that holds the kelto program"},
         }},
        {"ENVIRONMENT",
         "",
         {
             {"XDG_DATA_HOME, XDG_DATA_DIRS", "where tables are looked for, as under FILES"},
         }},
        {"EXIT STATUS",
         "",
         {
             {"0", "the game ended with Esc or by closing its window"},
             {"1", "a recording could not be written in full; standard error says why"},
             {"2", "the command line was not understood, a recording to play is malformed (standard error "
                   "names the line) or the file to record into cannot be made"},
             {"255", "the table could not be loaded; standard output says what failed"},
         }},
        {"SEE ALSO", "keltodat(1), kelto-replay(1)", {}},
    },
};

void readoptions(int argc, char** argv) { readcmdline(keltocommand, argc, argv); }
