// The tools' WAV reader: no SDL. It walks the chunks as SDL's loader does
// (strictly: a chunk that reaches past the file is an error) and decodes
// the sounds that SDL's converter only copies or widens, 8- and 16-bit PCM
// at 48 kHz, with the converter's own arithmetic, so that the frames are
// the game's to the sample. Any other rate or encoding is judged from the
// header; only the game resamples and decodes it.
#include "audio/wavdecode.h"

#include "audio/mixer.h"
#include "audio/wavhead.h"

#include <cmath>
#include <cstring>

namespace {

// The encodings SDL reads: PCM and float, and the compressed kinds.
constexpr int kPcm = 1, kMsAdpcm = 2, kFloat = 3, kAlaw = 6, kMulaw = 7, kImaAdpcm = 0x11, kExtensible = 0xfffe;

struct wavfmt {
    int encoding, channels, bits;
    long rate, blockalign;
    const unsigned char* pcm;
    size_t bytes;
};

int le16(const unsigned char* p) { return p[0] | p[1] << 8; }

bool fail(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

// The format and the data chunk of a file of announced bytes.
bool chunks(const unsigned char* data, size_t announced, wavfmt* f, std::string* why)
{
    bool hasfmt = false;
    for (size_t at = 12; at + 8 <= announced;) {
        const uint32_t length = wav_le32(data + at + 4);
        const unsigned char* body = data + at + 8;
        if (length > announced - at - 8)
            return fail(why, "not readable: a chunk reaches past the end of the file");
        if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16) {
            f->encoding = le16(body);
            f->channels = le16(body + 2);
            f->rate = (long)wav_le32(body + 4);
            f->blockalign = le16(body + 12);
            f->bits = le16(body + 14);
            if (f->encoding == kExtensible && length >= 40)
                f->encoding = le16(body + 24);
            hasfmt = true;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            if (!hasfmt)
                return fail(why, "not readable: no format chunk before the data");
            f->pcm = body;
            f->bytes = length;
            return true;
        }
        at += 8 + (size_t)length + (length & 1);
    }
    return fail(why, hasfmt ? "not readable: no data chunk" : "not readable: no format chunk");
}

// The judgement the game's reader makes of a readable file, from its header.
bool judge(const wavfmt& f, std::string* why)
{
    const bool pcm = f.encoding == kPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
    const bool floats = f.encoding == kFloat && (f.bits == 32 || f.bits == 64);
    const bool packed =
        f.encoding == kMsAdpcm || f.encoding == kAlaw || f.encoding == kMulaw || f.encoding == kImaAdpcm;
    if (f.channels < 1)
        return fail(why, "not readable: no channels");
    if (f.rate < 1)
        return fail(why, "not readable: a rate of 0 Hz");
    if (!pcm && !floats && !packed)
        return fail(why, "not readable: encoding " + std::to_string(f.encoding) + " of " + std::to_string(f.bits) +
                             "-bit samples");
    if (f.rate < 1000 || f.rate > 384000)
        return fail(why, "a rate of " + std::to_string(f.rate) + " Hz: rates from 1,000 to 384,000 Hz play");
    if ((pcm || floats) ? f.bytes < (size_t)(f.channels * f.bits / 8) : f.bytes == 0)
        return fail(why, kNoSamples);
    if ((pcm || floats) && (long)f.bytes / (f.channels * f.bits / 8) > (long)kMaxSoundSeconds * f.rate)
        return fail(why, "longer than " + std::to_string(kMaxSoundSeconds) + " seconds");
    return true;
}

bool readable(const unsigned char* data, size_t size, wavfmt* f, std::string* why)
{
    std::string reason;
    const size_t announced = wav_announced(data, size, &reason);
    if (!announced)
        return fail(why, reason);
    return chunks(data, announced, f, why) && judge(*f, why);
}

// One sample as SDL's converter gives it: widened to a float of -1 to 1,
// then narrowed to 16 bits. The converter narrows blocks of eight samples
// at once, scaling by 32,767 and rounding to the nearest (ties to even);
// the samples after the last whole block of the stream it narrows one by
// one, truncating, with -1 as -32,768.
int16_t narrowed(float v, bool inblock)
{
    if (inblock)
        return (int16_t)std::lrint(std::fmax(-1.0f, std::fmin(v, 1.0f)) * 32767.0f);
    if (v >= 1.0f)
        return 32767;
    if (v <= -1.0f)
        return -32768;
    return (int16_t)(v * 32767.0f);
}

}  // namespace

bool wav_decode(const unsigned char* data, size_t size, std::vector<int16_t>* frames, std::string* why)
{
    frames->clear();
    wavfmt f = {};
    if (!readable(data, size, &f, why))
        return false;
    if (f.encoding != kPcm || (f.bits != 8 && f.bits != 16) || f.channels > 2 || f.rate != kMixRate)
        return fail(why, "the game plays it, but the tools decode only 8- and 16-bit PCM at 48 kHz, mono or "
                         "stereo: here it stays silent");
    const int width = f.bits / 8;
    const size_t count = f.bytes / (size_t)(width * f.channels);
    frames->resize(2 * count);
    const size_t blocks = 2 * count / 8 * 8;  // samples narrowed in whole blocks
    for (size_t i = 0; i < count * (size_t)f.channels; i++) {
        const unsigned char* p = f.pcm + i * (size_t)width;
        const bool inblock = (f.channels == 2 ? i : 2 * i + 1) < blocks;
        int16_t s;
        if (width == 1)
            s = narrowed((float)p[0] * (1.0f / 128) - 1.0f, inblock);
        else if (f.channels == 2)
            s = (int16_t)le16(p);  // the mix format itself: SDL copies it as it is
        else
            s = narrowed((float)(int16_t)le16(p) * (1.0f / 32768), inblock);
        if (f.channels == 2)
            (*frames)[i] = s;
        else
            (*frames)[2 * i] = (*frames)[2 * i + 1] = s;
    }
    return true;
}

bool wav_playable(const unsigned char* data, size_t size, std::string* why)
{
    wavfmt f = {};
    return readable(data, size, &f, why);
}
