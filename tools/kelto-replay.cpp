// kelto-replay: plays the game on the headless display as fast as it can,
// on the table the game would play (or --table) exactly as the game loads
// it, typing keys from a file and writing a trace of the ball and
// screenshots of chosen frames.
//
// Every argument is read and checked before any file is opened, and the
// outputs are written like every other file of ours: the trace goes to a
// temporary file and the shots are kept in memory until the run is over, so
// a refused or failed run leaves any file it names as it was.
#include "cmdline/cmdline.h"
#include "base/atomicfile.h"
#include "base/readfile.h"
#include "game/kelto.h"
#include "game/keyfile.h"
#include "game/sounds.h"
#include "game/tablesearch.h"
#include "platform/framestore.h"
#include "platform/headless.h"
#include "data/png.h"
#include "tools/replay/soundtrack.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct shot {
    long frame;
    std::string path;
    std::vector<unsigned char> rgb;  // the screen, once the pass was reached
};

long frames = 0;  // 0 until --frames or the keys settle it
const char* tablearg = nullptr;
std::string keyspath;
std::string tracepath;
std::string wavpath;
keyfeed keys;
std::vector<shot> shots;
FILE* trace = nullptr;
atomic_temp tracetemp;
long loadsatstart = 0;
long lastpass = 0;
bool failed = false;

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

// Each option checks its value and keeps it; none of them opens a file.
// Only --shot may be given more than once.
void once(const char* name)
{
    static std::vector<std::string> given;
    if (std::find(given.begin(), given.end(), name) != given.end())
        clifail(std::string(name) + " given twice");
    given.push_back(name);
}

const clicommand kCommand = {
    "kelto-replay",
    1,
    "play a Kelto table without a window",
    "Runs the game on ./kelto.dat without a window, as fast as it can, exactly as the game loads "
    "and plays it: keys typed from a file, a trace of the ball, screenshots of chosen frames and the sound track. "
    "Every argument is checked before any file is opened; the trace, the shots and the track are written "
    "once the run is over, so a refused or failed run leaves the files it names as they were.",
    {
        {"--table", "FILE",
         "play this archive instead of the one the game would play (./kelto.dat, then the "
         "player's and the installed one)",
         [](const char* v) {
             once("--table");
             tablearg = v;
         }},
        {"--frames", "N",
         "stop after pass N of the frame loop, unless Escape ends it first (default 600, or the last "
         "key's frame when that is later, so that a recording plays to its end)",
         [](const char* v) {
             once("--frames");
             if (!number(v, 1, kLastPass, &frames))
                 clifail(std::string("--frames wants a whole number from 1: ") + v);
         }},
        {"--keys", "FILE",
         "lines 'FRAME CODE' in decimal, '#' starts a comment; the code is typed just before the key "
         "check of pass FRAME (passes count from 1, never going back); a recording made by kelto "
         "--record is such a file",
         [](const char* v) {
             once("--keys");
             keyspath = v;
         }},
        {"--trace", "FILE",
         "CSV, one row per pass: frame,ballx,bally,ballmomx,ballmomy,cameray,flash; bally is the ball's row "
         "in the window, its row on the board bally + cameray (+ and - move the view, and so the ball on "
         "the board, by a row), and a positive ballmomx moves it left, a positive ballmomy up",
         [](const char* v) {
             once("--trace");
             tracepath = v;
         }},
        {"--shot", "F:FILE.png", "the screen after pass F's page flip, as PNG (may be repeated)",
         [](const char* v) {
             const char* colon = std::strchr(v, ':');
             long f;
             if (!colon || colon[1] == '\0' || !number(std::string(v, colon).c_str(), 1, kLastPass, &f))
                 clifail(std::string("--shot wants F:FILE.png, F from 1: ") + v);
             shots.push_back(shot{f, colon + 1, {}});
         }},
        {"--wav", "FILE",
         "the sound track, 48 kHz stereo 16-bit: 48,000 / 59.94 frames for each retrace the game waited "
         "for (one a pass, three for a pass with a bumper flash), rounded down",
         [](const char* v) {
             once("--wav");
             wavpath = v;
         }},
    },
    {
        {"EXIT STATUS",
         "",
         {
             {"0", "the run ended and every output was written"},
             {"1", "an output could not be written, or a shot's frame was never reached"},
             {"2", "the command line was not understood, or a file it names could not be read"},
             {"255", "the table could not be loaded; standard output says what failed"},
         }},
        {"SEE ALSO", "kelto(6), keltodat(1)", {}},
    },
};

