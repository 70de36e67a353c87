// Bitmap members (a 16-bit item count, then the items) and the fatal report
// that ends the program when one cannot be read.
#include "data/wad.h"
#include "game/kelto.h"
#include "game/messages.h"
#include "platform/heap.h"
#include "platform/modex.h"

#include <cstdio>
#include <cstdlib>

void (*fatalexit)(int status) = std::exit;

void error(const char* input, int inputline, const char* dateconst, const char* timeconst, const char* errortype)
{
    std::printf(kFreeMemoryMessage, (unsigned)free_heap_bytes());
    x_text_mode();
    std::printf(kFatalMessage, errortype, input, timeconst, dateconst, inputline);
    fatalexit(255);
    std::abort();  // a harness that catches the exit must not come back here
}

namespace {

// Every item must hold the pixels its header announces, so that no drawing
// reads past its block.
bool itemsfit(const unsigned char* items, long count, long size)
{
    if (size < 2)
        return false;
    for (long i = 0; i < count; i++) {
        const unsigned char* item = items + i * size;
        if (4L * item[0] * item[1] > size - 2)
            return false;
    }
    return true;
}

// The items after the count; null with the failure, nothing kept.
unsigned char* readitems(FILE* fp, int16_t tileblocksize, int16_t* numberofitems, pbmfault* fault)
{
    unsigned char count[2];  // little-endian
    if (std::fread(count, 2, 1, fp) != 1) {
        *fault = {kLineNoCount, "fread"};
        return nullptr;
    }
    const int16_t w = (int16_t)(count[0] | count[1] << 8);
    const int32_t bytes = (int32_t)w * tileblocksize;
    unsigned char* ptr = bytes > 0 ? (unsigned char*)std::malloc((size_t)bytes) : nullptr;
    if (!ptr) {
        *fault = {kLineNoItems, "malloc"};
        return nullptr;
    }
    const bool whole = std::fread(ptr, (size_t)bytes, 1, fp) == 1;
    if (!whole || !itemsfit(ptr, w, tileblocksize)) {
        *fault = whole ? pbmfault{kLineBadHeader, "header"} : pbmfault{kLineShortItems, "fread"};
        std::free(ptr);
        return nullptr;
    }
    if (numberofitems)
        *numberofitems = w;
    return ptr;
}

}  // namespace

unsigned char* readpbmfile(const char* wadfile, const char* tilefile, int16_t tileblocksize, int16_t* numberofitems,
                           pbmfault* fault)
{
    FILE* fp = wopen(wadfile, tilefile);
    if (!fp) {
        *fault = {kLineNoMember, tilefile};
        return nullptr;
    }
    unsigned char* ptr = readitems(fp, tileblocksize, numberofitems, fault);
    std::fclose(fp);
    return ptr;
}

unsigned char* tov_loadpbmfile(const char* wadfile, const char* tilefile, int16_t tileblocksize, int16_t* numberofitems)
{
    // The report names this source file, not the folder it was built in.
    pbmfault fault;
    unsigned char* ptr = readpbmfile(wadfile, tilefile, tileblocksize, numberofitems, &fault);
    if (!ptr)
        error(__FILE_NAME__, fault.line, __DATE__, __TIME__, fault.what);
    return ptr;
}
