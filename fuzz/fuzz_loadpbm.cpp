// tov_loadpbmfile on any member bytes, its fatal report caught. The first two
// input bytes are the item size (the game passes 402); the rest is the
// member. Items it returns must hold the pixels their headers announce.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int16_t itemsize = (int16_t)(data[0] | data[1] << 8);
    fuzz::member m = {"BALL.PBM", data + 2, size - 2};
    fuzz::bytes wad = fuzz::archive(&m, 1);
    const char* file = fuzz::input_file(wad.data(), wad.size());
    unsigned char* items = nullptr;
    int16_t count = -1;
    int status = fuzz::run_guarded([&] { items = tov_loadpbmfile(file, "ball.pbm", itemsize, &count); });
    if (status >= 0) {
        if (status != 255)
            abort();
        return 0;
    }
    if (!items || count < 1 || itemsize < 2)
        abort();
    for (long i = 0; i < count; i++) {
        const unsigned char* item = items + i * itemsize;
        if (4L * item[0] * item[1] > itemsize - 2)
            abort();
        volatile unsigned char last = item[itemsize - 1];  // the block is as long as promised
        (void)last;
    }
    free(items);
    return 0;
}
