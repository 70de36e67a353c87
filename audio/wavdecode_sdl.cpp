#include "audio/wavdecode.h"

#include <SDL.h>

#include "audio/mixer.h"
#include "audio/wavhead.h"

namespace {

// SDL's converter keeps back the last few hundred frames of its input when
// flushed; that much silence after the sound brings the whole sound out.
constexpr int kTailFrames = 1024;

bool fail(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

// The decoded PCM as 48 kHz stereo 16-bit frames; false if SDL cannot build
// the converter.
bool convert(const SDL_AudioSpec& spec, const Uint8* pcm, Uint32 len, long inframes, std::vector<int16_t>* frames)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kMixRate);
    if (!stream)
        return false;
    const int framebytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    std::vector<Uint8> tail((size_t)kTailFrames * framebytes, spec.format == AUDIO_U8 ? 0x80 : 0);
    bool ok = SDL_AudioStreamPut(stream, pcm, (int)len) == 0 &&
              SDL_AudioStreamPut(stream, tail.data(), (int)tail.size()) == 0 && SDL_AudioStreamFlush(stream) == 0;
    const long outframes = (long)((int64_t)inframes * kMixRate / spec.freq);
    frames->assign(2 * (size_t)outframes, 0);
    long got = 0;
    while (ok && got < outframes) {
        int n = SDL_AudioStreamGet(stream, frames->data() + 2 * got, (int)((outframes - got) * 4));
        if (n <= 0)
            break;
        got += n / 4;
    }
    SDL_FreeAudioStream(stream);
    return ok;
}

}  // namespace

bool wav_decode(const unsigned char* data, size_t size, std::vector<int16_t>* frames, std::string* why)
{
    frames->clear();
    std::string reason;
    const size_t announced = wav_announced(data, size, &reason);
    if (!announced)
        return fail(why, reason);
    // A chunk that reaches past the announced length is an error, not a
    // sound that plays up to where the bytes stop.
    SDL_SetHintWithPriority(SDL_HINT_WAVE_TRUNCATION, "verystrict", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "force", SDL_HINT_OVERRIDE);
    SDL_RWops* rw = SDL_RWFromConstMem(data, (int)announced);
    SDL_AudioSpec spec;
    Uint8* pcm = nullptr;
    Uint32 len = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &len))
        return fail(why, std::string("not readable: ") + SDL_GetError());
    const int framebytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const long inframes = framebytes > 0 ? (long)(len / (Uint32)framebytes) : 0;
    if (spec.channels < 1)
        reason = "no channels";
    else if (inframes == 0)
        reason = kNoSamples;
    else if (spec.freq < 1000 || spec.freq > 384000)
        reason = "a rate of " + std::to_string(spec.freq) + " Hz: rates from 1,000 to 384,000 Hz play";
    else if (inframes > (long)kMaxSoundSeconds * spec.freq)
        reason = "longer than " + std::to_string(kMaxSoundSeconds) + " seconds";
    else if (!convert(spec, pcm, len, inframes, frames))
        reason = std::string("cannot be converted: ") + SDL_GetError();
    SDL_FreeWAV(pcm);
    if (!reason.empty()) {
        frames->clear();
        return fail(why, reason);
    }
    return true;
}

bool wav_playable(const unsigned char* data, size_t size, std::string* why)
{
    std::vector<int16_t> frames;
    return wav_decode(data, size, &frames, why);
}
