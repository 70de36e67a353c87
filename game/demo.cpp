// The demo player: a recording typed into the game in place of the
// keyboard, which is held until the demo's last code. It only feeds the
// frame loop: what the game computes is the same as with those keys typed.
#include "game/recording.h"

#include "base/readfile.h"
#include "game/keyfile.h"
#include "game/keys.h"
#include "platform/keyqueue.h"

#include <cerrno>
#include <cstring>

namespace {

keyfeed demo;  // the codes to play
bool demoing = false;

void demotype(long pass) { demo.type(pass); }

void demodone(long)
{
    if (demoing && demo.done()) {
        demoing = false;
        key_hold_keyboard(false);
    }
}

}  // namespace

bool demoopen(const char* path, std::string* why)
{
    FILE* fp = open_plain(path);
    if (!fp) {
        *why = std::string("cannot read ") + path + ": " + read_failure(errno);
        return false;
    }
    recording rec;
    bool ok = readrecording(fp, path, &rec, why);
    std::fclose(fp);
    if (!ok)
        return false;
    std::string other = othertable(rec, tablepath);
    if (!other.empty())
        std::fprintf(stderr, "Kelto: %s was %s\n", path, other.c_str());
    // The Escape that ended the recorded game is left out: the game goes on
    // from there under the player's keys.
    if (!rec.keys.empty() && rec.keys.back().code == kKeyQuit)
        rec.keys.pop_back();
    demo.start(rec.keys);
    demoing = !demo.done();
    key_hold_keyboard(demoing);
    return true;
}

void watchdemo(passobservers* watch)
{
    if (demo.keys.empty())
        return;
    watch->keys.push_back(demotype);
    watch->end.push_back(demodone);
}

void democlose()
{
    demo.start({});
    demoing = false;
    key_hold_keyboard(false);
}
