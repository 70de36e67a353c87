// Pixels and planar bitmaps on the frame store. Nothing is clipped to a page:
// pixel (x, y) of the page at offset P is byte (P/80 + y) x 320 + x, so a
// column past 319 runs on into the next row. Only the store's own ends are
// guarded: whatever would fall outside it is dropped, and reads there give 0.
#include "platform/framestore.h"
#include "platform/modex.h"

#include <cstdint>
#include <cstring>

namespace {

// Byte index of a page pixel, in 64 bits so that no int argument overflows.
inline int64_t pixel_index(int x, int y, int page)
{
    return ((int64_t)(page / 80) + y) * kStoreWidth + x;
}

inline bool in_store(int64_t at) { return at >= 0 && at < kStoreSize; }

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
            if (in_store(to) && (!Masked || px[p]))
                framestore[to] = px[p];
        }
    }
}

template <bool Masked>
void put_pbm(int x, int y, int page, const unsigned char* bitmap)
{
    int w = bitmap[0], h = bitmap[1];
    int plane_size = w * h;
    const unsigned char* planes = bitmap + 2;
    for (int r = 0; r < h; r++)
        put_row<Masked>(pixel_index(x, y, page) + (int64_t)r * kStoreWidth, planes + r * w, w, plane_size);
}

}  // namespace

void x_put_pix(int x, int y, int page, int color)
{
    int64_t at = pixel_index(x, y, page);
    if (in_store(at))
        framestore[at] = (unsigned char)color;
}

int x_get_pix(int x, int y, int page)
{
    int64_t at = pixel_index(x, y, page);
    return in_store(at) ? framestore[at] : 0;
}

void x_put_pbm(int x, int y, int page, const unsigned char* bitmap) { put_pbm<false>(x, y, page, bitmap); }

void x_put_masked_pbm(int x, int y, int page, const unsigned char* bitmap) { put_pbm<true>(x, y, page, bitmap); }

void x_get_pbm(int x, int y, int bytewidth, int height, int page, unsigned char* bitmap)
{
    bitmap[0] = (unsigned char)bytewidth;
    bitmap[1] = (unsigned char)height;
    if (bytewidth <= 0 || height <= 0)
        return;
    int64_t plane_size = (int64_t)bytewidth * height;
    int64_t base = pixel_index(x, y, page);
    for (int r = 0; r < height; r++)
        for (int c = 0; c < 4 * bytewidth; c++) {
            int64_t at = base + (int64_t)r * kStoreWidth + c;
            bitmap[2 + (c % 4) * plane_size + (int64_t)r * bytewidth + c / 4] = in_store(at) ? framestore[at] : 0;
        }
}
