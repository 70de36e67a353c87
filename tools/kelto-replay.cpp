// kelto-replay: plays the game on the headless display as fast as it can,
// from ./kelto.dat exactly as the game loads it, typing keys from a file and
// writing a trace of the ball and screenshots of chosen frames.
#include "game/kelto.h"
#include "platform/headless.h"
#include "platform/keyqueue.h"
#include "platform/png.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsageLine[] = "usage: kelto-replay [--frames N] [--keys FILE] [--trace FILE] [--shot F:FILE.png]...\n";
const char kHelp[] =
    "Runs the game on ./kelto.dat without a window.\n"
    "  --frames N          stop after pass N of the frame loop (default 600), unless Escape ends it first\n"
    "  --keys FILE         lines 'FRAME CODE' in decimal, '#' starts a comment; the code is typed\n"
    "                      just before the key check of pass FRAME (passes count from 1)\n"
    "  --trace FILE        CSV, one row per pass: frame,ballx,bally,ballmomx,ballmomy,cameray,flash\n"
    "  --shot F:FILE.png   the screen after pass F's page flip, as PNG (may be repeated)\n";

struct typedkey {
    long frame;
    int code;
};
struct shot {
    long frame;
    std::string path;
};

long frames = 600;
std::vector<typedkey> keys;  // sorted by frame, file order kept within one
size_t nextkey = 0;
std::vector<shot> shots;
FILE* trace = nullptr;
long loadsatstart = 0;
long lastpass = 0;
bool failed = false;

[[noreturn]] void usage(const std::string& why)
{
    std::fprintf(stderr, "kelto-replay: %s\n%s", why.c_str(), kUsageLine);
    std::exit(2);
}

// A whole decimal number in [lo, hi], or false.
bool number(const char* text, long lo, long hi, long* out)
{
    char* end;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

void readkeys(const char* path)
{
    FILE* fp = std::fopen(path, "r");
    if (!fp)
        usage(std::string("cannot read ") + path + ": " + std::strerror(errno));
    char line[256];
    for (int n = 1; std::fgets(line, sizeof line, fp); n++) {
        line[std::strcspn(line, "#\r\n")] = '\0';
        char frame[32], code[32], extra;
        int got = std::sscanf(line, "%31s %31s %c", frame, code, &extra);
        if (got <= 0)
            continue;
        long f, k;
        if (got != 2 || !number(frame, 1, 1L << 40, &f) || !number(code, 0, 255, &k))
            usage(std::string(path) + ":" + std::to_string(n) + ": expected 'FRAME CODE', FRAME from 1, CODE 0-255");
        keys.push_back(typedkey{f, (int)k});
    }
    std::fclose(fp);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const typedkey& a, const typedkey& b) { return a.frame < b.frame; });
}

void readshot(const char* arg)
{
    const char* colon = std::strchr(arg, ':');
    long f;
    if (!colon || colon[1] == '\0' || !number(std::string(arg, colon).c_str(), 1, 1L << 40, &f))
        usage(std::string("--shot wants F:FILE.png, F from 1: ") + arg);
    shots.push_back(shot{f, colon + 1});
}

void readargs(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsageLine, stdout);
            std::fputs(kHelp, stdout);
            std::exit(0);
        }
        if (a != "--frames" && a != "--keys" && a != "--trace" && a != "--shot")
            usage("unknown argument " + a);
        if (i + 1 == argc)
            usage(a + " needs a value");
        const char* v = argv[++i];
        if (a == "--frames" && !number(v, 1, 1L << 40, &frames))
            usage(std::string("--frames wants a whole number from 1: ") + v);
        if (a == "--keys")
            readkeys(v);
        if (a == "--shot")
            readshot(v);
        if (a == "--trace") {
            if (trace)
                usage("--trace given twice");
            trace = std::fopen(v, "w");
            if (!trace)
                usage(std::string("cannot write ") + v + ": " + std::strerror(errno));
        }
    }
}

void beforepass(long) { loadsatstart = headless_palette_loads(); }

void beforekeys(long pass)
{
    for (; nextkey < keys.size() && keys[nextkey].frame <= pass; nextkey++)
        key_push(keys[nextkey].code);  // a full keyboard buffer drops it
    for (const shot& s : shots)
        if (s.frame == pass && !write_screen_png(s.path.c_str())) {
            std::fprintf(stderr, "kelto-replay: cannot write %s\n", s.path.c_str());
            failed = true;
        }
}

bool afterpass(long pass)
{
    lastpass = pass;
    if (trace)
        std::fprintf(trace, "%ld,%.9g,%.9g,%.9g,%.9g,%d,%d\n", pass, (double)ballx, (double)bally,
                     (double)ballmomx, (double)ballmomy, (int)cameray,
                     headless_palette_loads() != loadsatstart ? 1 : 0);
    return pass < frames;
}

}  // namespace

int main(int argc, char** argv)
{
    readargs(argc, argv);
    if (trace)
        std::fputs("frame,ballx,bally,ballmomx,ballmomy,cameray,flash\n", trace);
    headless_reset();
    passhooks hooks = {beforekeys, afterpass, beforepass};
    rungame(&hooks);
    if (trace && (std::ferror(trace) | std::fclose(trace)) != 0) {
        std::fprintf(stderr, "kelto-replay: writing the trace failed\n");
        failed = true;
    }
    for (const shot& s : shots)
        if (s.frame > lastpass) {
            std::fprintf(stderr, "kelto-replay: no shot of frame %ld: the run ended at pass %ld\n", s.frame, lastpass);
            failed = true;
        }
    return failed ? 1 : 0;
}
