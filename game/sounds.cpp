// The sounds of a pass come from the game state before the pass, after its
// motion and after its key:
//  - bumper: the pass's drawboard flashed (it waited for palette loads);
//  - wall: the motion changed the momentum along an axis by more than
//    gravity and friction do, and not by a bumper's kick; its loudness is the
//    momentum that was undone;
//  - launch: the key added a launch's worth upward (space);
//  - nudge: the key added a smaller push (s, a, d).
// Each is placed in stereo by the ball's column.
#include "game/sounds.h"

#include "data/wadread.h"
#include "game/kelto.h"
#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/wavdecode.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

const char* const soundmembers[4] = {"bumper.wav", "wall.wav", "launch.wav", "nudge.wav"};
static_assert(kSounds == 4, "a member for each event");

namespace {

// More than any WAV of kMaxSoundSeconds at 16 bits, stereo, 192 kHz.
constexpr size_t kMaxMemberBytes = 8u << 20;

struct ballstate {
    float x, momx, momy;
};
ballstate before, moved;
long flashesbefore = 0;

ballstate now() { return ballstate{ballx, ballmomx, ballmomy}; }

// The ball's middle across the window, 0 left to 256 right.
int pan() { return (int)std::lround(((double)ballx + 6.5) * 256 / 320); }

// Loudness of a hit undoing momentum m: full from a bumper's kick up.
int loudness(double m) { return m >= 4 ? kMixUnity : (int)(m / 4 * kMixUnity); }

// The momentum a probe or a clamp undid along one axis this pass, or 0 when
// only gravity and friction acted. A bumper's kick is not a wall.
double undone(float was, float is, bool flashed)
{
    if (std::fabs((double)is - was) <= 0.1)
        return 0;
    if (flashed && std::fabs(is) == 4.0f)
        return 0;
    return std::fabs((double)was);
}

}  // namespace

// The member of one event as bytes: false with *why empty when the table
// has none, false with the reason when it cannot be read.
static bool soundbytes(const char* archive, int id, std::vector<unsigned char>* bytes, std::string* why)
{
    why->clear();
    switch (wread(archive, soundmembers[id], kMaxMemberBytes, bytes)) {
    case wread_missing: return false;
    case wread_toolarge: *why = "larger than " + std::to_string(kMaxMemberBytes >> 20) + " MB"; return false;
    case wread_failed: *why = "cannot be read from the archive"; return false;
    case wread_ok: break;
    }
    return true;
}

bool soundread(const char* archive, int id, std::vector<int16_t>* frames, std::string* why)
{
    frames->clear();
    std::vector<unsigned char> bytes;
    return soundbytes(archive, id, &bytes, why) && wav_decode(bytes.data(), bytes.size(), frames, why);
}

bool soundplayable(const char* archive, int id, std::string* why)
{
    std::vector<unsigned char> bytes;
    return soundbytes(archive, id, &bytes, why) && wav_playable(bytes.data(), bytes.size(), why);
}

void soundload(const char* archive)
{
    for (int id = 0; id < kSounds; id++) {
        std::vector<int16_t> frames;
        std::string why;
        if (!soundread(archive, id, &frames, &why) && !why.empty())
            std::fprintf(stderr, "Kelto: %s: %s; that sound stays silent\n", soundmembers[id], why.c_str());
        sound_set(id, std::move(frames));
    }
}

void soundbeforepass()
{
    if (!sound_running())
        sound_start();
    before = now();
    flashesbefore = sound_palette_loads();
}

void soundbeforekeys() { moved = now(); }

void soundafterpass()
{
    const bool flashed = sound_palette_loads() != flashesbefore;
    if (flashed)
        sound_play(sound_bumper, kMixUnity, pan());
    const double wall = std::fmax(undone(before.momx, moved.momx, flashed), undone(before.momy, moved.momy, flashed));
    if (wall >= kWallQuiet)
        sound_play(sound_wall, loudness(wall), pan());
    const ballstate keyed = now();
    const double up = (double)keyed.momy - moved.momy;
    if (up > 4)
        sound_play(sound_launch, kMixUnity, pan());
    else if (up > 0 || keyed.momx != moved.momx)
        sound_play(sound_nudge, kMixUnity, pan());
    sound_flush();
}

void watchsounds(passobservers* watch)
{
    watch->start.push_back([](long) { soundbeforepass(); });
    watch->keys.push_back([](long) { soundbeforekeys(); });
    watch->end.push_back([](long) { soundafterpass(); });
}
