// The board and object maps of a table, as start-up loading leaves them.
#include "tools/kit/board.h"

#include <algorithm>
#include <cstring>

#include "data/pcx.h"
#include "game/kelto.h"
#include "platform/modex.h"

namespace {

void readpage(std::vector<unsigned char>& out)
{
    // A row read past its end runs on into the next, so the board's rows
    // read as one.
    out.resize(kBoardPixels);
    x_get_row(0, 0, VisiblePageOffs, out.data(), kBoardPixels);
}

}  // namespace

const boardmaps& readboardmaps(const char* archive)
{
    static boardmaps maps;
    x_set_mode(1, 320);
    maps.boarddrawn = draw_pcx(archive, "pboard0.pcx", (unsigned)VisiblePageOffs) == 1;
    readpage(maps.board);
    // Painted over the board, as the game does: what it does not cover keeps
    // the board's colours, and those become object codes.
    maps.objectsdrawn = draw_pcx(archive, "pobj0.pcx", (unsigned)VisiblePageOffs) == 1;
    readpage(maps.codes);
    maps.codebox = boxof(maps.codes.data());
    return maps;
}

int probesat(int x, int y, int which)
{
    // The window shows the place with the camera at the top or the bottom;
    // the probes add the two back together.
    cameray = (short)(y < kLowestCamera ? 0 : kLowestCamera);
    ballx = (float)x;
    bally = (float)(y - cameray);
    return ((which & kHitLeft) && bumpedleft() ? kHitLeft : 0) | ((which & kHitRight) && bumpedright() ? kHitRight : 0) |
           ((which & kHitDown) && bumpeddown() ? kHitDown : 0) | ((which & kHitUp) && bumpedup() ? kHitUp : 0);
}

box boxof(const unsigned char* map, int value)
{
    static const unsigned char blank[kBoardWidth] = {};
    box b;
    b.left = kBoardWidth;
    for (int y = 0; y < kBoardHeight; y++) {
        const unsigned char* row = map + y * kBoardWidth;
        if (value < 0 ? std::memcmp(row, blank, kBoardWidth) == 0 : !std::memchr(row, value, kBoardWidth))
            continue;
        auto holds = [&](int x) { return value < 0 ? row[x] != 0 : row[x] == value; };
        int left = 0, right = kBoardWidth - 1;
        while (!holds(left))
            left++;
        while (!holds(right))
            right--;
        if (b.right < 0)
            b.top = y;
        b.bottom = y;
        b.left = std::min(b.left, left), b.right = std::max(b.right, right);
    }
    if (b.right < 0)
        b.left = 0;
    return b;
}

