// The sound members, decoded as the game decodes them.
#include "game/sounds.h"
#include "platform/sound.h"
#include "tools/check/check.h"

void checksounds(const char* archive, findings& out)
{
    for (int id = 0; id < kSounds; id++) {
        std::vector<int16_t> frames;
        std::string why;
        if (!soundread(archive, id, &frames, &why) && !why.empty())
            out.push_back(finding{kWarning, 7, soundmembers[id], why + ": the game says so and that sound stays silent"});
    }
}
