// The file calls on a POSIX system.
#include "base/system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

bool sys_stat(const char* path, sys_file* out)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return false;
    out->kind = S_ISREG(st.st_mode) ? sys_plain : S_ISDIR(st.st_mode) ? sys_folder : sys_other;
    out->device = (uint64_t)st.st_dev;
    out->inode = (uint64_t)st.st_ino;
    return true;
}

FILE* sys_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }

FILE* sys_open_plain(const char* path)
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

FILE* sys_create(const char* path, const char* like)
{
    // Mode 0666 so that a new file gets the permissions the umask gives any
    // new file, and one made like another takes that one's.
    struct stat old;
    bool copy = like && stat(like, &old) == 0;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    if (copy)
        fchmod(fd, old.st_mode & 07777);
    FILE* fp = fdopen(fd, "wb");
    if (!fp) {
        int err = errno;
        close(fd);
        unlink(path);
        errno = err;
    }
    return fp;
}

int sys_create_fd(const char* path, unsigned mode)
{
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, (mode_t)mode);
}

long long sys_write(int fd, const void* data, size_t size) { return write(fd, data, size); }

int sys_truncate(int fd, int64_t size) { return ftruncate(fd, (off_t)size); }

int sys_close(int fd) { return close(fd); }

bool sys_writable(const char* path) { return access(path, W_OK) == 0; }

int sys_replace(const char* from, const char* to) { return rename(from, to); }

int sys_place(const char* from, const char* to)
{
    // A hard link takes the name only if it is free. Where the file system
    // has no hard links, a rename that refuses to replace does the same.
    int placed = link(from, to);
#ifdef RENAME_NOREPLACE
    if (placed != 0 && errno != EEXIST)
        placed = renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
    return placed;
}

int sys_remove(const char* path) { return unlink(path); }

int sys_mkdir(const char* path, unsigned mode) { return mkdir(path, (mode_t)mode); }

std::string sys_write_target(const char* path)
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

std::string sys_exe_folder()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    std::string exe(buf, (size_t)n);
    return exe.substr(0, exe.rfind('/'));
}

std::string sys_current_folder()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

std::string sys_scratch(const void* bytes, size_t size, int* handle)
{
    *handle = memfd_create("kelto-scratch", MFD_CLOEXEC);
    std::string path = "/proc/self/fd/" + std::to_string(*handle);
    if (*handle < 0) {
        // No memory files (the browser's module): a temporary file, gone
        // again at the close.
        char name[] = "/tmp/kelto-scratch-XXXXXX";
        *handle = mkstemp(name);
        if (*handle < 0)
            return "";
        path = name;
    }
    const char* p = (const char*)bytes;
    for (size_t left = size; left;) {
        const ssize_t n = write(*handle, p, left);
        if (n <= 0 && errno != EINTR) {
            sys_scratch_close(*handle, path);
            *handle = -1;
            return "";
        }
        if (n > 0)
            p += n, left -= (size_t)n;
    }
    return path;
}

void sys_scratch_close(int handle, const std::string& path)
{
    if (handle >= 0)
        close(handle);
    if (!path.empty() && path.rfind("/proc/self/fd/", 0) != 0)
        unlink(path.c_str());
}

bool sys_absolute(const char* path) { return path && path[0] == '/'; }

size_t sys_root_length(const std::string& path) { return !path.empty() && path[0] == '/' ? 1 : 0; }

void sys_lock(FILE* fp) { flockfile(fp); }
void sys_unlock(FILE* fp) { funlockfile(fp); }
int sys_getc(FILE* fp) { return getc_unlocked(fp); }
