// keltodat check on an archive built from the input (laid out as
// fuzz::table_archive reads it): whatever the members hold, the check ends
// with its status, never with the game's fatal exit.
#include "fuzz/harness.h"

#include "tools/check/check.h"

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
    const int status = fuzz::run_guarded([file] {
        if (checkarchive(file, false) > 1)
            abort();
    });
    if (status >= 0)
        abort();  // the check must never stop the way the game does
    return 0;
}
