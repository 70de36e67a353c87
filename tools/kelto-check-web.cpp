// What the table checks call unplayable in a table the page plays: the
// members the game cannot use, one line each in the checks' own words, for
// the page to show beside the picture while the game plays what it can.
// The page runs it in a module instance of its own, since reading the
// board draws on that instance's frame store.
#include "tools/check/check.h"

#include <emscripten.h>

#include <cerrno>
#include <string>

// The page's file system has no memory files: the one check that cuts an
// archive (picture data running into the next member) makes its copy in a
// temporary file instead.
extern "C" int memfd_create(const char*, unsigned)
{
    errno = ENOSYS;
    return -1;
}

// The table is the page's kelto.dat; shown is the name the visitor knows
// it by, for findings about the archive as a whole.
extern "C" EMSCRIPTEN_KEEPALIVE const char* web_check(const char* shown)
{
    static std::string lines;
    const char archive[] = "kelto.dat";
    findings all;
    if (checkarchivefile(archive, all)) {
        checkpictures(archive, readboardmaps(archive), all);
        checkpalette(archive, all);
        checkball(archive, all);
    }
    // in the order keltodat check gives them, the most serious first: a
    // loop over the ranks, since a sort would add a seventh to this module
    int worst = 0;
    for (const finding& f : all)
        worst = f.rank > worst ? f.rank : worst;
    lines.clear();
    for (int rank = 0; rank <= worst; rank++)
        for (const finding& f : all) {
            if (f.level != kError || f.rank != rank)
                continue;
            lines += (f.member == archive ? shown : f.member) + ": " + f.what;
            if (f.x >= 0)
                lines += " (" + std::to_string(f.x) + ", " + std::to_string(f.y) + ")";
            lines += "\n";
        }
    return lines.c_str();
}
