// A key stream driving the whole game on the default table: the input is
// pairs of (frames to wait, code), each code typed just before the key check
// of its pass, several in one pass queuing up as on the keyboard; the game
// plays on for a while after the last code, up to a few thousand passes.
// After every pass the ball must be inside the window and the camera on the
// board, and after a drawn pass the bumper flash must be over.
//
// The table is loaded once and the game's state reset for each input. Most
// passes are played unseen, since the picture changes nothing the motion
// reads; one pass in kShownEvery is drawn, and the last, so that the board,
// the ball and the flash are still drawn wherever the ball has got to.
#include "fuzz/harness.h"

#include <climits>
#include <sys/stat.h>

#include "game/keyfeed.h"
#include "game/keys.h"
#include "platform/headless.h"
#include "platform/modex.h"

namespace {

constexpr long kMostPasses = 4000;
constexpr long kAfterLastCode = 300;  // five seconds for the last push to play out
constexpr long kShownEvery = 1024;  // a drawn pass costs some 36 unseen ones
long passes;

long played;  // passes before the current run
long runend;  // the last pass of the current run
bool shown;   // the current run is drawn
keyfeed stream;

// The default table: $KELTO_DAT, or the one the build draws beside fuzz/.
std::string table;

void typekeys(long pass) { stream.type(played + pass); }

bool playon(long pass)
{
    const long at = played + pass;
    if (!(ballx >= 0 && ballx <= 307 && bally >= 0 && bally <= 227 && cameray >= 0 && cameray <= 240 &&
          (!shown || bumpercolor == 100))) {
        fprintf(stderr, "after pass %ld: ballx %.9g bally %.9g cameray %d bumpercolor %d\n", at, (double)ballx,
                (double)bally, cameray, bumpercolor);
        abort();
    }
    return at < runend;
}

void findtable()
{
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_stdout();
    findtable();
    tablepath = table.c_str();
    if (fuzz::run_guarded(loadgraphics) >= 0) {
        fprintf(stderr, "the default table at %s failed to load\n", table.c_str());
        exit(1);
    }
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
    // The game as loading leaves it: the state at its start, no keys waiting,
    // the two pages set up and the table's palette in force.
    resetstate();
    headless_reset();
    x_set_mode(1, 320);
    x_set_doublebuffer(320);
    x_put_pal_raw(pal, 256, 0);
    passobservers watch;
    watch.keys = {typekeys};
    watch.playon = playon;
    // Runs of kShownEvery - 1 unseen passes, each followed by one drawn, and
    // the last pass drawn.
    played = 0;
    while (played < passes && c != kKeyQuit) {
        shown = (played + 1) % kShownEvery == 0 || played + 1 == passes;
        runend = shown ? played + 1 : std::min(passes - 1, (played / kShownEvery + 1) * kShownEvery - 1);
        played += shown ? playpasses(watch) : playunseen(watch);
    }
    return 0;
}
