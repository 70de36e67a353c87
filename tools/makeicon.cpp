// makeicon: the game's icon at one size, cut from a table's own artwork: the
// centre bumper of the board with its ring of lamps and the ball beside it,
// in a round frame.
//
// usage: makeicon TABLE SIZE OUT.png
//
// The cut is 64 board pixels square. Larger icons repeat each pixel (the
// sizes are whole multiples of 64), smaller ones average the pixels each
// icon pixel covers; the round edge is worked out at the icon's own size.
#include "base/system.h"
#include "data/pcx.h"
#include "data/wad.h"
#include "game/kelto.h"
#include "platform/framestore.h"
#include "platform/headless.h"
#include "platform/modex.h"
#include "data/png.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kCut = 64;
const int kCutX = 151, kCutY = 140;  // the board pixel at the cut's top-left
const int kBallX = 190, kBallY = 147;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "makeicon: %s\n", why.c_str());
    std::exit(1);
}

// The cut in RGB, read back from the page the board and the ball are drawn on.
std::vector<float> cut(const char* table)
{
    headless_reset();
    x_set_mode(1, 320);
    if (!draw_pcx(table, "pboard0.pcx", (unsigned)VisiblePageOffs))
        fail(std::string("cannot draw pboard0.pcx from ") + table);
    unsigned char palette[768];
    FILE* fp = wopen(table, "dirva.pal");
    bool read = fp && std::fread(palette, sizeof palette, 1, fp) == 1;
    if (fp)
        std::fclose(fp);
    if (!read)
        fail(std::string("cannot read dirva.pal from ") + table);
    fatalexit = [](int) { fail("cannot read ball.pbm"); };
    unsigned char* ballbits = tov_loadpbmfile(table, "ball.pbm", 402, nullptr);
    x_put_masked_pbm(kBallX, kBallY, VisiblePageOffs, ballbits);
    std::free(ballbits);

    std::vector<float> rgb(kCut * kCut * 3);
    for (int y = 0; y < kCut; y++)
        for (int x = 0; x < kCut; x++) {
            const unsigned char* entry = palette + 3 * x_get_pix(kCutX + x, kCutY + y, VisiblePageOffs);
            for (int ch = 0; ch < 3; ch++)
                rgb[(y * kCut + x) * 3 + ch] = fs_expand6(entry[ch] & 63);
        }
    return rgb;
}

// How much of a span [a, b) of icon pixels covers cut pixel i, scaled so
// that one icon pixel spans kCut / size cut pixels.
float overlap(float a, float b, int i) { return std::fmax(0.0f, std::fmin(b, (float)i + 1) - std::fmax(a, (float)i)); }

// The cut at size x size: pixels repeated or averaged over what they cover.
std::vector<float> resample(const std::vector<float>& rgb, int size)
{
    std::vector<float> out((size_t)size * size * 3);
    float step = (float)kCut / (float)size;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            float y0 = (float)y * step, y1 = y0 + step, x0 = (float)x * step, x1 = x0 + step;
            float sum[3] = {0, 0, 0}, weight = 0;
            for (int j = (int)y0; j < kCut && (float)j < y1; j++)
                for (int i = (int)x0; i < kCut && (float)i < x1; i++) {
                    float w = overlap(x0, x1, i) * overlap(y0, y1, j);
                    for (int ch = 0; ch < 3; ch++)
                        sum[ch] += w * rgb[(j * kCut + i) * 3 + ch];
                    weight += w;
                }
            for (int ch = 0; ch < 3; ch++)
                out[((size_t)y * size + x) * 3 + ch] = sum[ch] / weight;
        }
    return out;
}

// The share of icon pixel (x, y) inside the round frame, from 4 x 4 samples.
float coverage(int x, int y, int size)
{
    float r = (float)size / 2, inside = 0;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            float dx = (float)x + ((float)i + 0.5f) / 4 - r, dy = (float)y + ((float)j + 0.5f) / 4 - r;
            inside += dx * dx + dy * dy <= r * r ? 1.0f : 0.0f;
        }
    return inside / 16;
}

}  // namespace

int main(int argc, char** argv)
{
    sys_start(&argc, &argv);
    char* end = nullptr;
    long size = argc == 4 ? std::strtol(argv[2], &end, 10) : 0;
    if (argc != 4 || *end || size < 8 || size > 1024 || (size > kCut && size % kCut))
        fail("usage: makeicon TABLE SIZE OUT.png (SIZE 8-1024, a multiple of 64 above 64)");
    std::vector<float> rgb = resample(cut(argv[1]), (int)size);
    std::vector<unsigned char> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            size_t at = (size_t)y * size + x;
            for (int ch = 0; ch < 3; ch++)
                rgba[at * 4 + ch] = (unsigned char)std::lround(rgb[at * 3 + ch]);
            rgba[at * 4 + 3] = (unsigned char)std::lround(255 * coverage(x, y, (int)size));
        }
    if (!write_png_rgba(argv[3], (int)size, (int)size, rgba.data()))
        fail(std::string("cannot write ") + argv[3] + ": " + std::strerror(errno));
    return 0;
}