void readargs(int argc, char** argv) { readcmdline(kCommand, argc, argv); }

// A key file or a recording as the game writes it, comments and all, as
// far as the passes to play: a recording made on another table is played,
// with a warning, as --playdemo plays it.
void readkeys(const char* path)
{
    FILE* fp = open_plain(path);
    if (!fp)
        clifail(std::string("cannot read ") + path + ": " + read_failure(errno));
    recording rec;
    std::string why;
    bool ok = readrecording(fp, path, &rec, &why, frames ? frames : kLastPass);
    std::fclose(fp);
    if (!ok)
        clifail(why);
    std::string other = othertable(rec, tablepath);
    if (!other.empty())
        std::fprintf(stderr, "kelto-replay: %s was %s\n", path, other.c_str());
    keys.start(rec.keys);
}

// A game that ends itself (a table that does not load) ends the tool too:
// the trace begun then is not kept.
void droptrace()
{
    if (trace)
        unlink(tracetemp.name.c_str());
}

void opentrace()
{
    trace = atomic_open(tracepath.c_str(), &tracetemp);
    if (!trace)
        clifail("cannot write " + tracepath + ": " + std::strerror(errno));
    std::atexit(droptrace);
    std::fputs("frame,ballx,bally,ballmomx,ballmomy,cameray,flash\n", trace);
}

void countloads(long) { loadsatstart = headless_palette_loads(); }

void typekeys(long pass) { keys.type(pass); }

void shoot(long pass)
{
    for (shot& s : shots)
        if (s.frame == pass) {
            std::vector<unsigned char> indices(kScreenWidth * kScreenHeight);
            s.rgb.resize(indices.size() * 3);
            fs_window(indices.data());
            fs_window_rgb(indices.data(), framepalette, s.rgb.data());
        }
}

void writetrace(long pass)
{
    lastpass = pass;
    if (trace)
        std::fprintf(trace, "%ld,%.9g,%.9g,%.9g,%.9g,%d,%d\n", pass, (double)ballx, (double)bally, (double)ballmomx,
                     (double)ballmomy, (int)cameray, headless_palette_loads() != loadsatstart ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv)
{
    readargs(argc, argv);
    findtable(tablearg, "kelto-replay");
    if (!keyspath.empty())
        readkeys(keyspath.c_str());
    if (!frames)
        frames = std::max(600L, keys.keys.empty() ? 0L : keys.keys.back().frame);
    if (!tracepath.empty())
        opentrace();
    headless_reset();
    std::string why;
    if (!wavpath.empty() && !soundtrack_open(wavpath, &why)) {
        std::fprintf(stderr, "kelto-replay: %s\n", why.c_str());
        return 2;
    }
    passobservers watch;
    if (!wavpath.empty())
        watchsounds(&watch);
    watch.start.push_back(countloads);
    watch.keys.insert(watch.keys.end(), {typekeys, shoot});
    watch.end.push_back(writetrace);
    watch.playon = [](long pass) { return pass < frames; };
    rungame(watch);
    for (const shot& s : shots)
        if (s.frame > lastpass) {
            std::fprintf(stderr, "kelto-replay: no shot of frame %ld: the run ended at pass %ld\n", s.frame, lastpass);
            failed = true;
        }
    for (const shot& s : shots)
        if (!failed && !write_png_rgb(s.path.c_str(), kScreenWidth, kScreenHeight, s.rgb.data())) {
            std::fprintf(stderr, "kelto-replay: cannot write %s: %s\n", s.path.c_str(), write_failure(errno));
            failed = true;
        }
    if (!wavpath.empty() && !soundtrack_close(!failed))
        failed = true;
    if (trace) {
        bool ok = !failed && !std::ferror(trace);
        FILE* fp = trace;
        trace = nullptr;
        if (!atomic_close(fp, &tracetemp, tracepath.c_str(), ok) && !failed) {
            std::fprintf(stderr, "kelto-replay: cannot write %s: %s\n", tracepath.c_str(), write_failure(errno));
            failed = true;
        }
    }
    return failed ? 1 : 0;
}
