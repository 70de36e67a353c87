// keltodat check: reads an archive as the game would and says what the game
// will make of it, one line a finding, errors before warnings.
#pragma once
#include <string>
#include <vector>

#include "tools/kit/board.h"

enum severity { kError, kWarning };

struct finding {
    severity level;
    int rank;            // within a level, lower is more serious
    std::string member;  // as the game names it, or the archive's path
    std::string what;
    int x = -1, y = -1;  // a board place or pixel, when one applies
    // the board's rectangle it covers (for a ball's place, the ball's), when
    // the check knows one: for a page to mark it
    int left = -1, top = -1, width = 0, height = 0;
};
// A region's rectangle as a finding's.
void coverregion(finding& f, const region& r);
// A ball's place (its top-left corner x, y) as a finding's rectangle.
void coverball(finding& f);
typedef std::vector<finding> findings;

// The members, one at a time: missing, unreadable or malformed (errors) and
// legal but doubtful (warnings). Each appends to out.
// False when no member can be opened at all.
bool checkarchivefile(const char* archive, findings& out);
void checkpictures(const char* archive, const boardmaps& maps, findings& out);
void checkpalette(const char* archive, findings& out);
void checkball(const char* archive, findings& out);
// The first bitmap of a ball member that loads: 402 bytes, its header fits.
void checkballpicture(const unsigned char* bitmap, findings& out);
// The object map against the board and the ball's way round the table.
void checkcodes(const char* archive, const boardmaps& maps, findings& out);
void checkpaths(const boardmaps& maps, findings& out);
// The sound members: one that the game cannot play is a warning.
void checksounds(const char* archive, findings& out);

// The first end bytes of an archive as a file of their own, for the
// game's readers to try a member on its own bytes; path is empty when the
// copy could not be made.
struct cutarchive {
    int fd = -1;
    std::string path;
    std::string temp;  // a temporary file's name, where it is one
    cutarchive(const char* archive, long end);
    ~cutarchive();
};

// Every finding about the archive, errors before warnings, the most serious
// of each first.
findings checkall(const char* archive);
// The whole check: prints the findings (only errors when quiet) and returns
// the exit status, 1 when there is an error, else 0.
int checkarchive(const char* archive, bool quiet);
