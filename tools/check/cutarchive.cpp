// An archive cut short where a member ends. The game's readers run on into
// whatever follows a member; on the cut copy they find only its own bytes.
#include <cstdio>
#include <vector>

#include "base/readfile.h"
#include "base/system.h"
#include "tools/check/check.h"

cutarchive::cutarchive(const char* archive, long end)
{
    FILE* in = open_plain(archive);
    if (!in)
        return;
    std::vector<char> bytes((size_t)end);
    const bool whole = end == 0 || std::fread(bytes.data(), (size_t)end, 1, in) == 1;
    std::fclose(in);
    if (whole)
        path = sys_scratch(bytes.data(), bytes.size(), &fd);
}

cutarchive::~cutarchive() { sys_scratch_close(fd, path); }
