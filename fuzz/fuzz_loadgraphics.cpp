// The whole of start-up loading on an archive built from the input (laid out
// as fuzz::table_archive reads it), then two frames of play with what it
// loaded.
#include "fuzz/harness.h"

#include "platform/modex.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* file = fuzz::table_file(data, size);
    if (!file)
        return 0;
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
