// The system's calls as the rest of the program counts on them, on every
// system: files are bytes, a replace replaces, a taken name is refused, the
// clock's sleep keeps its deadline, workers' bytes all come, in order.
#include "base/system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/atomicfile.h"
#include "base/folders.h"
#include "base/readfile.h"
#include "base/workers.h"

namespace {

// A folder of the test's own under the system's temporary folder, gone
// with the test.
struct scratchfolder {
    std::string path;
    explicit scratchfolder(const char* name) : path(make(name)) {}
    // The path is read as UTF-8 whatever the system's own narrow encoding is. The whole tree goes,
    // so a test need not remove its files one by one.
    ~scratchfolder() { std::filesystem::remove_all(std::filesystem::u8path(path)); }
    operator std::string() const { return path; }
    static std::string make(const char* name);
};

std::string scratchfolder::make(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    if (!tmp)
        tmp = std::getenv("TEMP");
    // The process id keeps two runs at the same time apart, and the name keeps the tests of one
    // run apart.
    std::string folder =
        std::string(tmp ? tmp : "/tmp") + "/kelto-system-" + std::to_string(sys_process_id()) + "-" + name;
    // TEMP on Windows holds backslashes; with one kind of slash the tests can add "/" and a file
    // name on every system.
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_TRUE(make_folders(folder, 0700)) << folder;
    return folder;
}

// Reads at most 1 MiB. A failed read is reported here, and the caller still gets whatever string
// was left.
std::string readback(const std::string& path)
{
    std::string got;
    EXPECT_EQ(read_whole(path.c_str(), 1 << 20, &got), whole_ok) << path;
    return got;
}

bool writefile(const std::string& path, const std::string& bytes)
{
    atomic_temp temp;
    FILE* fp = atomic_open(path.c_str(), &temp);
    // The fwrite is an argument of atomic_close, so the bytes are written before the close begins,
    // and a short write reaches it as false. When the open fails neither call is made.
    return fp && atomic_close(fp, &temp, path.c_str(), std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size());
}

// Line ends of both kinds, a Ctrl-Z and a zero: a text stream would change
// or stop at each.
const std::string kAwkward = std::string("a\nb\r\nc\x1a"
                                         "d\0e\n",
                                         11);

TEST(System, FilesAreWrittenAndReadAsBytes)
{
    const scratchfolder folder("bytes");
    struct Case {
        const char* name;
        const char* file;
    };
    // The second name is given as UTF-8 bytes, so its spelling does not depend on the encoding of
    // the source.
    const Case cases[] = {{"a plain name", "plain.bin"}, {"a name outside ASCII", "caf\xc3\xa9-\xe2\x98\x85.bin"}};
    for (const Case& c : cases) {
        const std::string path = folder.path + "/" + c.file;
        ASSERT_TRUE(writefile(path, kAwkward)) << c.name;
        EXPECT_EQ(readback(path), kAwkward) << c.name;
        sys_file st;
        ASSERT_TRUE(sys_stat(path.c_str(), &st)) << c.name;
        EXPECT_EQ(st.kind, sys_plain) << c.name;
        FILE* fp = sys_fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr) << c.name;
        std::string got;
        // ch is an int so that EOF stays distinct from every byte value; the cast to char comes
        // only after that test.
        for (int ch; (ch = sys_getc(fp)) != EOF;)
            got += (char)ch;
        std::fclose(fp);
        EXPECT_EQ(got, kAwkward) << c.name;
        EXPECT_EQ(sys_remove(path.c_str()), 0) << c.name;
    }
}

TEST(System, AReplaceReplacesAFileThatIsThere)
{
    const scratchfolder folder("replace");
    const std::string path = folder.path + "/twice.txt";
    // The lengths go up and then down: if the last text were written over the second in place, the
    // tail of the longer one would still be there.
    for (const char* text : {"first\n", "second, longer\n", "3\n"}) {
        ASSERT_TRUE(writefile(path, text)) << text;
        EXPECT_EQ(readback(path), text);
    }
}

