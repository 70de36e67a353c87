#include "game/kelto.h"
#include "game/options.h"
#include "game/recording.h"
#include "game/sounds.h"
#include "game/tablesearch.h"
#include "game/watch.h"
#include "config/settings.h"
#include "audio/sound.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Both are settled before any window opens: a recording to play is read in
// full first, so that a malformed one leaves no new file behind either.
void openrecordings()
{
    std::string why;
    if ((playdemoarg && !demoopen(playdemoarg, &why)) || (recordarg && !recordopen(recordarg, &why))) {
        std::fprintf(stderr, "kelto: %s\n", why.c_str());
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    readoptions(argc, argv);
    if (resetarg)
        return settings_reset(stdout, stderr) ? 0 : 1;
    settings_load(stderr);
    findtable(tablearg);
    openrecordings();
    if (mutearg)
        sound_set_muted(true);
    soundload(tablepath);
    passobservers watch;
    watchdemo(&watch);
    watchrecorder(&watch);
    watchsounds(&watch);
    if (watcharg)
        watchgame(watch);
    else
        rungame(watch);
    return recordingend() ? 0 : 1;
}
