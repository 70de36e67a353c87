/*
 * Finds how far a member reaches and reads it whole. The archive records no sizes, so wopen gives
 * the start and memberend derives the end from the other entries' offsets; wread then loads the
 * bytes, while wextent reports just the two positions.
 */
#include "data/wadread.h"

#include "data/wad.h"

#include <cstdio>

namespace {

// Where the member starting at start ends: the nearest offset above it, or
// the end of the file.
long memberend(FILE* fp, long start)
{
    WAD header;
    if (std::fseek(fp, 0, SEEK_SET) != 0 || std::fread(&header, sizeof header, 1, fp) != 1)
        return -1;
    long end = -1;
    for (int i = 0; i < header.files; i++) {
        member_tag tag;
        if (std::fread(&tag, sizeof tag, 1, fp) != 1)
            return -1;
        // The whole directory is scanned because entries need not be in offset order. Entries at
        // start itself are passed over: with offsets 44, 90 and 60, the member at 44 ends at 60.
        if (tag.offset > start && (end < 0 || tag.offset < end))
            end = tag.offset;
    }
    long size = std::fseek(fp, 0, SEEK_END) == 0 ? std::ftell(fp) : -1;
    if (size < 0)
        return -1;
    return end < 0 || end > size ? size : end;
}

}  // namespace

wread_result wread(const char* wadname, const char* filename, size_t max, std::vector<unsigned char>* out)
{
    out->clear();
    FILE* fp = wopen(wadname, filename);
    if (!fp)
        return wread_missing;
    const long start = std::ftell(fp);
    const long end = start < 0 ? -1 : memberend(fp, start);
    wread_result result = wread_failed;
    // Tested before the resize, so an oversized member costs no memory.
    if (end >= start && (unsigned long)(end - start) > max) {
        result = wread_toolarge;
    } else if (end >= start && std::fseek(fp, start, SEEK_SET) == 0) {
        out->resize((size_t)(end - start));
        // An empty member is a success without a read, as fread would return 0 for it.
        if (out->empty() || std::fread(out->data(), out->size(), 1, fp) == 1)
            result = wread_ok;
        else
            out->clear();
    }
    std::fclose(fp);
    return result;
}

bool wextent(const char* wadname, const char* filename, long* start, long* end)
{
    FILE* fp = wopen(wadname, filename);
    if (!fp)
        return false;
    const long at = std::ftell(fp);
    const long to = at < 0 ? -1 : memberend(fp, at);
    std::fclose(fp);
    if (to < 0)
        return false;
    *start = at;
    *end = to;
    return true;
}
