// Bytes still free in the heap, for the fatal report: each build answers it
// from its own C library (heap.cpp with glibc's, heap_windows.cpp with
// Windows's C runtime, web/heap.cpp with the browser build's).
#pragma once
#include <cstddef>

size_t free_heap_bytes();
