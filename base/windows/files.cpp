// The file calls on Windows: the wide calls, the path turned from UTF-8, and
// every descriptor binary (a text one turns \n into \r\n and stops at
// Ctrl-Z).
#include "base/system.h"

#include "base/windows/utf16.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

namespace {

// errno from the last system error of a move.
int move_errno(DWORD error)
{
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
    }
}

// A path with '/' between its names, as the program joins them.
std::string slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

}  // namespace

bool sys_stat(const char* path, sys_file* out)
{
    struct _stat64 st;
    if (_wstat64(widen(path).c_str(), &st) != 0)
        return false;
    out->kind = (st.st_mode & _S_IFMT) == _S_IFREG   ? sys_plain
                : (st.st_mode & _S_IFMT) == _S_IFDIR ? sys_folder
                                                     : sys_other;
    out->device = (uint64_t)st.st_dev;
    out->inode = 0;
    // The file index stands in for an inode: two paths to one file share it.
    HANDLE h = CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info)) {
        out->device = info.dwVolumeSerialNumber;
        out->inode = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
    }
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    return true;
}

FILE* sys_fopen(const char* path, const char* mode) { return _wfopen(widen(path).c_str(), widen(mode).c_str()); }

FILE* sys_open_plain(const char* path)
{
    // Only a plain file is opened: a folder or a device is refused by name
    // first, so that the open never waits on one.
    sys_file st;
    if (!sys_stat(path, &st))
        return nullptr;
    if (st.kind != sys_plain) {
        errno = st.kind == sys_folder ? EISDIR : EINVAL;
        return nullptr;
    }
    return sys_fopen(path, "rb");
}

FILE* sys_create(const char* path, const char* like)
{
    // A file we may write is made writable whatever like was: Windows keeps
    // only the read-only mark, and a replaced file would keep ours.
    (void)like;
    int fd = sys_create_fd(path, 0666);
    if (fd < 0)
        return nullptr;
    FILE* fp = _fdopen(fd, "wb");
    if (!fp) {
        int err = errno;
        _close(fd);
        sys_remove(path);
        errno = err;
    }
    return fp;
}

int sys_create_fd(const char* path, unsigned mode)
{
    (void)mode;
    return _wopen(widen(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

long long sys_write(int fd, const void* data, size_t size)
{
    return _write(fd, data, size > 0x40000000 ? 0x40000000u : (unsigned)size);
}

int sys_truncate(int fd, int64_t size) { return _chsize_s(fd, size) == 0 ? 0 : -1; }

int sys_close(int fd) { return _close(fd); }

bool sys_writable(const char* path) { return _waccess(widen(path).c_str(), 2) == 0; }

int sys_replace(const char* from, const char* to)
{
    // rename refuses a name that is taken; the move replaces it.
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = move_errno(GetLastError());
    return -1;
}

int sys_place(const char* from, const char* to)
{
    if (MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = move_errno(GetLastError());
    return -1;
}

int sys_remove(const char* path) { return _wunlink(widen(path).c_str()); }

int sys_mkdir(const char* path, unsigned mode)
{
    (void)mode;  // a new folder takes its parent's permissions
    return _wmkdir(widen(path).c_str());
}

std::string sys_write_target(const char* path) { return path; }

std::string sys_exe_folder()
{
    std::wstring buf(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, &buf[0], (DWORD)buf.size());
    if (n == 0 || n >= buf.size())
        return std::string();
    buf.resize(n);
    std::string exe = slashed(narrow(buf.c_str()));
    return exe.substr(0, exe.rfind('/'));
}

std::string sys_current_folder()
{
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring buf(n ? n : 1, L'\0');
    if (n == 0 || GetCurrentDirectoryW(n, &buf[0]) == 0)
        return ".";
    buf.resize(wcslen(buf.c_str()));
    return slashed(narrow(buf.c_str()));
}

std::string sys_scratch(const void* bytes, size_t size, int* handle)
{
    // No file lives in memory alone here: a temporary one, gone at the close.
    *handle = -1;
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH)
        return "";
    static int made = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string path = narrow(folder) + "kelto-scratch-" + std::to_string(sys_process_id()) + "-" +
                           std::to_string(made++) + ".tmp";
        FILE* fp = sys_create(path.c_str(), nullptr);
        if (!fp && errno == EEXIST)
            continue;
        if (!fp)
            return "";
        const bool whole = (size == 0 || std::fwrite(bytes, size, 1, fp) == 1) & (std::fclose(fp) == 0);
        if (whole)
            return path;
        sys_remove(path.c_str());
        return "";
    }
    return "";
}

void sys_scratch_close(int, const std::string& path)
{
    if (!path.empty())
        sys_remove(path.c_str());
}

bool sys_absolute(const char* path) { return path && sys_root_length(path) > 0; }

size_t sys_root_length(const std::string& path)
{
    auto slash = [](char c) { return c == '/' || c == '\\'; };
    // "C:\" or "C:/"; a drive letter with no slash after it is relative to
    // that drive's current folder, so no root.
    if (path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' && slash(path[2]))
        return 3;
    // "\\server\share\" and "\\?\": the share or the prefix is the root.
    if (path.size() >= 2 && slash(path[0]) && slash(path[1])) {
        size_t at = path.find_first_of("/\\", 2);
        at = at == std::string::npos ? path.size() : path.find_first_of("/\\", at + 1);
        return at == std::string::npos ? path.size() : at + 1;
    }
    return 0;
}

void sys_lock(FILE* fp) { _lock_file(fp); }
void sys_unlock(FILE* fp) { _unlock_file(fp); }
int sys_getc(FILE* fp) { return _getc_nolock(fp); }
