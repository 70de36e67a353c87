// Hand-built tables for the game's tests: pictures, planar bitmaps, the
// fixture table's members, and a scratch folder to play them in.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "harness/fixture.h"

namespace fixture {

typedef std::function<int(int x, int y)> pixelfn;

// A 256-colour PCX picture, run-length encoded, with its palette block.
inline bytes pcx(int w, int h, const pixelfn& pixel)
{
    bytes b(128, 0);
    b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
    b[8] = (unsigned char)((w - 1) & 0xff), b[9] = (unsigned char)((w - 1) >> 8);
    b[10] = (unsigned char)((h - 1) & 0xff), b[11] = (unsigned char)((h - 1) >> 8);
    b[65] = 1;
    b[66] = (unsigned char)(w & 0xff), b[67] = (unsigned char)(w >> 8);
    b[68] = 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w;) {
            int v = pixel(x, y), run = 1;
            while (x + run < w && run < 63 && pixel(x + run, y) == v)
                run++;
            if (run > 1 || v >= 192)
                b.push_back((unsigned char)(192 + run));
            b.push_back((unsigned char)v);
            x += run;
        }
    b.push_back(12);
    b.insert(b.end(), 768, 0);
    return b;
}

// A planar bitmap: header W = w / 4 and H = h, then the four plane blocks.
inline bytes planar(int w, int h, const pixelfn& pixel)
{
    bytes b{(unsigned char)(w / 4), (unsigned char)h};
    for (int p = 0; p < 4; p++)
        for (int r = 0; r < h; r++)
            for (int k = 0; k < w / 4; k++)
                b.push_back((unsigned char)pixel(4 * k + p, r));
    return b;
}

// The fixture table: a board of numbered 40x40 squares dotted in four
// colours by column (so that every tile and every plane can be told apart),
// an outer wall, a launch lane on the right, a floor, six round bumpers and
// a solid block of code 3.
inline int objectcode(int x, int y)
{
    auto within = [&](int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
    if (x < 4 || x >= 316 || y < 4 || y >= 460)
        return 1;
    if (x >= 294 && x < 298 && y >= 250)
        return 1;
    if (within(100, 150, 12) || within(200, 150, 12) || within(150, 260, 14) || within(60, 380, 16) ||
        within(240, 380, 16) || within(150, 455, 10))
        return 2;
    if (x >= 40 && x < 90 && y >= 350 && y < 360)
        return 3;
    return 0;
}

inline int boardpixel(int x, int y)
{
    switch (objectcode(x, y)) {
    case 1: return 200;
    case 2: return 189;
    case 3: return 201;
    default: return (x + 2 * y) % 3 ? x / 40 + 8 * (y / 40) : 204 + x % 4;
    }
}

inline bytes palette(size_t size = 768)
{
    bytes p(size, 0);
    for (int i = 0; i < 96; i++) {
        p[3 * i] = (unsigned char)(i / 8);
        p[3 * i + 1] = (unsigned char)(10 + i / 4);
        p[3 * i + 2] = (unsigned char)(20 + i % 8 * 3);
    }
    for (int i = 204; i < 208; i++)
        p[3 * i] = 8, p[3 * i + 1] = 30, p[3 * i + 2] = (unsigned char)(40 + 4 * (i - 204));
    const unsigned char colours[][4] = {
        {189, 50, 5, 5}, {200, 40, 40, 44}, {201, 55, 45, 10}, {202, 63, 63, 63}, {203, 48, 48, 52}};
    for (const auto& c : colours)
        std::memcpy(&p[3 * c[0]], c + 1, 3);
    return p;
}

// A 20x20 bitmap (400 pixels) with the round 13x13 ball in its top-left
// corner, colour 0 around it.
inline bytes ballbitmap()
{
    return planar(20, 20, [](int x, int y) {
        int dx = 2 * x - 12, dy = 2 * y - 12;
        return dx * dx + dy * dy <= 169 ? (x + y < 8 ? 202 : 203) : 0;
    });
}

// A bitmap member: the 16-bit count, then the items.
inline bytes pbmmember(int count, const bytes& items)
{
    bytes b(2 + items.size());
    b[0] = (unsigned char)(count & 0xff);
    b[1] = (unsigned char)((count >> 8) & 0xff);
    std::copy(items.begin(), items.end(), b.begin() + 2);
    return b;
}

inline std::vector<member> tablemembers()
{
    return {
        {"pboard0.pcx", pcx(320, 480, boardpixel)},
        {"pobj0.pcx", pcx(320, 480, objectcode)},
        {"dirva.pal", palette()},
        {"ball.pbm", pbmmember(1, ballbitmap())},
    };
}

// A scratch folder holding kelto.dat, made the current folder while in scope.
struct tablefolder {
    std::string dir;
    std::string was;
    explicit tablefolder(const bytes& dat) : dir(scratchdir())
    {
        char cwd[4096];
        was = getcwd(cwd, sizeof cwd) ? cwd : "/";
        writefile(dir + "/kelto.dat", dat);
        if (chdir(dir.c_str()) != 0)
            std::perror("chdir");
    }
    ~tablefolder()
    {
        if (chdir(was.c_str()) != 0)
            std::perror("chdir");
    }
};

}  // namespace fixture
