/*
 * Reads a whole file into a string or a byte vector through one template, so both follow the same
 * rules. The open's errno is sorted into a result, then chunks are appended until the end, an
 * error or the limit.
 */
#include "base/readfile.h"

#include "base/system.h"

#include <cerrno>
#include <cstring>

FILE* open_plain(const char* path) { return sys_open_plain(path); }

const char* read_failure(int err)
{
    switch (err) {
    case EISDIR: return "a folder, not a file";
    case EINVAL: return "not a plain file (a pipe, a device or a socket)";
    default: return std::strerror(err);
    }
}

namespace {

template <class Buffer>
whole_read read_into(const char* path, size_t limit, Buffer* out)
{
    out->clear();
    FILE* fp = open_plain(path);
    if (!fp)
        return errno == ENOENT ? whole_missing : errno == EISDIR || errno == EINVAL ? whole_notplain : whole_failed;
    whole_read result = whole_ok;
    char chunk[16384];
    size_t n;
    while (result == whole_ok && (n = std::fread(chunk, 1, sizeof chunk, fp)) > 0) {
        out->insert(out->end(), chunk, chunk + n);
        // Checked after the append, so out can end up to a chunk over the limit; a file of exactly
        // limit bytes passes.
        if (out->size() > limit)
            result = whole_toolarge;
    }
    if (result == whole_ok && std::ferror(fp))
        result = whole_failed;
    // fclose may change errno, which the caller needs for whole_failed.
    int err = errno;
    std::fclose(fp);
    errno = err;
    return result;
}

}  // namespace

whole_read read_whole(const char* path, size_t limit, std::string* out) { return read_into(path, limit, out); }

whole_read read_whole(const char* path, size_t limit, std::vector<unsigned char>* out)
{
    return read_into(path, limit, out);
}
