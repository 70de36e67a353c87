// The CRC-32 of zip and PNG, which names a table in a recording's header.
#pragma once
#include <cstddef>
#include <cstdint>

uint32_t crc32update(uint32_t crc, const unsigned char* data, size_t n);
// The CRC-32 and size of a whole file; false if it cannot be read.
bool crc32file(const char* path, uint32_t* crc, long* size);
