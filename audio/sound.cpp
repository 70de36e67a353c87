/*
 * Drives the mixer from a count of retraces. Each retrace moves the clock on, and hand_out renders
 * the frames between handed and the position asked for, in chunks of up to 1024. Asking for a
 * position already reached does nothing, so flushes may repeat. Volume and mute are only stored
 * here and turned into a gain; the stream is rendered without them.
 */
#include "audio/sound.h"

#include "audio/mixer.h"

#include <algorithm>
#include <utility>

namespace {

std::vector<int16_t> sounds[kSounds];
bool running = false;
long retrace = -1;  // the retrace now; -1 before the first of the clock
long palette_loads = 0;
int64_t handed = 0;  // frames handed out so far: past 2^31 in 12.4 hours
sound_taker taker = nullptr;
int volume = kVolumeSteps;
bool muted = false;

// Renders and hands out the stream up to frame end.
void hand_out(int64_t end)
{
    static int16_t chunk[2 * 1024];
    while (handed < end) {
        const long n = (long)std::min<int64_t>(end - handed, 1024);
        mix_render(chunk, n);
        if (taker)
            taker(chunk, n);
        handed += n;
    }
}

}  // namespace

// 48,000 / 59.94 = 800,000 / 999.
int64_t sound_frame_of(long r) { return (int64_t)r * 800000 / 999; }

void sound_set(int id, std::vector<int16_t> frames)
{
    if (id >= 0 && id < kSounds) {
        mix_stop();  // a voice may be playing the old frames
        sounds[id] = std::move(frames);
    }
}

long sound_length(int id) { return id >= 0 && id < kSounds ? (long)sounds[id].size() / 2 : 0; }

void sound_start()
{
    mix_stop();
    running = true;
    retrace = -1;
    palette_loads = 0;
    handed = 0;
}

void sound_stop()
{
    // sound_flush does nothing once running is false, and the last frames still need their voices,
    // so it comes before both lines below.
    if (running)
        sound_flush();
    running = false;
    mix_stop();
}

bool sound_running() { return running; }

void sound_retrace(bool flip)
{
    if (!running)
        return;
    retrace++;
    if (!flip)
        palette_loads++;
    // A flip stops at the start of its own retrace, a palette load at the start of the next: as
    // the first retrace, a flip hands out 0 frames and a palette load 800.
    hand_out(sound_frame_of(flip ? retrace : retrace + 1));
}

void sound_set_taker(sound_taker out) { taker = out; }

long sound_retraces() { return retrace + 1; }
long sound_palette_loads() { return palette_loads; }

void sound_play(int id, int loudness, int pan)
{
    if (!running || retrace < 0 || id < 0 || id >= kSounds || sounds[id].empty())
        return;
    // A voice begins at the next frame rendered, so the stream has to reach the start of this
    // retrace before mix_start.
    hand_out(sound_frame_of(retrace));
    int left, right;
    mix_pan(loudness, pan, &left, &right);
    mix_start(sounds[id].data(), (long)sounds[id].size() / 2, left, right);
}

void sound_flush()
{
    if (running)
        hand_out(sound_frame_of(retrace + 1));
}

void sound_set_volume(int step) { volume = std::clamp(step, 0, kVolumeSteps); }
int sound_volume() { return volume; }
void sound_set_muted(bool m) { muted = m; }
bool sound_muted() { return muted; }

int sound_gain()
{
    // Each step below the top halves the power: 3 dB.
    static const int gains[kVolumeSteps + 1] = {0, 2896, 4096, 5793, 8192, 11585, 16384, 23170, kMixUnity};
    return muted ? 0 : gains[volume];
}
