// draw_pcx on any member bytes, onto the headless page. A picture that fails
// must leave the page untouched; one that is drawn must give the page that
// the whole picture, decoded into one buffer by the plain rules and then
// drawn row by row, gives.
#include "fuzz/harness.h"

#include "data/pcx.h"
#include "platform/framestore.h"
#include "platform/modex.h"
#include "harness/pcx_rules.h"

namespace {

int16_t field(const uint8_t* data, int at) { return (int16_t)(data[at] | data[at + 1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::member m = {"PIC.PCX", data, size};
    fuzz::bytes wad = fuzz::archive(&m, 1);
    const char* file = fuzz::input_file(wad.data(), wad.size());
    // The page is cleared only after a picture was drawn: a failed one left
    // it as clear as it found it, or the target stopped there.
    static bool drawnon = true;
    if (drawnon)
        x_set_mode(1, 320);
    static const unsigned char cleared[kStoreSize] = {};
    int drawn = draw_pcx(file, "pic.pcx", 0);
    drawnon = drawn != 0;
    if (drawn == 0 && memcmp(framestore, cleared, kStoreSize) != 0) {
        fprintf(stderr, "a failed draw_pcx changed the page\n");
        abort();
    }
    if (size < 128)
        return 0;
    long long width = (long long)field(data, 8) - field(data, 4) + 1;
    long long height = (long long)field(data, 10) - field(data, 6) + 1;
    long long totalbps = (long long)field(data, 66) * data[65];
    if (width < 1 || height < 1 || totalbps < width)
        return 0;
    // Whether the picture is whole costs what its data hold; its pixels,
    // what its header claims. Two bytes hold at most 63 pixels, so a header
    // that claims more than 32 a byte cannot be whole, and only a picture of
    // a few million is decoded.
    bool decoded = width * height <= std::min<long long>(1 << 22, 32 * (long long)(size - 128));
    static fuzz::bytes pixels;  // kept, so that a board-sized picture is not mapped anew each time
    bool whole = pcx_decode_by_the_rules(data + 128, size - 128, width, height, totalbps, decoded ? &pixels : nullptr);
    if (drawn != (whole ? 1 : 0)) {
        fprintf(stderr, "draw_pcx gave %d for a picture that is %s\n", drawn, whole ? "whole" : "cut short");
        abort();
    }
    if (!whole || !decoded)
        return 0;
    static unsigned char got[kStoreSize];
    memcpy(got, framestore, kStoreSize);
    x_set_mode(1, 320);
    // x_put_row draws as that many x_put_pix calls (tests/platform/test_modex.cpp).
    for (long long y = 0; y < height; ++y)
        x_put_row(0, (int)y, 0, pixels.data() + y * width, width);
    if (memcmp(got, framestore, kStoreSize) != 0) {
        fprintf(stderr, "draw_pcx drew another page than the whole picture gives\n");
        abort();
    }
    return 0;
}
