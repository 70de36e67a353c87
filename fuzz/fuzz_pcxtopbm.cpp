// PCXtoPBM on any member bytes. A bitmap it returns must be as large as its
// header says and hold the pixels that draw_pcx paints from the same member.
#include "fuzz/harness.h"

#include "data/pcx.h"
#include "platform/modex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::member m = {"PIC.PCX", data, size};
    fuzz::bytes wad = fuzz::archive(&m, 1);
    const char* file = fuzz::input_file(wad.data(), wad.size());
    unsigned char* pbm = PCXtoPBM(file, "pic.pcx");
    if (!pbm)
        return 0;
    const int W = pbm[0], H = pbm[1], plane = W * H;
    if (W < 1 || H < 1)
        abort();
    x_set_mode(1, 320);
    if (draw_pcx(file, "pic.pcx", 0) != 1) {
        fprintf(stderr, "PCXtoPBM read a picture that draw_pcx refuses\n");
        abort();
    }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < 4 * W; x++)
            if (pbm[2 + (x % 4) * plane + y * W + x / 4] != x_get_pix(x, y, 0)) {
                fprintf(stderr, "pixel (%d, %d) differs from draw_pcx\n", x, y);
                abort();
            }
    free(pbm);
    return 0;
}
