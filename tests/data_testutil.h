// Fixtures shared by the archive, PCX and keltodat tests: scratch files, a
// count of open descriptors, and a child process whose writes are cut short.
#pragma once
#include <dirent.h>
#include <ftw.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/wadpack.h"

typedef std::vector<unsigned char> bytes;

inline int remove_entry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// Fresh folders under the system's temporary folder, removed with everything
// in them when the test program ends.
inline std::string scratch_dir() {
    static std::vector<std::string> made;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        atexit([] {
            for (const std::string& d : made)
                nftw(d.c_str(), remove_entry, 8, FTW_DEPTH | FTW_PHYS);
        });
    }
    char templ[] = "/tmp/kelto-data-XXXXXX";
    const char* d = mkdtemp(templ);
    if (!d) return "/tmp";
    made.push_back(d);
    return d;
}

inline void write_bytes(const std::string& path, const bytes& b) {
    FILE* fp = fopen(path.c_str(), "wb");
    if (!fp) return;
    if (!b.empty()) fwrite(b.data(), 1, b.size(), fp);
    fclose(fp);
}

inline bytes read_bytes(const std::string& path) {
    bytes b;
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return b;
    int ch;
    while ((ch = getc(fp)) != EOF) b.push_back((unsigned char)ch);
    fclose(fp);
    return b;
}

inline bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The names in a folder, sorted, "." and ".." left out.
inline std::vector<std::string> dir_names(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

inline int open_fds() { return (int)dir_names("/proc/self/fd").size(); }

// Runs fn in a child whose files may not grow past limit bytes (a write past
// it fails instead of raising SIGXFSZ); returns fn's result, or -1.
inline int with_file_size_limit(long limit, const std::function<int()>& fn) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl = {(rlim_t)limit, (rlim_t)limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// An archive of the given members, written with the packer.
inline std::string pack_archive(const std::string& path, const std::vector<wad_member>& members) {
    wad_pack(path.c_str(), members, nullptr);
    return path;
}

inline void put16(bytes* b, int v) {
    b->push_back((unsigned char)(v & 0xFF));
    b->push_back((unsigned char)((v >> 8) & 0xFF));
}

inline void put32(bytes* b, long v) {
    for (int i = 0; i < 4; ++i) b->push_back((unsigned char)((v >> (8 * i)) & 0xFF));
}
