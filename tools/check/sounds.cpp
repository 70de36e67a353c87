// The sound members, judged as the game's reader judges them.
#include "game/sounds.h"
#include "audio/sound.h"
#include "tools/check/check.h"

void checksounds(const char* archive, findings& out)
{
    for (int id = 0; id < kSounds; id++) {
        std::string why;
        if (!soundplayable(archive, id, &why) && !why.empty())
            out.push_back(
                finding{kWarning, 7, soundmembers[id], why + ": the game says so and that sound stays silent"});
    }
}
