// PCX reading: the 128-byte header, then run-length data read a block at a
// time, decoded line by line into one line's buffer.
#include "data/pcx.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/wad.h"
#include "platform/modex.h"

namespace {

// Sizes derived from the header, in 64 bits so that no header can overflow
// them.
struct pcx_size {
    long long width, height, totalbps;
};

// Opens the member and takes its header. A header with no pixels, or whose
// decoded lines are shorter than a row of the picture, is refused.
FILE* openpicture(const char* wadfilename, const char* filename, pcx_size* size)
{
    FILE* fp = wopen(wadfilename, filename);
    if (!fp)
        return nullptr;
    pcx_header header;
    if (fread(&header, sizeof header, 1, fp) != 1) {
        fclose(fp);
        return nullptr;
    }
    size->width = (long long)header.xmax - header.xmin + 1;
    size->height = (long long)header.ymax - header.ymin + 1;
    size->totalbps = (long long)header.bytes_per_line * header.color_planes;
    if (size->width < 1 || size->height < 1 || size->totalbps < size->width) {
        fclose(fp);
        return nullptr;
    }
    return fp;
}

// Room after the last kept byte of a line buffer: a run of up to 63 bytes is
// stored as one fixed-size fill, and whatever lands past the line's end is
// overwritten by the next line or falls in this slack.
constexpr size_t kRunSlack = 64;

// The data after the header, taken a block at a time by one fread and then
// handed out byte by byte from memory.
struct pcx_reader {
    FILE* fp;
    unsigned char* block;
    size_t size;
    const unsigned char *at, *end;
};

void startreading(pcx_reader* r, FILE* fp, unsigned char* block, size_t size) { *r = {fp, block, size, block, block}; }

int refill(pcx_reader* r)
{
    size_t got = fread(r->block, 1, r->size, r->fp);
    if (got == 0)
        return -1;
    r->at = r->block + 1;
    r->end = r->block + got;
    return r->block[0];
}

// The next byte of the data, or -1 at their end.
inline int nextbyte(pcx_reader* r) { return r->at < r->end ? *r->at++ : refill(r); }

// Whether the line has a position left before stop and the block a whole
// code (two bytes) left, in one test: the loops below make this test a code,
// and a fuzz build pays for each test a loop makes.
inline bool codeahead(long long linepos, long long stop, const unsigned char* at, const unsigned char* end)
{
    return ((stop - linepos - 1) | (end - at - 2)) >= 0;
}

// Decodes the rest of a line from position linepos and drops it. False when
// the data end first. While a whole code is in the block, it is taken with
// the read position in a register, its length and run from arithmetic on its
// first byte rather than tests: this loop sees every byte past what a page
// can show.
bool skipline(pcx_reader* r, long long linepos, long long totalbps)
{
    while (linepos < totalbps) {
        const unsigned char *at = r->at, *end = r->end;
        while (codeahead(linepos, totalbps, at, end)) {
            int byte = *at, run = (byte + 64) >> 8;  // 1 from 192 up
            at += 1 + run;
            linepos += 1 + run * (byte - 193);
        }
        r->at = at;
        if (linepos >= totalbps)
            break;
        int byte = nextbyte(r);
        if (byte < 0)
            return false;
        if (byte >= 192 && nextbyte(r) < 0)
            return false;
        linepos += byte >= 192 ? byte - 192 : 1;
    }
    return true;
}

// Decodes one line of totalbps bytes and keeps its first width in line (which
// has kRunSlack bytes of room after it). A run may carry past the line's end;
// its excess is dropped with the rest of the line. False when the data end
// first. line is never an alias of the block, so the read position can stay
// in a register between bytes.
bool decodeline(pcx_reader* r, unsigned char* __restrict line, long long width, long long totalbps)
{
    long long linepos = 0;
    while (linepos < width) {
        const unsigned char *at = r->at, *end = r->end;
        // While eight positions of the line and nine bytes of the block are
        // left (a run code among the first eight has its pixel after it):
        // the plain bytes before the first run code among the next eight
        // are copied at once (a run code has its top two bits set), then
        // that code's run is laid. Most of a painted board is plain bytes,
        // and the tests a byte costs are what a fuzz build pays for.
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the word's lowest");
        while (codeahead(linepos + 7, width, at + 7, end)) {
            uint64_t word;
            memcpy(&word, at, sizeof word);
            const uint64_t runs = word & word << 1 & 0x8080808080808080u;
            const int plain = runs ? __builtin_ctzll(runs) >> 3 : 8;
            memcpy(line + linepos, at, sizeof word);
            at += plain, linepos += plain;
            if (plain < 8) {
                memset(line + linepos, at[1], kRunSlack);
                linepos += at[0] - 192;
                at += 2;
            }
        }
        while (codeahead(linepos, width, at, end)) {
            int byte = *at++;
            if (byte < 192) {
                line[linepos++] = (unsigned char)byte;
                continue;
            }
            memset(line + linepos, *at++, kRunSlack);
            linepos += byte - 192;
        }
        r->at = at;
        if (linepos >= width)
            break;
        int byte = nextbyte(r);
        if (byte < 192) {
            if (byte < 0)
                return false;
            line[linepos++] = (unsigned char)byte;
            continue;
        }
        int code = nextbyte(r);
        if (code < 0)
            return false;
        memset(line + linepos, code, kRunSlack);
        linepos += byte - 192;
    }
    return skipline(r, linepos, totalbps);
}

// What the rows drawn so far reach of the frame store, as it was before they
// were drawn: the pixels from offset from to offset to of the page, counted
// from its top-left pixel. A page row is kScreenWidth pixels and a row wider
// than the page runs on into the next; on a page that starts above the store
// nothing above the store's first row is reached, nor past its last.
struct pcx_kept {
    int page;
    long long from, to, end;
    unsigned char* pixels;
};

// Room for all that rows 0 to rows - 1 of a picture width pixels wide can
// reach, nothing kept yet. False when there is no room.
bool startkeeping(pcx_kept* k, int page, int rows, long long width)
{
    const long long top = (long long)std::max(0, x_page_rows(page) - x_page_rows(0)) * kScreenWidth;
    const long long bottom =
        std::min((long long)(rows - 1) * kScreenWidth + width, (long long)x_page_rows(page) * kScreenWidth);
    *k = {page, top, top, std::max(top, bottom), nullptr};
    k->pixels = (unsigned char*)malloc((size_t)(k->end - k->from) + 1);
    return k->pixels != nullptr;
}

// Keeps what row y reaches before it is drawn, so that what a short file
// costs is what it drew, not what its header claims.
void keeprow(pcx_kept* k, long long y, long long width)
{
    const long long upto = std::min(y * kScreenWidth + width, k->end);
    if (upto <= k->to)
        return;
    x_get_row((int)(k->to % kScreenWidth), (int)(k->to / kScreenWidth), k->page, k->pixels + (k->to - k->from),
              upto - k->to);
    k->to = upto;
}

void putback(const pcx_kept* k)
{
    x_put_row((int)(k->from % kScreenWidth), (int)(k->from / kScreenWidth), k->page, k->pixels, k->to - k->from);
}

// draw_pcx's block: the default board's data fit in one, so they come from
// the file in one read. draw_pcx draws into the one frame store, so one
// block serves every call.
unsigned char drawblock[1 << 17];

}  // namespace

