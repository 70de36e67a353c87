// An archive cut short where a member ends. The game's readers run on into
// whatever follows a member; on the cut copy they find only its own bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/readfile.h"
#include "tools/check/check.h"

namespace {

// Where there are no memory files (the browser's module), a temporary file
// takes the copy; it goes again with the cut archive.
int tempcopy(std::string* name)
{
    char path[] = "/tmp/kelto-check-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0)
        *name = path;
    return fd;
}

}  // namespace

cutarchive::cutarchive(const char* archive, long end)
{
    FILE* in = open_plain(archive);
    fd = memfd_create("kelto-check", MFD_CLOEXEC);
    if (fd < 0)
        fd = tempcopy(&temp);
    if (!in || fd < 0) {
        if (in)
            std::fclose(in);
        return;
    }
    std::vector<char> bytes((size_t)end);
    const bool whole = end == 0 || std::fread(bytes.data(), (size_t)end, 1, in) == 1;
    std::fclose(in);
    if (whole && (end == 0 || write(fd, bytes.data(), (size_t)end) == (ssize_t)end))
        path = temp.empty() ? "/proc/self/fd/" + std::to_string(fd) : temp;
}

cutarchive::~cutarchive()
{
    if (fd >= 0)
        close(fd);
    if (!temp.empty())
        unlink(temp.c_str());
}
