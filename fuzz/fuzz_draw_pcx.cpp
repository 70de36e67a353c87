// draw_pcx on any member bytes, onto the headless page. A picture that fails
// must leave the page untouched.
#include "fuzz/harness.h"

#include "data/pcx.h"
#include "platform/framestore.h"
#include "platform/modex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::member m = {"PIC.PCX", data, size};
    fuzz::bytes wad = fuzz::archive(&m, 1);
    const char* file = fuzz::input_file(wad.data(), wad.size());
    x_set_mode(1, 320);
    static const unsigned char cleared[kStoreSize] = {};
    if (draw_pcx(file, "pic.pcx", 0) == 0 && memcmp(framestore, cleared, kStoreSize) != 0) {
        fprintf(stderr, "a failed draw_pcx changed the page\n");
        abort();
    }
    return 0;
}
