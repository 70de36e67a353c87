#include "base/readfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace {

template <class Buffer>
whole_read read_into(const char* path, size_t limit, Buffer* out, bool plain_only)
{
    out->clear();
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        return errno == ENOENT ? whole_missing : whole_failed;
    whole_read result = whole_ok;
    struct stat st;
    if (plain_only && (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)))
        result = whole_notplain;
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

whole_read read_whole(const char* path, size_t limit, std::string* out, bool plain_only)
{
    return read_into(path, limit, out, plain_only);
}

whole_read read_whole(const char* path, size_t limit, std::vector<unsigned char>* out, bool plain_only)
{
    return read_into(path, limit, out, plain_only);
}
