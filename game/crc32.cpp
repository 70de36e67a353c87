/*
 * Computes a CRC-32 bit by bit, without a table, over memory or over a whole file read in 64 KiB
 * pieces whose running sum carries from one piece to the next.
 */
#include "game/crc32.h"

#include <cstdio>

uint32_t crc32update(uint32_t crc, const unsigned char* data, size_t n)
{
    // Undoes the inversion that ended the previous call, so a sum can be continued; a new one
    // starts from 0.
    crc = ~crc;
    for (size_t i = 0; i < n; i++) {
        crc ^= data[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool crc32file(const char* path, uint32_t* crc, long* size)
{
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        return false;
    unsigned char buf[65536];
    uint32_t sum = 0;
    long total = 0;
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        sum = crc32update(sum, buf, n);
        total += (long)n;
    }
    // fread returns 0 at the end and on an error alike; only ferror tells them apart, and it needs
    // the file still open.
    bool ok = !std::ferror(fp);
    std::fclose(fp);
    if (ok) {
        *crc = sum;
        *size = total;
    }
    return ok;
}
