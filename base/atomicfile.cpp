#include "base/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <stdio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string write_target(const char* path)
{
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::vector<char> buf((size_t)st.st_size + 2);
        ssize_t n = readlink(at.c_str(), buf.data(), buf.size());
        if (n <= 0 || (size_t)n >= buf.size())
            return at;
        std::string next(buf.data(), (size_t)n);
        size_t slash = at.rfind('/');
        at = next[0] == '/' || slash == std::string::npos ? next : at.substr(0, slash + 1) + next;
    }
    return at;
}

FILE* atomic_open(const char* path, atomic_temp* temp)
{
    // The temporary file goes beside the file a link names, so that the
    // rename replaces that file and the link stays.
    const std::string target = write_target(path);
    // O_EXCL so that two writers never share a temporary file; mode 0666 so
    // that a new file gets the permissions the umask gives any new file, and
    // a replaced one keeps its own. A file we may not write is not replaced,
    // just as opening it for writing would fail.
    struct stat old;
    bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && access(target.c_str(), W_OK) != 0)
        return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + "." + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (replacing)
            fchmod(fd, old.st_mode & 07777);
        FILE* fp = fdopen(fd, "wb");
        if (!fp) {
            close(fd);
            unlink(name.c_str());
            return nullptr;
        }
        temp->name = name;
        temp->buffer.resize(65536);
        setvbuf(fp, temp->buffer.data(), _IOFBF, temp->buffer.size());
        return fp;
    }
    return nullptr;
}

int atomic_close(FILE* fp, atomic_temp* temp, const char* target, bool ok)
{
    if (!atomic_finish(fp, temp, ok))
        return 0;
    if (rename(temp->name.c_str(), write_target(target).c_str()) == 0)
        return 1;
    int err = errno;
    unlink(temp->name.c_str());
    errno = err;
    return 0;
}

bool atomic_finish(FILE* fp, atomic_temp* temp, bool ok)
{
    // A write error the stream still holds in its buffer shows up here.
    int err = ok ? 0 : errno;
    if (ok && fflush(fp) != 0)
        ok = false, err = errno;
    if (fclose(fp) != 0 && ok)
        ok = false, err = errno;
    temp->buffer = std::vector<char>();
    if (ok)
        return true;
    unlink(temp->name.c_str());
    errno = err;
    return false;
}

int atomic_place(atomic_temp* temp, const char* target)
{
    // A hard link takes the name only if it is free; the temporary name then
    // goes. Where the file system has no hard links, a rename that refuses
    // to replace does the same.
    int placed = link(temp->name.c_str(), target);
#ifdef RENAME_NOREPLACE
    if (placed != 0 && errno != EEXIST)
        placed = renameat2(AT_FDCWD, temp->name.c_str(), AT_FDCWD, target, RENAME_NOREPLACE);
#endif
    int err = errno;
    if (placed == 0 || err != EEXIST)
        unlink(temp->name.c_str());
    errno = err;
    return placed == 0 ? 1 : 0;
}

void atomic_discard(atomic_temp* temp) { unlink(temp->name.c_str()); }

const char* write_failure(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return "no room left on the disk";
    case EACCES:
    case EPERM: return "no permission to write there";
    case EROFS: return "the disk is read-only";
    case EFBIG: return "the file would be too large";
    case ENOENT:
    case ENOTDIR: return "no such folder";
    case EISDIR: return "a folder has that name";
    default: return strerror(err);
    }
}
