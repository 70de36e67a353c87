// The browser's C library predates mallinfo2, which the fatal report reads
// for the bytes still free in the heap; the web backend answers it from
// mallinfo.
#pragma once
#include_next <malloc.h>

#ifdef __cplusplus
extern "C" {
#endif

struct mallinfo2 {
    size_t arena, ordblks, smblks, hblks, hblkhd, usmblks, fsmblks, uordblks, fordblks, keepcost;
};
struct mallinfo2 mallinfo2(void);

#ifdef __cplusplus
}
#endif
