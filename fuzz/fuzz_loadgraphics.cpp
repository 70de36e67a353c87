// The whole of start-up loading on an archive built from the input, then two
// frames of play with what it loaded. The input starts with four 32-bit
// lengths (board, object picture, palette, ball; a length with its top bit
// set leaves that member out of the directory); the members follow in that
// order, the last one cut where the input ends.
#include "fuzz/harness.h"

#include "platform/modex.h"

namespace {

const char* const kNames[4] = {"PBOARD0.PCX", "POBJ0.PCX", "DIRVA.PAL", "BALL.PBM"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    fuzz::member members[4];
    int count = 0;
    size_t at = 16;
    for (int i = 0; i < 4; i++) {
        uint32_t len;
        memcpy(&len, data + 4 * i, 4);
        size_t n = std::min((size_t)(len & 0x7fffffff), size - at);
        if (!(len & 0x80000000))
            members[count++] = fuzz::member{kNames[i], data + at, n};
        at += n;
    }
    fuzz::bytes wad = fuzz::archive(members, count);
    const char* file = fuzz::input_file(wad.data(), wad.size());
    fuzz::in_table_folder(file, [] {
        resetstate();
        int status = fuzz::run_guarded(loadgraphics);
        if (status >= 0) {
            if (status != 255)
                abort();
            return;
        }
        if (VisiblePageOffs != 0 || HiddenPageOffs != 25600)
            abort();
        for (int frame = 0; frame < 2; frame++) {
            drawboard();
            x_page_flip(0, 40);
        }
        free(ball);  // the game keeps it for the whole run
        ball = nullptr;
    });
    return 0;
}
