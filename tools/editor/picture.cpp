// The picture calls: a PCX file decoded by the game's own reader, and
// colour indices saved as the tools save a picture.
#include <emscripten.h>

#include <cstdio>
#include <cstring>

#include "base/readfile.h"
#include "data/pcx.h"
#include "data/wad.h"
#include "data/wadpack.h"
#include "platform/modex.h"
#include "tools/editor/engine.h"

namespace {

// The game reads pictures from an archive: the file goes in one of its own.
const char kHolder[] = "/picture.dat";
const char kMember[] = "PICTURE";

// Pages as keltodat decode sets them: 320 wide, as many rows as the frame
// store holds.
int pagerows()
{
    x_set_mode(1, 320);
    return x_page_rows(0);
}

std::string size(long width, long height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

extern "C" {

// Decodes the PCX file at path: ed_bytes() then holds width x height
// indices, row after row, followed by the file's palette in six-bit
// components when it carries one (12 and 768 bytes at its end). Returns
// the width and height as width << 16 | height, or 0.
EMSCRIPTEN_KEEPALIVE int ed_decode(const char* path)
{
    std::vector<wad_member> holder(1);
    holder[0].name = kMember;
    if (read_whole(path, (size_t)INT32_MAX, &holder[0].bytes) != whole_ok)
        return edfail("cannot be read");
    const std::vector<unsigned char>& file = holder[0].bytes;
    pcx_header h;
    if (file.size() < sizeof h)
        return edfail("picture header cut short");
    memcpy(&h, file.data(), sizeof h);
    const long width = (long)h.xmax - h.xmin + 1, height = (long)h.ymax - h.ymin + 1;
    const int rows = pagerows();
    if (width < 1 || height < 1)
        return edfail(size(pcx_claimed_width(h), pcx_claimed_height(h)) + " picture has no pixels");
    if (width > 320 || height > rows)
        return edfail(size(width, height) + " is larger than 320 x " + std::to_string(rows));
    std::string reason;
    if (!wad_pack(kHolder, holder, &reason))
        return edfail(reason);
    if (!draw_pcx(kHolder, kMember, 0))
        return edfail(size(width, height) + " picture cannot be decoded");
    edbytes.assign((size_t)(width * height), 0);
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x)
            edbytes[(size_t)(y * width + x)] = (unsigned char)x_get_pix((int)x, (int)y, 0);
    if (file.size() >= sizeof h + 769 && file[file.size() - 769] == 12)
        for (size_t i = file.size() - 768; i < file.size(); ++i)
            edbytes.push_back((unsigned char)(file[i] >> 2));
    return (int)(width << 16 | height);
}

// Saves width x height indices with a palette of 768 six-bit components as
// the PCX file path, as maketable and keltodat decode save a picture.
EMSCRIPTEN_KEEPALIVE int ed_encode(const char* path, int width, int height, const unsigned char* indices,
                                   const unsigned char* palette)
{
    const int rows = pagerows();
    if (width < 1 || height < 1 || width > 320 || height > rows)
        return edfail(size(width, height) + " does not fit 320 x " + std::to_string(rows));
    for (int i = 0; i < 768; ++i)
        if (palette[i] > 63)
            return edfail("palette component " + std::to_string(i) + " is " + std::to_string(palette[i]) +
                          ", above 63");
    for (int y = 0; y < height; ++y)
        x_put_row(0, y, 0, indices + (size_t)y * width, width);
    return save_pcx(path, 0, 0, width, height, 0, palette) ? 1 : edfail("cannot write");
}

}  // extern "C"
