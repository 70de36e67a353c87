// The web driver's sound: the stream (audio/sound.h) scaled by the player's
// volume and handed to the page as it is rendered, a retrace ahead of the
// picture, for its audio worklet to play. The game never waits for it: what
// the page cannot play yet (no gesture so far, a paused page) it drops.
#include "platform/web/sound.h"

#include "audio/sound.h"

#include <emscripten.h>

#include <algorithm>

EM_JS(void, web_sound, (const int16_t* frames, int count),
      { Module.keltoSound(HEAP16.subarray(frames >> 1, (frames >> 1) + 2 * count)); });

namespace {

void take(const int16_t* frames, long count)
{
    static int16_t scaled[2 * 1024];
    const int gain = sound_gain();
    for (long at = 0; at < count;) {
        const long n = std::min(count - at, 1024L);
        for (long i = 0; i < 2 * n; i++)
            scaled[i] = (int16_t)((frames[2 * at + i] * gain) >> 15);
        web_sound(scaled, (int)n);
        at += n;
    }
}

}  // namespace

void web_sound_retrace(bool flip)
{
    if (!sound_running())
        return;
    sound_set_taker(take);
    sound_retrace(flip);
}

// The page keeps the player's volume and mute, and gives them to each game.
extern "C" EMSCRIPTEN_KEEPALIVE void web_volume(int step, int muted)
{
    sound_set_volume(step);
    sound_set_muted(muted != 0);
}
