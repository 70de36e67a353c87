#include "game/kelto.h"
#include "game/options.h"
#include "game/recording.h"
#include "game/sounds.h"
#include "game/tablesearch.h"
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

// The recording's hooks, when there is a recording, and the sounds' around
// them.
const passhooks* recordhooks = nullptr;

void beforepass(long pass)
{
    soundbeforepass();
    if (recordhooks && recordhooks->beforepass)
        recordhooks->beforepass(pass);
}

void beforekeys(long pass)
{
    if (recordhooks && recordhooks->beforekeys)
        recordhooks->beforekeys(pass);
    soundbeforekeys();
}

bool afterpass(long pass)
{
    bool go = !recordhooks || !recordhooks->afterpass || recordhooks->afterpass(pass);
    soundafterpass();
    return go;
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
    recordhooks = recordinghooks();
    const passhooks hooks = {beforekeys, afterpass, beforepass};
    rungame(&hooks);
    return recordingend() ? 0 : 1;
}
