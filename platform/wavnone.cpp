// A build without SDL2 has no WAV reader: every sound member is refused.
#include "platform/wavdecode.h"

bool wav_decode(const unsigned char*, size_t, std::vector<int16_t>* frames, std::string* why)
{
    frames->clear();
    if (why)
        *why = "this build of Kelto reads no sound files";
    return false;
}
