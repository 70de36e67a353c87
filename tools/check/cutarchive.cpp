// An archive cut short where a member ends. The game's readers run on into
// whatever follows a member; on the cut copy they find only its own bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "base/readfile.h"
#include "tools/check/check.h"

cutarchive::cutarchive(const char* archive, long end)
{
    FILE* in = open_plain(archive);
    fd = memfd_create("kelto-check", MFD_CLOEXEC);
    if (!in || fd < 0) {
        if (in)
            std::fclose(in);
        return;
    }
    std::vector<char> bytes((size_t)end);
    const bool whole = end == 0 || std::fread(bytes.data(), (size_t)end, 1, in) == 1;
    std::fclose(in);
    if (whole && (end == 0 || write(fd, bytes.data(), (size_t)end) == (ssize_t)end))
        path = "/proc/self/fd/" + std::to_string(fd);
}

cutarchive::~cutarchive()
{
    if (fd >= 0)
        close(fd);
}
