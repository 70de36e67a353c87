/*
 * Checks a file's RIFF/WAVE header and turns its length field into a byte count that the buffer is
 * known to hold.
 */
#include "audio/wavhead.h"

#include <cstring>

uint32_t wav_le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

size_t wav_announced(const unsigned char* data, size_t size, std::string* why)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        *why = "not a WAV file (no RIFF/WAVE header)";
        return 0;
    }
    // Added in 64 bits: a field of 0xffffffff would wrap to 7 in 32.
    const uint64_t announced = (uint64_t)wav_le32(data + 4) + 8;
    if (announced > (64u << 20)) {
        *why = "larger than 64 MB";
        return 0;
    }
    if (announced > size) {
        *why =
            "cut short: its header announces " + std::to_string(announced) + " bytes, it holds " + std::to_string(size);
        return 0;
    }
    return (size_t)announced;
}
