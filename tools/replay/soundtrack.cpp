/*
 * Records the game's sound into a WAV file. soundtrack_open leaves room for the header and hands
 * take to the sound code, take appends each block of samples, and soundtrack_close goes back to
 * write the header once the length is known. The state is shared by the whole file, so only one
 * track can be open at a time.
 */
#include "tools/replay/soundtrack.h"

#include "base/atomicfile.h"
#include "audio/wavsave.h"
#include "game/kelto.h"
#include "game/sounds.h"
#include "audio/mixer.h"
#include "audio/sound.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string target;
FILE* wav = nullptr;
atomic_temp temp;
uint64_t written = 0;
bool full = false;

// A game that ends itself (a table that does not load) ends the tool too:
// the track begun then is not kept.
void droptrack()
{
    // A finished track has set wav to null, so a normal exit discards nothing.
    if (wav)
        atomic_discard(&temp);
}

// The track goes straight to the file, its header written last.
void take(const int16_t* track, long count)
{
    // A block that would pass the limit is dropped whole, and full makes soundtrack_close give the
    // track up.
    if (written + (uint64_t)count > wav_max_frames(2)) {
        full = true;
        return;
    }
    static unsigned char bytes[4 * 1024];
    for (long at = 0; at < count;) {
        const long n = std::min(count - at, 1024L);
        for (long i = 0; i < 2 * n; i++) {
            // WAV samples are stored low byte first: -2 becomes 0xfffe, written as fe ff.
            const uint16_t s = (uint16_t)track[2 * at + i];
            bytes[2 * i] = (unsigned char)(s & 0xff);
            bytes[2 * i + 1] = (unsigned char)(s >> 8);
        }
        std::fwrite(bytes, 4, (size_t)n, wav);
        at += n;
    }
    written += (uint64_t)count;
}

}  // namespace

bool soundtrack_open(const std::string& path, std::string* why)
{
    wav = atomic_open(path.c_str(), &temp);
    if (!wav) {
        *why = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    target = path;
    std::atexit(droptrack);
    const unsigned char header[kWavHeaderSize] = {};
    std::fwrite(header, sizeof header, 1, wav);
    soundload(tablepath);
    sound_set_taker(take);
    return true;
}

bool soundtrack_close(bool keep)
{
    if (!wav)
        return false;
    sound_stop();
    sound_set_taker(nullptr);
    unsigned char header[kWavHeaderSize];
    wav_header(header, 2, kMixRate, written);
    bool ok = keep && !full && std::fseek(wav, 0, SEEK_SET) == 0 && std::fwrite(header, sizeof header, 1, wav) == 1 &&
              !std::ferror(wav);
    if (full)
        std::fprintf(stderr, "kelto-replay: the sound track is longer than a WAV file can hold\n");
    FILE* fp = wav;
    // Cleared before the close, so that droptrack leaves the file alone from here on.
    wav = nullptr;
    if (!atomic_close(fp, &temp, target.c_str(), ok) && keep && !full) {
        std::fprintf(stderr, "kelto-replay: writing %s failed\n", target.c_str());
        return false;
    }
    return ok;
}
