// keltodat check: every finding about an archive, errors first.
#include "tools/check/check.h"

#include <algorithm>
#include <cstdio>

void coverregion(finding& f, const region& r)
{
    f.left = r.left, f.top = r.top, f.width = r.right - r.left + 1, f.height = r.bottom - r.top + 1;
}

void coverball(finding& f) { f.left = f.x, f.top = f.y, f.width = f.height = kBallSize; }

findings checkall(const char* archive)
{
    findings all;
    if (checkarchivefile(archive, all)) {
        const boardmaps& maps = readboardmaps(archive);
        checkpictures(archive, maps, all);
        checkpalette(archive, all);
        checkball(archive, all);
        checkcodes(archive, maps, all);
        checkpaths(maps, all);
        checksounds(archive, all);
    }
    std::stable_sort(all.begin(), all.end(), [](const finding& a, const finding& b) {
        return a.level != b.level ? a.level < b.level : a.rank < b.rank;
    });
    return all;
}

int checkarchive(const char* archive, bool quiet)
{
    const findings all = checkall(archive);
    bool error = false;
    for (const finding& f : all) {
        error = error || f.level == kError;
        if (quiet && f.level != kError)
            continue;
        std::printf("%s: %s: %s", f.member.c_str(), f.level == kError ? "error" : "warning", f.what.c_str());
        if (f.x >= 0)
            std::printf(" (%d, %d)", f.x, f.y);
        std::printf("\n");
    }
    return error ? 1 : 0;
}
