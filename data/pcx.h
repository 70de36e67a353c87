// 256-colour PCX pictures: version 5, run-length encoded, one plane of 8-bit
// colour indices, optionally followed by 12 and a 768-byte palette.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct pcx_header {
    uint8_t manufacturer;
    uint8_t version;
    uint8_t encoding;
    uint8_t bits_per_pixel;
    int16_t xmin, ymin, xmax, ymax;
    int16_t hres, vres;
    uint8_t palette16[48];
    uint8_t reserved;
    uint8_t color_planes;
    int16_t bytes_per_line;
    int16_t palette_type;
    uint8_t filler[58];
};
#pragma pack(pop)
static_assert(sizeof(pcx_header) == 128, "PCX header is 128 bytes");

// The size a header claims, its corners read as the unsigned numbers the
// format stores, for messages: 0 to 65535 claims 65536, which the readers
// (taking the corners as signed) see as nothing at all.
inline long pcx_claimed_width(const pcx_header& h) { return (long)(uint16_t)h.xmax - (uint16_t)h.xmin + 1; }
inline long pcx_claimed_height(const pcx_header& h) { return (long)(uint16_t)h.ymax - (uint16_t)h.ymin + 1; }

// Decodes the picture member and draws it from column 0, row 0 of the page.
// Returns 1 when the whole picture was drawn, 0 on failure (page untouched).
int draw_pcx(const char* wadfilename, const char* filename, unsigned int Pagebase);

// Decodes the picture member into a new planar bitmap (malloc'd, the caller
// frees it), or null. Width a multiple of 4 up to 252, height up to 255.
unsigned char* PCXtoPBM(const char* wadfilename, const char* filename);

// Saves a rectangle of a page with a six-bit palette as a PCX file. Returns 1
// when the whole file was written; on failure 0, and an existing file of that
// name is left as it was.
int save_pcx(const char* filename, int x, int y, int width, int height, uint16_t Pagebase,
             const unsigned char* palette);

// Run-length encodes length bytes of one line into destline (room for
// 2 x length bytes); returns the bytes written.
int EncodeLine(unsigned char* destline, const unsigned char* sourceline, int length);
