// Replacing a file must never lose it: save_pcx, keltodat pack and the PNG
// writer, writing
// over an existing file, meet a full disk, a file-size limit or a folder that
// cannot be written. Each time the old file stays byte for byte as it was and
// no temporary file is left beside it. Every case runs in a child process of
// its own, inside a private mount namespace where it needs a small file
// system, and checks the folder before it ends.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/pcx.h"
#include "platform/modex.h"
#include "data/png.h"
#include "platform/screenshots.h"
#include "harness/game_fixture.h"

namespace {

using fixture::bytes;

const char kTarget[] = "table.dat";
constexpr int kSkip = 77;  // the child could not set its failure up

// ---- the failures -----------------------------------------------------------

// A private mount namespace, so that a mount made here vanishes with the
// child. Root may make one directly, anyone else through a user namespace.
bool privatemounts()
{
    if (unshare(CLONE_NEWNS) != 0) {
        uid_t uid = getuid();
        gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        std::string u = "0 " + std::to_string(uid) + " 1", g = "0 " + std::to_string(gid) + " 1";
        if (!fixture::writefile("/proc/self/setgroups", bytes{'d', 'e', 'n', 'y'}) ||
            !fixture::writefile("/proc/self/uid_map", bytes(u.begin(), u.end())) ||
            !fixture::writefile("/proc/self/gid_map", bytes(g.begin(), g.end())))
            return false;
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool smalltmpfs(const std::string& dir)
{
    return privatemounts() && mount("kelto-nolost", dir.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
}

struct failure {
    const char* name;
    bool (*before)(const std::string& dir);  // before the old file is written
    bool (*arm)(const std::string& dir);     // after it, just before the replace
    bool fails;                              // false for the run with no failure
};

bool nothing(const std::string&) { return true; }

bool filesizelimit(const std::string&)
{
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
    rlimit rl = {4096, 4096};
    return setrlimit(RLIMIT_FSIZE, &rl) == 0;
}

bool readonlymount(const std::string& dir)
{
    return mount("kelto-nolost", dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The folder's write permission taken away; root ignores it, so a root child
// becomes nobody first.
bool noaccess(const std::string& dir)
{
    if (chmod(dir.c_str(), 0555) != 0)
        return false;
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        return false;
    return access(dir.c_str(), W_OK) != 0;
}

const failure kFailures[] = {
    {"NoFailure", nothing, nothing, false},
    {"FullDisk", smalltmpfs, nothing, true},
    {"FileSizeLimit", nothing, filesizelimit, true},
    {"ReadOnlyFolder", smalltmpfs, readonlymount, true},
    {"FolderWithoutWriteAccess", nothing, noaccess, true},
};

// ---- the writers --------------------------------------------------------------

// A page of noise: its picture takes about twice its 76,800 pixels.
int savenoise(const std::string& target, const std::string&)
{
    x_set_mode(1, 320);
    unsigned seed = 12345;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            seed = seed * 1103515245u + 12345u;
            x_put_pix(x, y, 0, (int)(seed >> 24));
        }
    unsigned char palette[768] = {};
    return save_pcx(target.c_str(), 0, 0, 320, 240, 0, palette) == 1 ? 0 : 1;
}

// keltodat pack of two members from the inputs folder, 100,000 bytes and more.
int packmembers(const std::string& target, const std::string& inputs)
{
    std::string tool = std::string(KELTO_BINARY_DIR) + "/tools/keltodat";
    std::string a = inputs + "/pboard0.pcx", b = inputs + "/dirva.pal";
    fixture::outcome o = fixture::runtool(tool, {"pack", target, a, b});
    std::fputs(o.err.c_str(), stderr);
    return o.status;
}

// A 320x240 PNG of noise, which no compression makes small.
bytes noisergb()
{
    bytes rgb(320 * 240 * 3);
    unsigned seed = 777;
    for (unsigned char& c : rgb) {
        seed = seed * 1103515245u + 12345u;
        c = (unsigned char)(seed >> 24);
    }
    return rgb;
}

int writepng(const std::string& target, const std::string&)
{
    return write_png_rgb(target.c_str(), 320, 240, noisergb().data()) ? 0 : 1;
}

struct writer {
    const char* name;
    int (*replace)(const std::string& target, const std::string& inputs);  // 0 when it succeeded
};

const writer kWriters[] = {{"SavePcx", savenoise}, {"KeltodatPack", packmembers}, {"WritePng", writepng}};

// ---- the cases -----------------------------------------------------------------

bytes oldfile()
{
    bytes b(1500);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = (unsigned char)(i * 7 + 3);
    return b;
}

// In the child: set up, replace, check. Each fault is told on standard error
// and gives a status of its own.
int replaceandcheck(const failure& f, const writer& w, const std::string& dir, const std::string& inputs)
{
    const std::string target = dir + "/" + kTarget;
    if (!f.before(dir) || !fixture::writefile(target, oldfile()) || !f.arm(dir))
        return kSkip;
    int result = w.replace(target, inputs);
    std::vector<std::string> names = fixture::listdir(dir);
    if (names != std::vector<std::string>{kTarget}) {
        std::string all;
        for (const std::string& n : names)
            all += " " + n;
        std::fprintf(stderr, "the folder holds:%s\n", all.c_str());
        return 10;
    }
    std::string now = fixture::readfile(target);
    bytes old = oldfile();
    bool same = now == std::string(old.begin(), old.end());
    if (f.fails && result == 0) {
        std::fprintf(stderr, "the write reported success\n");
        return 11;
    }
    if (f.fails && !same) {
        std::fprintf(stderr, "the old file changed: %zu bytes now\n", now.size());
        return 12;
    }
    if (!f.fails && (result != 0 || same)) {
        std::fprintf(stderr, "the file was not replaced (result %d)\n", result);
        return 13;
    }
    return 0;
}

class NothingLost : public ::testing::TestWithParam<std::tuple<writer, failure>> {};

TEST_P(NothingLost, OldFileKeptNoTemporaryLeft)
{
    const writer& w = std::get<0>(GetParam());
    const failure& f = std::get<1>(GetParam());
    // The inputs and the target's folder readable by anyone, for the child
    // that gives up root.
    std::string inputs = fixture::scratchdir(), dir = fixture::scratchdir();
    chmod(inputs.c_str(), 0755);
    chmod(dir.c_str(), 0755);
    bytes board(100000);
    for (size_t i = 0; i < board.size(); i++)
        board[i] = (unsigned char)((i * 2654435761u) >> 13);
    ASSERT_TRUE(fixture::writefile(inputs + "/pboard0.pcx", board));
    ASSERT_TRUE(fixture::writefile(inputs + "/dirva.pal", fixture::palette()));
    chmod((inputs + "/pboard0.pcx").c_str(), 0644);
    chmod((inputs + "/dirva.pal").c_str(), 0644);

    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(replaceandcheck(f, w, dir, inputs));
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    chmod(dir.c_str(), 0755);  // so that the scratch folder can be removed
    ASSERT_TRUE(WIFEXITED(st)) << "the child died of signal " << WTERMSIG(st);
    if (WEXITSTATUS(st) == kSkip)
        GTEST_SKIP() << "cannot set up \"" << f.name << "\" here (a small tmpfs needs root or user namespaces)";
    EXPECT_EQ(WEXITSTATUS(st), 0) << "the child's message is above";
}

INSTANTIATE_TEST_SUITE_P(Replace, NothingLost,
                         ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::ValuesIn(kFailures)),
                         [](const ::testing::TestParamInfo<std::tuple<writer, failure>>& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// A screenshot that cannot be saved leaves nothing behind and is told once,
// in our words, by the caller: libpng prints nothing of its own.
TEST(NothingLost, ScreenshotFailureToldInOurWords)
{
    struct Case {
        const char* name;
        bool (*before)(const std::string& dir);
        bool (*arm)(const std::string& dir);
        const char* why;
    };
    const Case cases[] = {
        {"full disk", smalltmpfs, nothing, "no room left on the disk"},
        {"read-only folder", smalltmpfs, readonlymount, "the disk is read-only"},
        {"folder without write access", nothing, noaccess, "no permission to write there"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string dir = fixture::scratchdir();
        chmod(dir.c_str(), 0755);
        fixture::outcome o = fixture::inchild([&] {
            if (!k.before(dir) || !k.arm(dir) || chdir(dir.c_str()) != 0)
                _exit(kSkip);
            std::string why;
            std::string name = save_screenshot(noisergb().data(), &why);
            std::printf("%s|%s|", name.c_str(), why.c_str());
            for (const std::string& n : fixture::listdir("."))
                std::printf(" %s", n.c_str());
        });
        chmod(dir.c_str(), 0755);
        if (o.status == kSkip)
            GTEST_SKIP() << "cannot set up \"" << k.name << "\" here (a small tmpfs needs root or user namespaces)";
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, std::string("|") + k.why + "|") << "the name, the reason, and the folder";
        EXPECT_EQ(o.err, "");
    }
}

}  // namespace
