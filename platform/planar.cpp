// Pixels and planar bitmaps on the frame store. Nothing is clipped to a page:
// pixel (x, y) of the page at offset P is byte (P/80 + y) x 320 + x, so a
// column past 319 runs on into the next row. Only the store's own ends are
// guarded: whatever would fall outside it is dropped, and reads there give 0.
#include "platform/framestore.h"
#include "platform/modex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Puts one row of a bitmap, 4 x w pixels from the four plane rows, at 'at'.
template <bool Masked>
void put_row(int64_t at, const unsigned char* plane, int w, int plane_size)
{
    const unsigned char* p0 = plane;
    const unsigned char* p1 = plane + plane_size;
    const unsigned char* p2 = plane + 2 * plane_size;
    const unsigned char* p3 = plane + 3 * plane_size;
    int64_t width = 4 * (int64_t)w;
    if (at >= 0 && at + width <= kStoreSize) {
        unsigned char* dst = framestore + at;
        for (int k = 0; k < w; k++) {
            unsigned char px[4] = {p0[k], p1[k], p2[k], p3[k]};
            if (Masked) {
                for (int p = 0; p < 4; p++)
                    if (px[p])
                        dst[4 * k + p] = px[p];
            } else {
                std::memcpy(dst + 4 * k, px, 4);
            }
        }
        return;
    }
    for (int k = 0; k < w; k++) {
        unsigned char px[4] = {p0[k], p1[k], p2[k], p3[k]};
        for (int p = 0; p < 4; p++) {
            int64_t to = at + 4 * k + p;
            if (fs_in_store(to) && (!Masked || px[p]))
                framestore[to] = px[p];
        }
    }
}

#ifdef __SSE2__
// Four plane vectors as pixels: lo of the 16 bytes gives pixels 0-31, hi
// pixels 32-63 (out[4i + p] is byte i of plane p).
inline void quads(__m128i a, __m128i b, __m128i c, __m128i d, __m128i lo[2], __m128i hi[2])
{
    const __m128i ablo = _mm_unpacklo_epi8(a, b), cdlo = _mm_unpacklo_epi8(c, d);
    lo[0] = _mm_unpacklo_epi16(ablo, cdlo);
    lo[1] = _mm_unpackhi_epi16(ablo, cdlo);
    if (hi) {
        const __m128i abhi = _mm_unpackhi_epi8(a, b), cdhi = _mm_unpackhi_epi8(c, d);
        hi[0] = _mm_unpacklo_epi16(abhi, cdhi);
        hi[1] = _mm_unpackhi_epi16(abhi, cdhi);
    }
}

inline __m128i load16(const unsigned char* p) { return _mm_loadu_si128((const __m128i*)p); }
inline __m128i load8(const unsigned char* p) { return _mm_loadl_epi64((const __m128i*)p); }
inline void store16(unsigned char* p, __m128i v) { _mm_storeu_si128((__m128i*)p, v); }
#endif

// A word of eight pixels, little-endian as the archive's structs are; each
// plane takes its low byte and the byte four on, then the word moves down
// a pixel for the next plane.
uint64_t plane_pair(uint64_t w) { return (w & 0xff) | (w >> 24 & 0xff00); }

// 32 pixels from a row of the store to eight bytes of each plane.
void deal_planes(const unsigned char* from, unsigned char* to, int64_t plane_size)
{
#ifdef __SSE2__
    // Three rounds of interleaving the halves take pixel 4i + p to byte i
    // of plane p: planes 0 and 1 in e, 2 and 3 in f.
    const __m128i x = load16(from), y = load16(from + 16);
    const __m128i a = _mm_unpacklo_epi8(x, y), b = _mm_unpackhi_epi8(x, y);
    const __m128i c = _mm_unpacklo_epi8(a, b), d = _mm_unpackhi_epi8(a, b);
    const __m128i e = _mm_unpacklo_epi8(c, d), f = _mm_unpackhi_epi8(c, d);
    _mm_storel_epi64((__m128i*)to, e);
    _mm_storel_epi64((__m128i*)(to + plane_size), _mm_srli_si128(e, 8));
    _mm_storel_epi64((__m128i*)(to + 2 * plane_size), f);
    _mm_storel_epi64((__m128i*)(to + 3 * plane_size), _mm_srli_si128(f, 8));
#else
    uint64_t w0, w1, w2, w3;
    std::memcpy(&w0, from, 8), std::memcpy(&w1, from + 8, 8);
    std::memcpy(&w2, from + 16, 8), std::memcpy(&w3, from + 24, 8);
    for (int p = 0; p < 4; p++, to += plane_size, w0 >>= 8, w1 >>= 8, w2 >>= 8, w3 >>= 8) {
        const uint64_t out = plane_pair(w0) | plane_pair(w1) << 16 | plane_pair(w2) << 32 | plane_pair(w3) << 48;
        std::memcpy(to, &out, sizeof out);
    }
#endif
}

