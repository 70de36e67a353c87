// The PCX decoding rules step by step, as the reader was first written, for
// the tests and the fuzz target to check the reader against: the run-length
// data (after the header) of height lines of totalbps bytes, the first width
// of each kept. False when the data end too soon. With no pixels, only
// whether the data are whole is judged, at the cost of the data alone.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

inline bool pcx_decode_by_the_rules(const unsigned char* data, size_t size, long long width, long long height,
                                    long long totalbps, std::vector<unsigned char>* pixels)
{
    if (pixels)
        pixels->assign((size_t)(width * height), 0);
    unsigned char* out = pixels ? pixels->data() : nullptr;
    size_t at = 0;
    for (long long i = 0; i < height; ++i)
        for (long long linepos = 0; linepos < totalbps;) {
            if (at >= size)
                return false;
            int byte = data[at++], count = 1, value = byte;
            if (byte >= 192) {
                if (at >= size)
                    return false;
                value = data[at++];
                count = byte - 192;
            }
            // A lone pixel is stored, not filled: a fill a pixel cost the
            // fuzz target more than the reader it checks.
            if (out && linepos < width && count == 1)
                out[i * width + linepos] = (unsigned char)value;
            else if (out && linepos < width)
                memset(out + i * width + linepos, value, (size_t)std::min<long long>(count, width - linepos));
            linepos += count;
        }
    return true;
}
