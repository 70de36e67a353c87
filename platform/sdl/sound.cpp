// The SDL2 display's audio device: the sound stream (audio/sound.h)
// queued to SDL's default output, 48 kHz stereo 16-bit, in buffers of 512
// frames. The device is opened when the sound clock first runs; without one
// the game plays silent after one line on standard error.
//
// Timing. The stream is handed out at each retrace, right after the pass
// that flipped has started its sounds, and queued at once behind what the
// device still holds. An empty queue (at the start, after a stall or a
// pause) is first given kLowFrames of silence, so that the device does not
// run dry between two retraces; a sound is heard about that much, plus the
// device's own buffer, after the retrace of its frame. A queue grown past
// kHighFrames (a device slower than our clock over a very long game) is cut
// back to what was just queued.
#include "platform/sdl/backend.h"

#include "base/system.h"
#include "audio/mixer.h"
#include "audio/sound.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDeviceFrames = 512;
constexpr Uint32 kFrameBytes = 4;
constexpr Uint32 kLowFrames = 1024;
constexpr Uint32 kHighFrames = kMixRate;  // a second

SDL_AudioDeviceID device = 0;
bool tried = false;  // an open was attempted since the device was last closed

void queue(const int16_t* frames, long count)
{
    static int16_t scaled[2 * 1024];
    const Uint32 queued = SDL_GetQueuedAudioSize(device) / kFrameBytes;
    if (queued > kHighFrames) {
        SDL_ClearQueuedAudio(device);
    } else if (queued == 0) {
        static const int16_t silence[2 * kLowFrames] = {};
        SDL_QueueAudio(device, silence, sizeof silence);
    }
    const int gain = sound_gain();
    for (long at = 0; at < count;) {
        const long n = std::min(count - at, 1024L);
        for (long i = 0; i < 2 * n; i++)
            scaled[i] = (int16_t)((frames[2 * at + i] * gain) >> 15);
        SDL_QueueAudio(device, scaled, (Uint32)n * kFrameBytes);
        at += n;
    }
}

// The sound libraries under SDL print lines of their own on standard error
// when there is no device (a machine with no sound card prints eight):
// while the device is looked for they print nowhere, and the game says in
// one line of its own what became of the sound.
struct quiet_stderr {
    int saved = sys_quiet_stderr();
    ~quiet_stderr() { sys_restore_stderr(saved); }
};

bool find_device()
{
    quiet_stderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want = {};
    want.freq = kMixRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    // SDL converts to whatever the device takes; our stream stays as it is.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    return device != 0;
}

void open_device()
{
    tried = true;
    if (!find_device()) {
        std::fprintf(stderr, "Kelto: no sound: %s\n", SDL_GetError());
        if (SDL_WasInit(SDL_INIT_AUDIO))
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    sound_set_taker(queue);
}

}  // namespace

void sdl_sound_retrace(bool flip)
{
    if (!sound_running())
        return;
    if (!tried)
        open_device();
    sound_retrace(flip);
    if (device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PAUSED)
        SDL_PauseAudioDevice(device, 0);
}

void sdl_sound_close()
{
    tried = false;
    if (!device)
        return;
    sound_set_taker(nullptr);
    // What the game played last is heard to its end, up to a second's wait.
    for (int waited = 0; SDL_GetQueuedAudioSize(device) > 0 && waited < 1000; waited += 5)
        SDL_Delay(5);
    SDL_Delay(2 * 1000 * kDeviceFrames / kMixRate);
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

long sdl_sound_queued() { return device ? (long)(SDL_GetQueuedAudioSize(device) / kFrameBytes) : 0; }

void sdl_volume_down()
{
    sound_set_volume(sound_volume() - 1);
    sdl_notice_volume();
}

void sdl_volume_up()
{
    sound_set_volume(sound_volume() + 1);
    sdl_notice_volume();
}

void sdl_toggle_mute()
{
    sound_set_muted(!sound_muted());
    sdl_notice_volume();
}