// Eight pixels to two bytes of each plane.
void deal_pairs(const unsigned char* from, unsigned char* to, int64_t plane_size)
{
    uint64_t w;
    std::memcpy(&w, from, 8);
    for (int p = 0; p < 4; p++, to += plane_size, w >>= 8) {
        const uint16_t out = (uint16_t)plane_pair(w);
        std::memcpy(to, &out, sizeof out);
    }
}

// Interleaves n bytes of each plane into 4 x n pixels: out[4i + p] is byte i
// of plane p.
void interleave(unsigned char* out, const unsigned char* p0, const unsigned char* p1, const unsigned char* p2,
                const unsigned char* p3, int64_t n)
{
    int64_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        __m128i lo[2], hi[2];
        quads(load16(p0 + i), load16(p1 + i), load16(p2 + i), load16(p3 + i), lo, hi);
        store16(out + 4 * i, lo[0]);
        store16(out + 4 * i + 16, lo[1]);
        store16(out + 4 * i + 32, hi[0]);
        store16(out + 4 * i + 48, hi[1]);
    }
#endif
    for (; i < n; i++) {
        out[4 * i] = p0[i];
        out[4 * i + 1] = p1[i];
        out[4 * i + 2] = p2[i];
        out[4 * i + 3] = p3[i];
    }
}

inline void copy8(unsigned char* to, const unsigned char* from)
{
    uint64_t v;
    std::memcpy(&v, from, 8);
    std::memcpy(to, &v, 8);
}

// Copies a row of n pixels, n a multiple of 4. A tile row is 40 pixels: a
// library call per row would cost more than the copy, so rows up to 64
// pixels go in straight-line 8-byte pieces (GCC turns a loop of them back
// into a call). Pieces of 8 also read back cleanly from the 16-byte stores
// that have just filled the strip.
inline void copyrow(unsigned char* to, const unsigned char* from, int64_t n)
{
    if (n == 40) {  // a board tile's row
        copy8(to, from);
        copy8(to + 8, from + 8);
        copy8(to + 16, from + 16);
        copy8(to + 24, from + 24);
        copy8(to + 32, from + 32);
        return;
    }
    if (n < 8 || n > 64) {
        std::memcpy(to, from, (size_t)n);
        return;
    }
    copy8(to, from);
    if (n >= 16)
        copy8(to + 8, from + 8);
    if (n >= 24)
        copy8(to + 16, from + 16);
    if (n >= 32)
        copy8(to + 24, from + 24);
    if (n >= 40)
        copy8(to + 32, from + 32);
    if (n >= 48)
        copy8(to + 40, from + 40);
    if (n >= 56)
        copy8(to + 48, from + 48);
    if (n >= 64)
        copy8(to + 56, from + 56);
    if (n % 8)
        copy8(to + n - 8, from + n - 8);
}

// An opaque bitmap wholly inside the store. Each plane block holds its rows
// one after another, so interleaving the four blocks gives the picture row
// after row; that is done a strip at a time, then each row is copied out in
// order (a row wider than 320 runs into the next, which is drawn after it).
void put_inside(int64_t at, const unsigned char* planes, int w, int h)
{
    const int64_t plane_size = (int64_t)w * h, width = 4 * (int64_t)w;
    unsigned char strip[4096];
    const int rows = (int)(sizeof strip / width);  // width is at most 1020
    for (int r0 = 0; r0 < h; r0 += rows) {
        const int n = rows < h - r0 ? rows : h - r0;
        const unsigned char* p = planes + (int64_t)r0 * w;
        interleave(strip, p, p + plane_size, p + 2 * plane_size, p + 3 * plane_size, (int64_t)n * w);
        for (int r = 0; r < n; r++)
            copyrow(framestore + at + (int64_t)(r0 + r) * kStoreWidth, strip + r * width, width);
    }
}

#ifdef __SSE2__
// A board tile's rows (10 bytes a plane row, 40 pixels), two at a time
// straight from the planes: 16 bytes from row r's start hold row r and the
// first 6 bytes of row r + 1, and 8 bytes from 12 on the rest of row r + 1.
// Neither read passes the end of the block, as row r + 1 ends 20 bytes on.
// Returns the rows drawn (all but an odd last one).
int put_tile_pairs(unsigned char* dst, const unsigned char* planes, int h)
{
    const int64_t plane_size = 10 * (int64_t)h;
    const unsigned char* p0 = planes;
    const unsigned char* p1 = p0 + plane_size;
    const unsigned char* p2 = p1 + plane_size;
    const unsigned char* p3 = p2 + plane_size;
    int r = 0;
    for (; r + 2 <= h; r += 2, dst += 2 * kStoreWidth) {
        const int64_t o = 10 * (int64_t)r;
        __m128i lo[2], hi[2], next[2];
        quads(load16(p0 + o), load16(p1 + o), load16(p2 + o), load16(p3 + o), lo, hi);
        quads(load8(p0 + o + 12), load8(p1 + o + 12), load8(p2 + o + 12), load8(p3 + o + 12), next, nullptr);
        store16(dst, lo[0]);
        store16(dst + 16, lo[1]);
        _mm_storel_epi64((__m128i*)(dst + 32), hi[0]);
        _mm_storel_epi64((__m128i*)(dst + kStoreWidth), _mm_srli_si128(hi[0], 8));
        store16(dst + kStoreWidth + 8, next[0]);
        store16(dst + kStoreWidth + 24, next[1]);
    }
    return r;
}
#endif

