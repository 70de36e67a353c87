// A sound member on any bytes: read out of an archive as the game reads it,
// then decoded by SDL's loader and converted to the mixer's format.
#include "data/wadread.h"
#include "fuzz/harness.h"
#include "audio/wavdecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty member shares its offset with the next one, and so is read
    // as that one: the directory records no sizes.
    if (size == 0)
        return 0;
    // Another member after it: the read must stop where that one begins.
    static const uint8_t tail[] = "RIFF\xff\xff\xff\x7fWAVE";
    const fuzz::member members[] = {{"BUMPER.WAV", data, size}, {"TAIL", tail, sizeof tail}};
    fuzz::bytes dat = fuzz::archive(members, 2);
    std::vector<unsigned char> bytes;
    if (wread(fuzz::input_file(dat.data(), dat.size()), "bumper.wav", 8u << 20, &bytes) != wread_ok)
        abort();
    if (bytes.size() != size || memcmp(bytes.data(), data, size) != 0)
        abort();
    std::vector<int16_t> frames;
    std::string why;
    bool ok = wav_decode(bytes.data(), bytes.size(), &frames, &why);
    if (!ok && (why.empty() || !frames.empty()))
        abort();
    if (frames.size() % 2 || frames.size() > 2 * (size_t)kMaxSoundSeconds * 48000 + 2)
        abort();
    return 0;
}
