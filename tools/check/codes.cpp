// The object codes against what the game does with them, and the flashing
// colour against the bumpers.
#include <cstdio>
#include <string>

#include "data/wad.h"
#include "tools/check/check.h"

namespace {

constexpr int kMostPlaces = 10;  // lines of one kind before the rest are summed up

std::string str(long long v) { return std::to_string(v); }

// One line a region, in reading order; past kMostPlaces the rest are
// counted in one more line.
void addregions(findings& out, int rank, const char* member, const std::vector<region>& regions,
                const std::function<std::string(const region&)>& what)
{
    for (size_t i = 0; i < regions.size() && i < (size_t)kMostPlaces; i++) {
        out.push_back(finding{kWarning, rank, member, what(regions[i]), regions[i].x, regions[i].y});
        coverregion(out.back(), regions[i]);
    }
    if (regions.size() > (size_t)kMostPlaces)
        out.push_back(
            finding{kWarning, rank, member,
                    "and " + str((long long)(regions.size() - kMostPlaces)) + " more places like the one before"});
}

}  // namespace

void checkcodes(const char* archive, const boardmaps& maps, findings& out)
{
    const std::vector<unsigned char>& codes = maps.codes;
    const std::vector<unsigned char>& board = maps.board;
    if (!maps.objectsdrawn) {
        FILE* fp = wopen(archive, "pobj0.pcx");
        if (fp) {
            std::fclose(fp);  // there, but unreadable: an error already
            return;
        }
        const box& drawn = maps.codebox;
        long walls = 0, bumpers = 0;
        for (int y = drawn.top; y <= drawn.bottom; y++)
            for (int x = drawn.left; x <= drawn.right; x++) {
                const unsigned char v = codes[(size_t)(y * kBoardWidth + x)];
                walls += v != 0 && v != 2, bumpers += v == 2;
            }
        out.push_back(finding{kWarning, 3, "pobj0.pcx",
                              "missing: the board's colours become the object codes, which makes " + str(walls) +
                                  " board pixels walls and " + str(bumpers) + " bumpers"});
        return;
    }
    // Outside the box of codes there are only 0s, which are not counted.
    const box& solid = maps.codebox;
    long count[256] = {0};
    int first[256];
    for (int y = solid.bottom; y >= solid.top; y--)
        for (int x = solid.right; x >= solid.left; x--) {
            const int i = y * kBoardWidth + x;
            count[codes[i]]++, first[codes[i]] = i;
        }
    for (int v = 3; v < 256; v++)
        if (count[v])
            out.push_back(
                finding{kWarning, 4, "pobj0.pcx",
                        "object code " + str(v) + " acts as a wall: " + str(count[v]) + " pixels, the first at",
                        first[v] % kBoardWidth, first[v] / kBoardWidth});
    if (!maps.boarddrawn)
        return;
    // A search with nothing to find is not made.
    static std::vector<int> label;  // its storage kept from one table to the next
    const box flashbox = boxof(board.data(), kFlashColour);
    if (!flashbox.empty())
        addregions(out, 5, "pboard0.pcx",
                   findregions([&](int i) { return board[i] == kFlashColour && codes[i] != 2; }, &label, flashbox),
                   [](const region& r) {
                       return str(r.pixels) + " pixels in colour 189 where the object code is not a bumper: they flash "
                                              "with the bumpers, the first at";
                   });
    const box bumperbox = boxof(codes.data(), 2);
    if (bumperbox.empty())
        return;
    std::vector<region> bumpers = findregions([&](int i) { return codes[i] == 2; }, &label, bumperbox);
    std::vector<bool> flashes(bumpers.size(), false);
    for (int y = bumperbox.top; y <= bumperbox.bottom; y++)
        for (int x = bumperbox.left; x <= bumperbox.right; x++) {
            const int i = y * kBoardWidth + x;
            if (label[i] >= 0 && board[i] == kFlashColour)
                flashes[(size_t)label[i]] = true;
        }
    std::vector<region> dark;
    for (size_t b = 0; b < bumpers.size(); b++)
        if (!flashes[b])
            dark.push_back(bumpers[b]);
    addregions(out, 5, "pobj0.pcx", dark, [](const region& r) {
        return "a bumper of " + str(r.pixels) +
               " pixels with no colour 189 on the board over it: it will not flash, at";
    });
}