namespace {

// Where each probe looks: the box of offsets from the ball's top-left
// corner at which a code makes it hit, of[p] for the probe of bit 1 << p,
// and all round the four. Found once, by running the probes round a map of
// a single code, so that a walk can pass over a probe whose box holds no
// code without knowing its mask.
struct reaches {
    box of[4], all;
};

const reaches& probereach()
{
    static const reaches found = [] {
        reaches r;
        static unsigned char kept[kBoardPixels];
        std::memcpy(kept, objectdrop, sizeof kept);
        std::memset(objectdrop, 0, sizeof objectdrop);
        // The places round it take the camera at the top and at the bottom.
        const int cx = kBallSize, cy = kLowestCamera;
        objectdrop[cy * kBoardWidth + cx] = 1;
        for (int dy = 0; dy < kBallSize; dy++)
            for (int dx = 0; dx < kBallSize; dx++) {
                const int hit = probesat(cx - dx, cy - dy);
                for (int p = 0; p < 4; p++)
                    for (box* b : {&r.of[p], &r.all})
                        if (hit & 1 << p) {
                            if (b->empty())
                                *b = box{dx, dy, dx, dy};
                            b->left = std::min(b->left, dx), b->right = std::max(b->right, dx);
                            b->top = std::min(b->top, dy), b->bottom = std::max(b->bottom, dy);
                        }
            }
        std::memcpy(objectdrop, kept, sizeof kept);
        return r;
    }();
    return found;
}

// Where a reach from each place along one side of the board starts and
// ends in the summed table of a box's side [first, first + length): the
// table's columns (or rows) at from and to.
void spans(int places, int first, int length, int lo, int hi, std::vector<int>& from, std::vector<int>& to)
{
    from.resize((size_t)places), to.resize((size_t)places);
    for (int at = 0; at < places; at++) {
        from[(size_t)at] = std::max(0, std::min(at + lo - first, length));
        to[(size_t)at] = std::max(0, std::min(at + hi + 1 - first, length));
    }
}

// The codes in a box of the summed table: its rows over and under, its
// columns from and to.
int codesin(const int* over, const int* under, int from, int to)
{
    return under[to] - under[from] - over[to] + over[from];
}

// The summed table of the box of codes b: entry (y, x), w + 1 across,
// counts the object codes above and left of pixel (b.left + x, b.top + y).
// Its storage is kept from one table to the next.
const std::vector<int>& sumcodes(const box& b)
{
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1, across = w + 1;
    static std::vector<int> solid;
    solid.resize((size_t)across * (h + 1));
    std::fill(solid.begin(), solid.begin() + across, 0);
    for (int y = 0; y < h; y++) {
        int* row = solid.data() + (size_t)(y + 1) * across;
        const int* over = row - across;
        const unsigned char* codes = objectdrop + (y + b.top) * kBoardWidth + b.left;
        row[0] = 0;
        for (int x = 0; x < w; x++)
            row[x + 1] = over[x + 1] + row[x] - over[x] + (codes[x] != 0);
    }
    return solid;
}

// The probes at each place of the box of codes b, run only where their
// answer is in doubt: a probe whose box holds no code finds nothing, and
// one whose box holds nothing else hits, at every sample.
void probebox(const box& b, unsigned char* hits)
{
    const reaches& r = probereach();
    if (r.all.empty())
        return;
    const int w = b.right - b.left + 1, h = b.bottom - b.top + 1, across = w + 1;
    const std::vector<int>& solid = sumcodes(b);
    static std::vector<int> x0s[5], x1s[5], y0s[5], y1s[5];
    const box* boxes[5] = {&r.all, &r.of[0], &r.of[1], &r.of[2], &r.of[3]};
    int area[5];
    const int *x0[5], *x1[5];
    for (int k = 0; k < 5; k++) {
        const box& o = *boxes[k];
        spans(kPlaceWidth, b.left, w, o.left, o.right, x0s[k], x1s[k]);
        spans(kPlaceHeight, b.top, h, o.top, o.bottom, y0s[k], y1s[k]);
        area[k] = o.empty() ? -1 : (o.right - o.left + 1) * (o.bottom - o.top + 1);
        x0[k] = x0s[k].data(), x1[k] = x1s[k].data();
    }
    const int xfrom = std::max(0, b.left - r.all.right), xto = std::min(kPlaceWidth - 1, b.right - r.all.left);
    const int yfrom = std::max(0, b.top - r.all.bottom), yto = std::min(kPlaceHeight - 1, b.bottom - r.all.top);
    // Where the four boxes are all codes, every probe hits.
    int every = 0;
    for (int p = 0; p < 4; p++)
        every |= r.of[p].empty() ? 0 : 1 << p;
    for (int y = yfrom; y <= yto; y++) {
        const int *over[5], *under[5];
        for (int k = 0; k < 5; k++)
            over[k] = solid.data() + (size_t)y0s[k][(size_t)y] * across,
            under[k] = solid.data() + (size_t)y1s[k][(size_t)y] * across;
        unsigned char* row = hits + (size_t)y * kPlaceWidth;
        for (int x = xfrom; x <= xto; x++) {
            const int n = codesin(over[0], under[0], x0[0][x], x1[0][x]);
            if (n == 0 || n == area[0]) {
                row[x] = (unsigned char)(n ? every : 0);
                continue;
            }
            int doubt = 0, sure = 0;
            for (int p = 0; p < 4; p++) {
                const int in = codesin(over[p + 1], under[p + 1], x0[p + 1][x], x1[p + 1][x]);
                sure |= in == area[p + 1] ? 1 << p : 0;
                doubt |= in && in != area[p + 1] ? 1 << p : 0;
            }
            row[x] = (unsigned char)(sure | (doubt ? probesat(x, y, doubt) : 0));
        }
    }
}

}  // namespace

const std::vector<unsigned char>& probemap(const box& codes)
{
    const short camerawas = cameray;
    const float xwas = ballx, ywas = bally;
    static std::vector<unsigned char> hits;
    hits.assign((size_t)kPlaceWidth * kPlaceHeight, 0);
    if (!codes.empty())
        probebox(codes, hits.data());
    cameray = camerawas, ballx = xwas, bally = ywas;
    return hits;
}

namespace {

// The region of start, labelled id: every pixel in() holds that touches it.
region grow(int start, int id, const std::function<bool(int)>& in, std::vector<int>& label)
{
    region r;
    r.x = r.left = r.right = start % kBoardWidth;
    r.y = r.top = r.bottom = start / kBoardWidth;
    label[start] = id;
    std::vector<int> stack(1, start);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % kBoardWidth, y = i / kBoardWidth;
        r.pixels++;
        r.left = std::min(r.left, x), r.right = std::max(r.right, x);
        r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int nx = x + dx, ny = y + dy, n = ny * kBoardWidth + nx;
                if (nx < 0 || nx >= kBoardWidth || ny < 0 || ny >= kBoardHeight || label[n] >= 0 || !in(n))
                    continue;
                label[n] = id;
                stack.push_back(n);
            }
    }
    return r;
}

}  // namespace

std::vector<region> findregions(const std::function<bool(int)>& in, std::vector<int>* label, box within)
{
    std::vector<region> regions;
    label->resize(kBoardPixels);
    for (int y = within.top; y <= within.bottom; y++)
        std::fill_n(label->begin() + y * kBoardWidth + within.left, within.right - within.left + 1, -1);
    for (int y = within.top; y <= within.bottom; y++)
        for (int x = within.left; x <= within.right; x++) {
            const int start = y * kBoardWidth + x;
            if ((*label)[start] < 0 && in(start))
                regions.push_back(grow(start, (int)regions.size(), in, *label));
        }
    return regions;
}
