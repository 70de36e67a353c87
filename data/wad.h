// The data archive: a 4-byte header, a directory of 20-byte entries, and the
// members' bytes. Little-endian throughout; no member sizes are recorded.
#pragma once
#include <cstdint>
#include <cstdio>

#pragma pack(push, 1)
struct WAD {
    int16_t id;     // never examined
    int16_t files;  // directory entries
};
struct member_tag {
    char filename[16];  // up to 15 characters and a zero byte, upper case
    int32_t offset;     // from the start of the archive file
};
#pragma pack(pop)
static_assert(sizeof(WAD) == 4, "archive header is 4 bytes");
static_assert(sizeof(member_tag) == 20, "directory entry is 20 bytes");

// Opens the archive wadname and returns a binary stream positioned at the
// first byte of the member filename (matched in upper case), or null. The
// caller reads the member and closes the stream. Prints nothing.
FILE* wopen(const char* wadname, const char* filename);
