// Where a member ends. The archive records only where members begin, and
// the game's readers run on into whatever follows; a member that needs more
// bytes than it has before the next one begins reads the next one's.
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/readfile.h"
#include "data/wad.h"
#include "tools/check/check.h"

long memberend(const char* archive, const char* name, long* start)
{
    FILE* fp = open_plain(archive);
    if (!fp)
        return -1;
    WAD header;
    std::vector<member_tag> tags;
    if (std::fread(&header, sizeof header, 1, fp) == 1 && header.files > 0) {
        tags.resize((size_t)header.files);
        if (std::fread(tags.data(), sizeof(member_tag), tags.size(), fp) != tags.size())
            tags.clear();
    }
    std::fseek(fp, 0, SEEK_END);
    const long size = std::ftell(fp);
    std::fclose(fp);
    char up[16] = {0};
    for (size_t i = 0; name[i] && i < 15; i++)
        up[i] = (char)std::toupper((unsigned char)name[i]);
    const member_tag* found = nullptr;
    for (const member_tag& t : tags)
        if (!found && std::memchr(t.filename, 0, sizeof t.filename) && std::strcmp(t.filename, up) == 0)
            found = &t;
    if (!found || found->offset < 0)
        return -1;
    long end = size;
    for (const member_tag& t : tags)
        if (t.offset > found->offset && t.offset < end)
            end = t.offset;
    *start = found->offset;
    return end;
}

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