int draw_pcx(const char* wadfilename, const char* filename, unsigned int Pagebase)
{
    pcx_size size;
    FILE* fp = openpicture(wadfilename, filename, &size);
    if (!fp)
        return 0;
    // A line at a time, whatever the header says: only the first width bytes
    // of a line are kept, and only the rows that can land in the frame store
    // are drawn, each as it is decoded; the lines after them are decoded and
    // dropped, to judge whether the data are whole. The pixels drawn and
    // their order are those of a whole-picture buffer drawn row by row. A
    // short file leaves the page as it found it: what each row reaches is
    // kept before it is drawn, and put back.
    int page = (int)Pagebase;
    int rows = (int)std::min<long long>(size.height, x_page_rows(page));
    pcx_kept kept;
    bool room = startkeeping(&kept, page, rows, size.width);
    unsigned char* line = (unsigned char*)malloc((size_t)size.width + kRunSlack);
    if (!room || !line) {
        free(kept.pixels);
        free(line);
        fclose(fp);
        return 0;
    }
    pcx_reader data;
    startreading(&data, fp, drawblock, sizeof drawblock);
    bool whole = true;
    long long y = 0;
    for (; whole && y < rows; ++y) {
        whole = decodeline(&data, line, size.width, size.totalbps);
        if (whole) {
            keeprow(&kept, y, size.width);
            x_put_row(0, (int)y, page, line, size.width);
        }
    }
    for (; whole && y < size.height; ++y)
        whole = skipline(&data, 0, size.totalbps);
    if (!whole)
        putback(&kept);
    fclose(fp);
    free(line);
    free(kept.pixels);
    return whole ? 1 : 0;
}

unsigned char* PCXtoPBM(const char* wadfilename, const char* filename)
{
    pcx_size size;
    FILE* fp = openpicture(wadfilename, filename, &size);
    if (!fp)
        return nullptr;
    if (size.height > 255 || size.width % 4 != 0 || size.width > 255) {
        fclose(fp);
        return nullptr;
    }
    // The planes are packed by the width, so the header tells the truth even
    // when the file's lines are longer than the picture.
    int width = (int)size.width, height = (int)size.height;
    int plane = width / 4 * height;
    unsigned char* pbm = (unsigned char*)malloc((size_t)(2 + width * height));
    if (!pbm) {
        fclose(fp);
        return nullptr;
    }
    pbm[0] = (unsigned char)(width / 4);
    pbm[1] = (unsigned char)height;
    unsigned char line[252 + kRunSlack], block[4096];
    pcx_reader data;
    startreading(&data, fp, block, sizeof block);
    bool whole = true;
    for (int i = 0; whole && i < height; ++i) {
        whole = decodeline(&data, line, width, size.totalbps);
        // Plane by plane: column p goes to plane p % 4, byte p / 4 of the row.
        for (int p = 0; whole && p < 4; ++p) {
            unsigned char* row = pbm + 2 + p * plane + i * (width / 4);
            for (int q = 0; q < width / 4; ++q)
                row[q] = line[4 * q + p];
        }
    }
    fclose(fp);
    if (!whole) {
        free(pbm);
        return nullptr;
    }
    return pbm;
}
