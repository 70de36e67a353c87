// The default table's palette and its ball.
#include "tools/table/paint.h"

#include <cmath>
#include <cstring>

namespace {

struct Rgb {
    float r, g, b;  // 0-63
};

// n entries from a through b to c (b at the middle).
void ramp(unsigned char* pal, int first, int n, Rgb a, Rgb b, Rgb c)
{
    for (int i = 0; i < n; i++) {
        // Runs from 0 to 2, so the first half blends a into b and the second b into c; n must be
        // at least 2. With n = 32, entries 15 and 16 get 0.97 and 1.03, so b itself falls between
        // them.
        float t = (float)i / (float)(n - 1) * 2;
        Rgb from = t < 1 ? a : b, to = t < 1 ? b : c;
        float u = t < 1 ? t : t - 1;
        unsigned char* p = pal + 3 * (first + i);
        p[0] = (unsigned char)std::lround(from.r + (to.r - from.r) * u);
        p[1] = (unsigned char)std::lround(from.g + (to.g - from.g) * u);
        p[2] = (unsigned char)std::lround(from.b + (to.b - from.b) * u);
    }
}

}  // namespace

void makepalette(unsigned char pal[768])
{
    std::memset(pal, 0, 768);
    ramp(pal, kPlayRamp, kRampSize, {1, 1, 5}, {5, 7, 20}, {14, 16, 34});
    ramp(pal, kSteelRamp, kRampSize, {3, 4, 7}, {22, 25, 31}, {58, 60, 63});
    ramp(pal, kPlasticRamp, kRampSize, {8, 1, 2}, {40, 6, 8}, {63, 40, 34});
    ramp(pal, kGoldRamp, kRampSize, {10, 5, 1}, {48, 33, 8}, {63, 60, 36});
    ramp(pal, kChromeRamp, kRampSize, {4, 4, 6}, {30, 31, 35}, {63, 63, 63});
    // Only 28 entries, 161 to 188, because kRubber takes 189 and the next ramp starts at 190.
    ramp(pal, kInsertRamp, 28, {1, 6, 8}, {6, 36, 40}, {40, 63, 60});
    unsigned char* rubber = pal + 3 * kRubber;
    rubber[0] = 63, rubber[1] = 27, rubber[2] = 6;
    ramp(pal, kRimRamp, kRampSize, {10, 2, 6}, {44, 10, 22}, {63, 44, 50});
    ramp(pal, kLightRamp, kRampSize, {30, 28, 24}, {50, 48, 42}, {63, 63, 60});
}

// A chrome ball lit from the upper left, with a window's reflection low down.
void makeball(unsigned char bitmap[kBallBitmapSize])
{
    const int w = 20, h = 20;
    std::memset(bitmap, 0, kBallBitmapSize);
    bitmap[0] = w / 4;
    bitmap[1] = h;
    // Centred on pixel 6 with a radius just over 6, so the disc reaches columns and rows 0 to 12.
    const float c = 6.0f, r = 6.6f;
    for (int y = 0; y < 13; y++)
        for (int x = 0; x < 13; x++) {
            float dx = ((float)x - c) / r, dy = ((float)y - c) / r;
            float d2 = dx * dx + dy * dy;
            if (d2 > 1)
                continue;
            // Completes (dx, dy, dz) as the unit surface normal; the test above keeps the root's
            // argument from going negative.
            float dz = std::sqrt(1 - d2);
            float lambert = std::fmax(0.f, -0.45f * dx - 0.55f * dy + 0.7f * dz);
            float specular = std::pow(std::fmax(0.f, -0.35f * dx - 0.45f * dy + 0.82f * dz), 24.f);
            float band = dy > 0.25f && dy < 0.55f ? 0.25f : 0.f;
            // The cap at 1 keeps the index at or below 160, since 161 begins the insert ramp.
            float v = std::fmin(1.f, 0.08f + 0.62f * lambert + band * dz + specular);
            int shade = kChromeRamp + (int)std::lround(v * (kRampSize - 1));
            // Four planes of 5 x 20 bytes follow the two size bytes, one for each x % 4. Pixel (5,
            // 2) lands at 2 + 100 + 10 + 1 = 113.
            bitmap[2 + (x % 4) * (w / 4) * h + y * (w / 4) + x / 4] = (unsigned char)shade;
        }
}
