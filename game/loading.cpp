// Start-up loading. The video page is the decoding canvas: the board and the
// object picture are painted onto it and read back, while every colour is
// black so that none of it shows.
#include "data/pcx.h"
#include "data/wad.h"
#include "game/kelto.h"
#include "game/messages.h"
#include "platform/modex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

const char* tablepath = "kelto.dat";

namespace {

void cuttiles()
{
    for (int i = 0; i < kTileRows; i++)
        for (int j = 0; j < kTileColumns; j++)
            x_get_pbm(kTileSize * j, kTileSize * i, kTileSize / 4, kTileSize, VisiblePageOffs,
                      backdrop + kTileBytes * (kTileColumns * i + j));
}

void readobjectmap()
{
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++)
            objectdrop[kBoardWidth * y + x] = (unsigned char)x_get_pix(x, y, VisiblePageOffs);
}

[[noreturn]] void palettefailure(const char* message)
{
    x_text_mode();
    std::printf("%s", message);
    fatalexit(255);
    std::abort();
}

// The palette's failure message, or null when all 768 bytes read.
const char* palettefault(const char* path, unsigned char* into)
{
    FILE* fp = wopen(path, "dirva.pal");
    if (!fp)
        return kNoPaletteMessage;
    const bool whole = std::fread(into, 768, 1, fp) == 1;
    std::fclose(fp);
    return whole ? nullptr : kShortPaletteMessage;
}

void readpalette()
{
    if (const char* message = palettefault(tablepath, pal))
        palettefailure(message);
}

}  // namespace

std::string loadfault(const char* path)
{
    unsigned char scratch[768];
    if (const char* message = palettefault(path, scratch))
        return std::string(message, std::strlen(message) - 1);  // without its newline
    pbmfault fault;
    unsigned char* got = readpbmfile(path, "ball.pbm", 402, nullptr, &fault);
    const bool loads = got != nullptr;
    std::free(got);
    if (loads)
        return std::string();
    if (fault.line == kLineNoMember)
        return "no ball.pbm member";
    return "ball.pbm: " + std::string(fault.what) + " error (line " + std::to_string(fault.line) + ")";
}

void loadgraphics()
{
    std::memset(pal, 0, sizeof pal);
    x_set_mode(1, 320);
    x_put_pal_raw(pal, 256, 0);
    // A picture that cannot be read leaves the page as it was.
    draw_pcx(tablepath, "pboard0.pcx", (unsigned)VisiblePageOffs);
    cuttiles();
    draw_pcx(tablepath, "pobj0.pcx", (unsigned)VisiblePageOffs);
    readobjectmap();
    readpalette();
    std::memcpy(bumperpal, pal, sizeof pal);
    ball = tov_loadpbmfile(tablepath, "ball.pbm", 402, nullptr);
    x_set_mode(1, 320);
    x_set_doublebuffer(320);
    x_put_pal_raw(pal, 256, 0);
}
