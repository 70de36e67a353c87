// The browser build's C library predates mallinfo2: its mallinfo has the
// same figure, in an int.
#include "platform/heap.h"

#include <malloc.h>

size_t free_heap_bytes() { return (size_t)mallinfo().fordblks; }
