// PCX writing: a rectangle of a page with a six-bit palette, each row
// run-length encoded by itself.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/atomicfile.h"
#include "data/pcx.h"
#include "platform/modex.h"

namespace {

pcx_header makeheader(int width, int height)
{
    pcx_header header;
    memset(&header, 0, sizeof header);
    header.manufacturer = 10;
    header.version = 5;
    header.encoding = 1;
    header.bits_per_pixel = 8;
    header.xmax = (int16_t)(width - 1);
    header.ymax = (int16_t)(height - 1);
    header.color_planes = 1;
    header.bytes_per_line = (int16_t)width;
    header.palette_type = 1;
    return header;
}

// The rows, the palette mark and the palette after the header.
bool writebody(FILE* fp, int x, int y, int width, int height, uint16_t Pagebase, const unsigned char* palette,
               unsigned char* rawlinedata, unsigned char* compressedlinedata)
{
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j)
            rawlinedata[j] = (unsigned char)x_get_pix(x + j, y + i, Pagebase);
        int compresseddatalength = EncodeLine(compressedlinedata, rawlinedata, width);
        if (fwrite(compressedlinedata, (size_t)compresseddatalength, 1, fp) != 1)
            return false;
    }
    unsigned char freebyte = 12;
    if (fwrite(&freebyte, 1, 1, fp) != 1)
        return false;
    // Six-bit components become eight-bit ones on a copy; the caller's
    // palette is left as it was.
    unsigned char temppalette[768];
    for (int i = 0; i < 768; ++i)
        temppalette[i] = (unsigned char)(palette[i] << 2);
    return fwrite(temppalette, sizeof temppalette, 1, fp) == 1;
}

}  // namespace

// Runs are cut at 63 bytes (a marker's limit) and never cross the line's end;
// a run of 2 to 63 is a marker and the value, a lone value of 192 or more a
// marker of 193 and the value, any other lone value itself. Lone values, the
// common case in detailed artwork, take a path of their own: both bytes are
// stored and destIndex advances past one or both, so the marker costs no
// branch (the spare byte falls inside the 2 x length room).
int EncodeLine(unsigned char* destline, const unsigned char* sourceline, int length)
{
    int destIndex = 0;
    int srcIndex = 0;
    while (srcIndex < length) {
        unsigned char last = sourceline[srcIndex];
        if (srcIndex + 1 == length || sourceline[srcIndex + 1] != last) {
            int marked = last >= 192;
            destline[destIndex] = (unsigned char)(marked ? 193 : last);
            destline[destIndex + marked] = last;
            destIndex += 1 + marked;
            ++srcIndex;
            continue;
        }
        int runCount = 2;
        while (runCount < 63 && srcIndex + runCount < length && sourceline[srcIndex + runCount] == last)
            ++runCount;
        srcIndex += runCount;
        destline[destIndex] = (unsigned char)(192 | runCount);
        destline[destIndex + 1] = last;
        destIndex += 2;
    }
    return destIndex;
}

int save_pcx(const char* filename, int x, int y, int width, int height, uint16_t Pagebase, const unsigned char* palette)
{
    if (width < 1 || height < 1)
        return 0;
    unsigned char* rawlinedata = (unsigned char*)malloc((size_t)width);
    if (!rawlinedata)
        return 0;
    unsigned char* compressedlinedata = (unsigned char*)malloc(2 * (size_t)width);
    if (!compressedlinedata) {
        free(rawlinedata);
        return 0;
    }
    pcx_header header = makeheader(width, height);
    // Written beside the old file and renamed over it only when complete, so
    // a failed save leaves the old picture as it was.
    atomic_temp temp;
    FILE* fp = atomic_open(filename, &temp);
    int result = 0;
    if (fp) {
        bool ok = fwrite(&header, sizeof header, 1, fp) == 1 &&
                  writebody(fp, x, y, width, height, Pagebase, palette, rawlinedata, compressedlinedata);
        result = atomic_close(fp, &temp, filename, ok);
    }
    free(rawlinedata);
    free(compressedlinedata);
    return result;
}