TEST(System, ANameThatIsTakenIsNeverTaken)
{
    const scratchfolder folder("place");
    const std::string taken = folder.path + "/taken", free = folder.path + "/free", from = folder.path + "/from";
    ASSERT_TRUE(writefile(taken, "old"));
    ASSERT_TRUE(writefile(from, "new"));
    // errno is looked at right after each refused call, before any other call can change it.
    EXPECT_EQ(sys_create(taken.c_str(), nullptr), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(sys_place(from.c_str(), taken.c_str()), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(readback(taken), "old");
    // This also shows that the refused sys_place above left its source in place, since the same
    // file is now moved to a free name.
    EXPECT_EQ(sys_place(from.c_str(), free.c_str()), 0);
    EXPECT_EQ(readback(free), "new");
}

TEST(System, OnlyAPlainFileOpensForReading)
{
    const scratchfolder folder("plain");
    EXPECT_EQ(open_plain(folder.path.c_str()), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(open_plain((folder.path + "/none").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(System, OneFileIsOneFileHoweverItIsSpelt)
{
    const scratchfolder folder("same");
    ASSERT_TRUE(writefile(folder.path + "/a", "a"));
    ASSERT_TRUE(writefile(folder.path + "/b", "b"));
    sys_file a, again, b;
    ASSERT_TRUE(sys_stat((folder.path + "/a").c_str(), &a));
    ASSERT_TRUE(sys_stat((folder.path + "/./a").c_str(), &again));
    ASSERT_TRUE(sys_stat((folder.path + "/b").c_str(), &b));
    // Device and inode together name a file; an inode number alone may be repeated on another
    // device.
    EXPECT_TRUE(a.device == again.device && a.inode == again.inode);
    EXPECT_FALSE(a.device == b.device && a.inode == b.inode);
}

TEST(System, AScratchFileHoldsItsBytes)
{
    int handle = -1;
    const std::string path = sys_scratch(kAwkward.data(), kAwkward.size(), &handle);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(readback(path), kAwkward);
    // The file is read back by its path while the handle is still open; the close needs both the
    // handle and the path.
    sys_scratch_close(handle, path);
}

TEST(System, TheSleepNeverEndsBeforeItsDeadline)
{
    // clock_nanosleep's absolute deadline once returned at once: each sleep
    // must end at or after the time it was given.
    for (int64_t ahead : {0LL, 1000000LL, 5000000LL, 17000000LL}) {
        // With 0 ahead the deadline has been reached before the sleep is even called, so that
        // round covers a due time already past.
        const int64_t due = sys_now() + ahead;
        sys_sleep_until(due);
        EXPECT_GE(sys_now(), due) << ahead << " ns ahead";
    }
}

TEST(System, TheUtcTimeOfTheEpoch)
{
    std::tm t;
    ASSERT_TRUE(sys_utc(0, &t));
    // tm_year counts from 1900, so 1970 is 70, and tm_yday counts from 0, so the first of January
    // is 0.
    EXPECT_EQ(t.tm_year, 70);
    EXPECT_EQ(t.tm_yday, 0);
    EXPECT_EQ(t.tm_hour, 0);
    EXPECT_GE(sys_cpus(), 1);
}

TEST(System, EveryWorkersBytesComeInTheirOrder)
{
    const int jobs = 3;
    // One string for each job, sized before the run because take indexes it by job number.
    std::vector<std::string> got(jobs);
    worker_calls calls;
    calls.work = [](int job, const worker_send& send) {
        for (int i = 0; i < 1000; i++) {
            const std::string piece = std::to_string(job) + ":" + std::to_string(i) + ";";
            // A refused send ends the job at once and makes it report failure.
            if (!send(piece.data(), piece.size()))
                return false;
        }
        return true;
    };
    // Bytes are appended as they arrive and compared only when joined, so the test holds however
    // the pieces are cut or the jobs interleaved. Within one job the order must be kept: job 2 has
    // to begin "2:0;2:1;".
    calls.take = [&](int job, const char* data, size_t size) { got[(size_t)job].append(data, size); };
    calls.idle = [] {};
    std::string why;
    ASSERT_TRUE(run_workers(jobs, calls, &why)) << why;
    for (int job = 0; job < jobs; job++) {
        std::string want;
        for (int i = 0; i < 1000; i++)
            want += std::to_string(job) + ":" + std::to_string(i) + ";";
        EXPECT_EQ(got[(size_t)job], want) << "job " << job;
    }
}

}  // namespace
