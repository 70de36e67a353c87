#include "base/readfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

FILE* open_plain(const char* path)
{
    // O_NONBLOCK so that a named pipe with no writer does not hold the open;
    // a plain file reads the same either way, but the flag goes again so
    // that nothing later sees it.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    int err = 0;
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    int flags = err ? -1 : fcntl(fd, F_GETFL);
    if (!err && (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1))
        err = errno;
    FILE* fp = err ? nullptr : fdopen(fd, "rb");
    if (!fp) {
        err = err ? err : errno;
        close(fd);
        errno = err;
    }
    return fp;
}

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
        if (out->size() > limit)
            result = whole_toolarge;
    }
    if (result == whole_ok && std::ferror(fp))
        result = whole_failed;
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
