// What the tests share: scratch folders, file helpers, little-endian
// builders, archives, and children (a function or a tool) whose output and
// exit status are caught.
#pragma once
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/wadpack.h"

namespace fixture {

typedef std::vector<unsigned char> bytes;

inline void put16(bytes& b, int v)
{
    b.push_back((unsigned char)(v & 0xff));
    b.push_back((unsigned char)((v >> 8) & 0xff));
}

inline void put32(bytes& b, long v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((unsigned char)((v >> (8 * i)) & 0xff));
}

// ---- scratch folders and files ---------------------------------------------

inline int removeentry(const char* path, const struct stat*, int, FTW*) { return remove(path); }

// A fresh folder, removed with everything in it when the test program ends.
// Only the process that made it removes it: a child that ends through exit()
// (a fatal path of the game) runs the same atexit list.
inline std::string scratchdir()
{
    static std::vector<std::string> made;
    static pid_t owner = 0;
    if (!owner) {
        owner = getpid();
        atexit([] {
            if (getpid() != owner)
                return;
            for (const std::string& d : made)
                nftw(d.c_str(), removeentry, 8, FTW_DEPTH | FTW_PHYS);
        });
    }
    char templ[] = "/tmp/kelto-test-XXXXXX";
    if (!mkdtemp(templ))
        return "/tmp";
    if (getpid() == owner)
        made.push_back(templ);
    return templ;
}

inline bool writefile(const std::string& path, const bytes& b)
{
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp)
        return false;
    bool ok = b.empty() || std::fwrite(b.data(), b.size(), 1, fp) == 1;
    return std::fclose(fp) == 0 && ok;
}

inline std::string readfile(const std::string& path)
{
    std::string s;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
        s.append(buf, n);
    std::fclose(fp);
    return s;
}

inline bytes readbytes(const std::string& path)
{
    std::string s = readfile(path);
    return bytes(s.begin(), s.end());
}

inline bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The names in a folder, sorted, "." and ".." left out.
inline std::vector<std::string> listdir(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline int openfds() { return (int)listdir("/proc/self/fd").size(); }

// ---- archives ----------------------------------------------------------------

struct member {
    std::string name;
    bytes data;
};

// An archive built byte by byte: 4-byte header, 20-byte directory entries
// (names upper-cased), then the members in order.
inline bytes archive(const std::vector<member>& members)
{
    bytes b;
    put16(b, 0x4457);
    put16(b, (int)members.size());
    long at = 4 + 20 * (long)members.size();
    for (const member& m : members) {
        unsigned char name[16] = {0};
        for (size_t i = 0; i < m.name.size() && i < 15; i++)
            name[i] = (unsigned char)std::toupper((unsigned char)m.name[i]);
        b.insert(b.end(), name, name + 16);
        put32(b, at);
        at += (long)m.data.size();
    }
    for (const member& m : members)
        b.insert(b.end(), m.data.begin(), m.data.end());
    return b;
}

// An archive of the given members written with the packer; returns path.
inline std::string packarchive(const std::string& path, const std::vector<wad_member>& members)
{
    wad_pack(path.c_str(), members, nullptr);
    return path;
}

// ---- children ------------------------------------------------------------------

struct outcome {
    int status;  // exit status, or 1000 + signal
    std::string out, err;
};

// Runs f in a child process and returns what it printed on standard output
// and standard error and how it ended (status 0 if f returns). The child
// ends with _exit, so that none of this program's exit handlers run twice.
inline outcome inchild(const std::function<void()>& f)
{
    std::fflush(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0)
        return {-1, "", ""};
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return {-1, "", ""};
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (out[1] > 2)
            close(out[1]);
        if (err[1] > 2)
            close(err[1]);
        f();
        std::fflush(nullptr);
        _exit(0);
    }
    close(out[1]);
    close(err[1]);
    outcome o{-1, "", ""};
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* to[2] = {&o.out, &o.err};
    for (int open = 2; open > 0 && poll(p, 2, -1) > 0;)
        for (int i = 0; i < 2; i++) {
            if (p[i].fd < 0 || !p[i].revents)
                continue;
            char buf[4096];
            ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n > 0) {
                to[i]->append(buf, (size_t)n);
            } else {
                close(p[i].fd);
                p[i].fd = -1;
                open--;
            }
        }
    int st = 0;
    if (pid > 0)
        waitpid(pid, &st, 0);
    o.status = pid < 0 ? -1 : WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
    return o;
}

// In a child: becomes the program at path with args (status 127 if it
// cannot be run).
[[noreturn]] inline void exectool(const std::string& path, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
}

// In a child: a watchdog that ends this process with SIGKILL after the given
// seconds, whatever signals the program it becomes may catch. The outcome's
// status is then 1000 + SIGKILL.
inline void killafter(unsigned seconds)
{
    pid_t self = getpid();
    if (fork() == 0) {
        // Gone with the process it watches, so that it never kills another
        // that got the same number.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != self)
            _exit(0);
        for (int fd = 0; fd < 3; fd++)
            close(fd);
        sleep(seconds);
        kill(self, SIGKILL);
        _exit(0);
    }
}

// Runs the program at path with args, in folder dir (the current one if
// empty).
inline outcome runtool(const std::string& path, const std::vector<std::string>& args, const std::string& dir = "")
{
    return inchild([&] {
        if (!dir.empty() && chdir(dir.c_str()) != 0)
            _exit(126);
        exectool(path, args);
    });
}

// Runs fn in a child whose files may not grow past limit bytes (a write past
// it fails instead of raising SIGXFSZ); returns fn's result, or -1.
inline int withfilesizelimit(long limit, const std::function<int()>& fn)
{
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl = {(rlim_t)limit, (rlim_t)limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        int result = fn();
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace fixture
