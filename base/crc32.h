// CRC-32 as zip and PNG compute it (reflected, polynomial 0xedb88320).
#pragma once
#include <cstddef>
#include <cstdint>

// The CRC of data following one of crc (0 to begin).
uint32_t crc32update(uint32_t crc, const unsigned char* data, size_t n);
// The CRC-32 of a whole file and its size; false if it cannot be read.
bool crc32file(const char* path, uint32_t* crc, long* size);