template <bool Masked>
void put_pbm(int x, int y, int page, const unsigned char* bitmap)
{
    int w = bitmap[0], h = bitmap[1];
    int plane_size = w * h;
    const unsigned char* planes = bitmap + 2;
    const int64_t at = fs_pixel_index(x, y, page);
    int r = 0;
    if (!Masked && w > 0 && h > 0 && at >= 0 && at + (int64_t)(h - 1) * kStoreWidth + 4 * w <= kStoreSize) {
#ifdef __SSE2__
        if (w == 10)
            r = put_tile_pairs(framestore + at, planes, h);
#endif
        if (r == 0) {
            put_inside(at, planes, w, h);
            return;
        }
    }
    for (; r < h; r++)
        put_row<Masked>(at + (int64_t)r * kStoreWidth, planes + r * w, w, plane_size);
}

}  // namespace

void x_put_pix(int x, int y, int page, int color)
{
    int64_t at = fs_pixel_index(x, y, page);
    if (fs_in_store(at))
        framestore[at] = (unsigned char)color;
}

int x_get_pix(int x, int y, int page)
{
    int64_t at = fs_pixel_index(x, y, page);
    return fs_in_store(at) ? framestore[at] : 0;
}

void x_put_row(int x, int y, int page, const unsigned char* pixels, long long count)
{
    int64_t start = fs_pixel_index(x, y, page);
    int64_t from = std::max<int64_t>(0, -start), to = std::min<int64_t>(count, kStoreSize - start);
    if (from < to)
        std::memcpy(framestore + start + from, pixels + from, (size_t)(to - from));
}

void x_get_row(int x, int y, int page, unsigned char* pixels, long long count)
{
    if (count <= 0)
        return;
    std::memset(pixels, 0, (size_t)count);  // beyond the store a read gives 0
    int64_t start = fs_pixel_index(x, y, page);
    int64_t from = std::max<int64_t>(0, -start), to = std::min<int64_t>(count, kStoreSize - start);
    if (from < to)
        std::memcpy(pixels + from, framestore + start + from, (size_t)(to - from));
}

int x_page_rows(int page) { return kStoreRows - page / 80; }

void x_put_pbm(int x, int y, int page, const unsigned char* bitmap) { put_pbm<false>(x, y, page, bitmap); }

void x_put_masked_pbm(int x, int y, int page, const unsigned char* bitmap) { put_pbm<true>(x, y, page, bitmap); }

void x_get_pbm(int x, int y, int bytewidth, int height, int page, unsigned char* bitmap)
{
    bitmap[0] = (unsigned char)bytewidth;
    bitmap[1] = (unsigned char)height;
    if (bytewidth <= 0 || height <= 0)
        return;
    int64_t plane_size = (int64_t)bytewidth * height;
    int64_t base = fs_pixel_index(x, y, page);
    if (base >= 0 && base + (int64_t)(height - 1) * kStoreWidth + 4 * bytewidth <= kStoreSize) {
        // All inside the store, nothing to check: 32 pixels at a time, a
        // word of each plane, so that a tile takes a few word moves a row
        // rather than a move a pixel.
        for (int r = 0; r < height; r++) {
            const unsigned char* from = framestore + base + (int64_t)r * kStoreWidth;
            unsigned char* to = bitmap + 2 + (int64_t)r * bytewidth;
            int k = 0;
            for (; k + 8 <= bytewidth; k += 8, from += 32)
                deal_planes(from, to + k, plane_size);
            for (; k + 2 <= bytewidth; k += 2, from += 8)
                deal_pairs(from, to + k, plane_size);
            for (; k < bytewidth; k++, from += 4)
                to[k] = from[0], to[plane_size + k] = from[1], to[2 * plane_size + k] = from[2],
                to[3 * plane_size + k] = from[3];
        }
        return;
    }
    for (int r = 0; r < height; r++)
        for (int c = 0; c < 4 * bytewidth; c++) {
            int64_t at = base + (int64_t)r * kStoreWidth + c;
            bitmap[2 + (c % 4) * plane_size + (int64_t)r * bytewidth + c / 4] = fs_in_store(at) ? framestore[at] : 0;
        }
}
