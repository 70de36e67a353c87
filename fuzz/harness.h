// What every fuzz target shares: the input as a file that the readers can
// open by name, a small archive writer, and a way to go on after the fatal
// report instead of ending the process.
#pragma once
#include <fcntl.h>
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/wad.h"
#include "game/kelto.h"

// No reader allocates by what a header claims, only by what the data hold
// or a fixed bound, so the fuzzer's own memory limits stand unchanged: a
// large allocation is a finding. UBSan stops at its first report so that the
// fuzzer sees it as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace fuzz {

typedef std::vector<unsigned char> bytes;

// The input lives in one memory file, reopened by its /proc name on every
// run, so nothing touches the disk. It is written over and then cut to size,
// so the pages an input of the same size used are kept, not freed and
// cleared again.
inline const char* input_file(const uint8_t* data, size_t size)
{
    static int fd = -1;
    static char path[64];
    if (fd < 0) {
        fd = memfd_create("kelto-fuzz", 0);
        if (fd < 0) {
            perror("memfd_create");
            abort();
        }
        snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    }
    if ((size && pwrite(fd, data, size, 0) != (ssize_t)size) || ftruncate(fd, (off_t)size) != 0) {
        perror("writing the input file");
        abort();
    }
    return path;
}

struct member {
    const char* name;  // as stored: upper case, up to 15 characters
    const uint8_t* data;
    size_t size;
};

// The archive layout: header, directory, then the members in order.
inline bytes archive(const member* members, int count)
{
    bytes out(4 + 20 * (size_t)count);
    WAD header = {0x4b4c, (int16_t)count};
    memcpy(out.data(), &header, sizeof header);
    size_t offset = out.size();
    for (int i = 0; i < count; i++) {
        member_tag tag = {};
        strncpy(tag.filename, members[i].name, sizeof tag.filename - 1);
        tag.offset = (int32_t)offset;
        memcpy(out.data() + 4 + 20 * i, &tag, sizeof tag);
        offset += members[i].size;
    }
    for (int i = 0; i < count; i++)
        out.insert(out.end(), members[i].data, members[i].data + members[i].size);
    return out;
}

// A table archive from the input: four 32-bit lengths (board, object
// picture, palette, ball; a length with its top bit set leaves that member
// out of the directory), then the members in that order, the last one cut
// where the input ends. Empty when the input is too short for the lengths.
inline bytes table_archive(const uint8_t* data, size_t size)
{
    static const char* const names[4] = {"PBOARD0.PCX", "POBJ0.PCX", "DIRVA.PAL", "BALL.PBM"};
    if (size < 16)
        return bytes();
    member members[4];
    int count = 0;
    size_t at = 16;
    for (int i = 0; i < 4; i++) {
        uint32_t len;
        memcpy(&len, data + 4 * i, 4);
        size_t n = std::min((size_t)(len & 0x7fffffff), size - at);
        if (!(len & 0x80000000))
            members[count++] = member{names[i], data + at, n};
        at += n;
    }
    return archive(members, count);
}

// That archive as the input file, or null when the input is too short.
inline const char* table_file(const uint8_t* data, size_t size)
{
    const bytes wad = table_archive(data, size);
    return wad.empty() ? nullptr : input_file(wad.data(), wad.size());
}

// The readers' output goes nowhere; a static buffer so that printing never
// allocates inside a call whose leftovers the guard below releases.
inline void quiet_stdout()
{
    static char buffer[BUFSIZ];
    if (!freopen("/dev/null", "w", stdout))
        abort();
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// error() ends the program without releasing what the loader holds (the
// member's stream, the item block); the harness goes on, so it notes what a
// call allocates and opens and releases what a fatal exit left behind.
struct fatal_exit {
    int status;
};
[[noreturn]] inline void throw_fatal(int status) { throw fatal_exit{status}; }

namespace guard {
constexpr int kMaxBlocks = 1024;
inline const volatile void* blocks[kMaxBlocks];
inline int nblocks = 0;
inline bool armed = false;

inline void on_malloc(const volatile void* p, size_t)
{
    if (armed && nblocks < kMaxBlocks)
        blocks[nblocks++] = p;
}
inline void on_free(const volatile void* p)
{
    if (!armed)
        return;
    for (int i = nblocks - 1; i >= 0; i--)
        if (blocks[i] == p) {
            blocks[i] = blocks[--nblocks];
            return;
        }
}

// glibc keeps every open stream on one chain, newest first.
extern "C" FILE* _IO_list_all;
inline std::vector<FILE*> open_streams()
{
    std::vector<FILE*> streams;
    for (FILE* f = _IO_list_all; f; f = f->_chain)
        streams.push_back(f);
    return streams;
}
}  // namespace guard

// Runs fn with fatalexit caught; returns the exit status, or -1 when fn
// returned normally.
template <class Fn>
int run_guarded(Fn fn)
{
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        fatalexit = throw_fatal;
        __sanitizer_install_malloc_and_free_hooks(guard::on_malloc, guard::on_free);
    }
    std::vector<FILE*> before = guard::open_streams();
    guard::nblocks = 0;
    guard::armed = true;
    int status = -1;
    try {
        fn();
    } catch (const fatal_exit& e) {
        status = e.status;
    }
    // Only once the exception itself is gone: its storage came from the heap
    // too, and its own release takes it off the list.
    if (status >= 0) {
        for (FILE* f : guard::open_streams()) {
            bool old = false;
            for (FILE* g : before)
                old = old || f == g;
            if (!old)
                fclose(f);
        }
        guard::armed = false;
        for (int i = 0; i < guard::nblocks; i++)
            free(const_cast<void*>(guard::blocks[i]));
    }
    guard::armed = false;
    return status;
}

// Runs fn in a folder of its own where "kelto.dat" stands for target (the
// game opens its archive by that name in the current folder), then returns
// to the folder the fuzzer was started in, where it keeps its corpus.
template <class Fn>
void in_table_folder(const char* target, Fn fn)
{
    static std::string folder;
    static std::string linked;
    if (folder.empty()) {
        char templ[] = "/tmp/kelto-fuzz-XXXXXX";
        if (!mkdtemp(templ))
            abort();
        folder = templ;
        static std::string link = folder + "/kelto.dat";
        atexit([] {
            unlink(link.c_str());
            rmdir(folder.c_str());
        });
    }
    if (linked != target) {
        std::string link = folder + "/kelto.dat";
        unlink(link.c_str());
        if (symlink(target, link.c_str()) != 0)
            abort();
        linked = target;
    }
    int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home < 0 || chdir(folder.c_str()) != 0)
        abort();
    fn();
    if (fchdir(home) != 0)
        abort();
    close(home);
}

}  // namespace fuzz
