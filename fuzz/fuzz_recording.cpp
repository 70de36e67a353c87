// Recordings and key files: whatever the bytes, the reader either refuses
// them with the line at fault or hands back keys in order, each a frame from
// 1 and a code 0-255.
#include "fuzz/harness.h"

#include "game/keyfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* in = fopen(fuzz::input_file(data, size), "r");
    if (!in)
        abort();
    recording rec;
    std::string why;
    bool ok = readrecording(in, "input", &rec, &why);
    fclose(in);
    if (!ok) {
        if (why.rfind("input:", 0) != 0)
            abort();
        return 0;
    }
    long last = 1;
    for (const keyline& k : rec.keys) {
        if (k.frame < last || k.frame > (1L << 40) || k.code < 0 || k.code > 255)
            abort();
        last = k.frame;
    }
    return 0;
}
