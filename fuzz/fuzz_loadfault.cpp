// kelto --watch's look at a changed table before it is loaded, on an
// archive built from the input (laid out as fuzz::table_archive reads it):
// it answers, and never ends the way the game's loading does; and where it
// finds nothing wrong, the loading that follows goes through.
// Neither prints on such a table, so the output is left as it is.
#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* file = fuzz::table_file(data, size);
    if (!file)
        return 0;
    std::string fault;
    if (fuzz::run_guarded([&] { fault = loadfault(file); }) >= 0)
        abort();  // the look must never stop the way the game does
    if (!fault.empty())
        return 0;
    fuzz::in_table_folder(file, [] {
        resetstate();
        if (fuzz::run_guarded(loadgraphics) >= 0)
            abort();  // said to load, and did not
        free(ball);
        ball = nullptr;
    });
    return 0;
}
