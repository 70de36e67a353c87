#include "data/atomicfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* atomic_open(const char* target, atomic_temp* temp) {
    // O_EXCL so that two writers never share a temporary file; mode 0666 so
    // that a new file gets the permissions the umask gives any new file, and
    // a replaced one keeps its own. A file we may not write is not replaced,
    // just as opening it for writing would fail.
    struct stat old;
    bool replacing = stat(target, &old) == 0;
    if (replacing && access(target, W_OK) != 0) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = std::string(target) + "." + std::to_string(getpid()) + "." +
                           std::to_string(attempt) + ".tmp";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return nullptr;
        }
        if (replacing) fchmod(fd, old.st_mode & 07777);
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

int atomic_close(FILE* fp, atomic_temp* temp, const char* target, bool ok) {
    // A write error the stream still holds in its buffer shows up here.
    if (ok && fflush(fp) != 0) ok = false;
    if (fclose(fp) != 0) ok = false;
    temp->buffer = std::vector<char>();
    if (ok && rename(temp->name.c_str(), target) == 0) return 1;
    unlink(temp->name.c_str());
    return 0;
}
