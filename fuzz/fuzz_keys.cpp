// A key stream driving the whole game on the default table: the input is
// pairs of (frames to wait, code), each code typed just before the key check
// of its pass, several in one pass queuing up as on the keyboard; the game
// plays on for a while after the last code, up to a few thousand passes.
// After every pass the ball must be inside the window and the camera on the
// board.
#include "fuzz/harness.h"

#include <climits>
#include <sys/stat.h>

#include "game/keyfeed.h"
#include "platform/headless.h"
#include "platform/modex.h"

namespace {

constexpr long kMostPasses = 4000;
constexpr long kAfterLastCode = 300;  // five seconds for the last push to play out
long passes;

keyfeed stream;

// The default table: $KELTO_DAT, or the one the build draws beside fuzz/.
std::string table;

void typekeys(long pass) { stream.type(pass); }

bool playon(long pass)
{
    if (!(ballx >= 0 && ballx <= 307 && bally >= 0 && bally <= 227 && cameray >= 0 && cameray <= 240 &&
          bumpercolor == 100)) {
        fprintf(stderr, "after pass %ld: ballx %.9g bally %.9g cameray %d bumpercolor %d\n", pass, (double)ballx,
                (double)bally, cameray, bumpercolor);
        abort();
    }
    return pass < passes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_stdout();
    if (const char* env = getenv("KELTO_DAT")) {
        table = env;
    } else {
        char exe[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = 0;
            std::string dir(exe);
            dir.resize(dir.rfind('/'));
            table = dir + "/../kelto.dat";
        }
    }
    char* real = realpath(table.c_str(), nullptr);
    struct stat st;
    if (!real || stat(real, &st) != 0) {
        fprintf(stderr, "no default table at %s: build the table target or set KELTO_DAT\n", table.c_str());
        exit(1);
    }
    table = real;
    free(real);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<keyline> keys;
    long pass = 1;
    for (size_t i = 0; i + 1 < size && pass <= kMostPasses; i += 2) {
        pass += data[i];
        keys.push_back(keyline{pass, data[i + 1]});
    }
    stream.start(keys);
    passes = std::min(pass + kAfterLastCode, kMostPasses);
    headless_reset();
    fuzz::in_table_folder(table.c_str(), [] {
        passobservers watch;
        watch.keys = {typekeys};
        watch.playon = playon;
        if (fuzz::run_guarded([&] { rungame(watch); }) >= 0) {
            fprintf(stderr, "the default table failed to load\n");
            abort();
        }
    });
    free(ball);
    ball = nullptr;
    return 0;
}
