#include "base/atomicfile.h"

#include <cerrno>
#include <cstring>

#include "base/system.h"

std::string write_target(const char* path) { return sys_write_target(path); }

FILE* atomic_open(const char* path, atomic_temp* temp)
{
    // The temporary file goes beside the file a link names, so that the
    // rename replaces that file and the link stays.
    const std::string target = write_target(path);
    // A new name each try, so that two writers never share a temporary
    // file. A file we may not write is not replaced, just as opening it for
    // writing would fail; a replaced file keeps its permissions.
    sys_file old;
    bool replacing = sys_stat(target.c_str(), &old);
    if (replacing && !sys_writable(target.c_str()))
        return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + "." + std::to_string(sys_process_id()) + "." + std::to_string(attempt) + ".tmp";
        FILE* fp = sys_create(name.c_str(), replacing ? target.c_str() : nullptr);
        if (!fp) {
            if (errno == EEXIST)
                continue;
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
    if (sys_replace(temp->name.c_str(), write_target(target).c_str()) == 0)
        return 1;
    int err = errno;
    sys_remove(temp->name.c_str());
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
    sys_remove(temp->name.c_str());
    errno = err;
    return false;
}

int atomic_place(atomic_temp* temp, const char* target)
{
    // The temporary name goes once the file has its own.
    int placed = sys_place(temp->name.c_str(), target);
    int err = errno;
    if (placed == 0 || err != EEXIST)
        sys_remove(temp->name.c_str());
    errno = err;
    return placed == 0 ? 1 : 0;
}

void atomic_discard(atomic_temp* temp) { sys_remove(temp->name.c_str()); }

const char* write_failure(int err)
{
    switch (err) {
    case ENOSPC:
#ifdef EDQUOT  // Windows has no quotas to run out of
    case EDQUOT:
#endif
        return "no room left on the disk";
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
