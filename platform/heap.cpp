/*
 * Asks glibc's malloc for the total bytes in its free blocks.
 */
#include "platform/heap.h"

#include <malloc.h>

size_t free_heap_bytes() { return mallinfo2().fordblks; }
