#include "platform/heap.h"

#include <malloc.h>

size_t free_heap_bytes()
{
    // The C runtime's heap has no running total: its free blocks are added up.
    _HEAPINFO entry = {};
    size_t free = 0;
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _FREEENTRY)
            free += entry._size;
    return free;
}
