// A build without SDL2 (the web page) has no WAV reader: every table plays
// silent, as if it had no sound members, without a word.
#include "audio/wavdecode.h"

bool wav_decode(const unsigned char*, size_t, std::vector<int16_t>* frames, std::string* why)
{
    frames->clear();
    if (why)
        why->clear();
    return false;
}

bool wav_playable(const unsigned char*, size_t, std::string* why)
{
    if (why)
        why->clear();
    return false;
}
