// The archive and its members, read as start-up loading reads them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/readfile.h"
#include "data/pcx.h"
#include "data/wad.h"
#include "data/wadread.h"
#include "game/messages.h"
#include "tools/check/check.h"

namespace {

std::string str(long long v) { return std::to_string(v); }

// A palette failure, as the game prints it.
std::string palettestop(const char* message)
{
    // Only the message's first line is quoted. Without a newline, find gives npos and substr keeps
    // the whole text.
    const std::string line(message);
    return "the game prints \"" + line.substr(0, line.find('\n')) + "\" and stops";
}

// The calls in this file leave x and y at -1, since what they report concerns a member or the
// archive rather than a spot on the board.
void add(findings& out, severity level, int rank, const std::string& member, const std::string& what, int x = -1,
         int y = -1)
{
    out.push_back(finding{level, rank, member, what, x, y});
}

// The bytes from a member's start to the archive's end, as far as need;
// the game's readers run on past a member into whatever follows it. Read a
// block at a time, so that a count in a header costs what the archive
// holds, not what the count claims.
std::string readahead(FILE* fp, size_t need)
{
    std::string got;
    char block[4096];
    // A result shorter than need is the only sign of failure, so callers compare its size. The
    // last block is trimmed: for a need of 5000 it asks for 4096 bytes, then 904, and leaves the
    // file just after them, so a second call can carry on from there.
    while (got.size() < need) {
        const size_t want = std::min(sizeof block, need - got.size());
        const size_t n = std::fread(block, 1, want, fp);
        got.append(block, n);
        if (n < want)
            break;
    }
    return got;
}

// The ball loader's report for a failure, as the game prints it.
std::string ballstop(const char* kind, int line)
{
    return std::string("the game stops with \"") + kind + " error in pbmload.cpp ... on line " + str(line) + "\"";
}

}  // namespace

// True means that a header, a positive count and a full directory were all read; each other
// outcome adds one error of rank 0 and gives false.
bool checkarchivefile(const char* archive, findings& out)
{
    FILE* fp = open_plain(archive);
    if (!fp) {
        add(out, kError, 0, archive,
            std::string("cannot be opened (") + read_failure(errno) + "): " + palettestop(kNoPaletteMessage));
        return false;
    }
    WAD header;
    std::string why;
    // The order matters: the count is known to be positive before it is cast to size_t, where a
    // negative one would turn into a huge length.
    if (std::fread(&header, sizeof header, 1, fp) != 1)
        why = "shorter than an archive's 4-byte header";
    else if (header.files <= 0)
        why = "its directory count is " + str(header.files) + ": it holds no member";
    else if (readahead(fp, (size_t)header.files * sizeof(member_tag)).size() !=
             (size_t)header.files * sizeof(member_tag))
        why = "its directory of " + str(header.files) + " entries is cut short";
    std::fclose(fp);
    if (!why.empty())
        add(out, kError, 0, archive, why + ": " + palettestop(kNoPaletteMessage));
    return why.empty();
}

void checkpictures(const char* archive, const boardmaps& maps, findings& out)
{
    // Both arrays are indexed by p: 0 is the board picture, 1 the object picture, and lost says
    // what follows when that one can't be drawn.
    const char* names[2] = {"pboard0.pcx", "pobj0.pcx"};
    const char* lost[2] = {"the board is drawn all in colour 0", "the board's colours become the object codes"};
    for (int p = 0; p < 2; p++) {
        const std::string member = names[p];
        FILE* fp = wopen(archive, names[p]);
        if (!fp) {
            if (p == 0)
                add(out, kError, 1, member, std::string("missing: ") + lost[p]);
            continue;  // a missing object picture is a warning of checkcodes
        }
        pcx_header h;
        const bool whole = std::fread(&h, sizeof h, 1, fp) == 1;
        std::fclose(fp);
        if (!whole) {
            add(out, kError, 1, member, std::string("its header is cut short: ") + lost[p]);
            continue;
        }
        // Wrong depth and wrong size are reported separately and neither ends the pass, so one
        // picture can give both errors and still go on to the drawing checks below.
        const long long width = pcx_claimed_width(h), height = pcx_claimed_height(h);
        if (h.bits_per_pixel != 8 || h.color_planes != 1)
            add(out, kError, 2, member,
                "not a 256-colour picture (" + str(h.bits_per_pixel) + " bits a pixel in " + str(h.color_planes) +
                    " planes): the game reads its bytes as colour indices");
        if (width != kBoardWidth || height != kBoardHeight)
            add(out, kError, 2, member,
                str(width) + " x " + str(height) + ", not " + str(kBoardWidth) + " x " + str(kBoardHeight));
        const bool drawn = p == 0 ? maps.boarddrawn : maps.objectsdrawn;
        long start = 0, end = 0;
        // Only a picture that draws from the full archive is tried again on a copy cut at its end.
        // If it fails there, the bytes it lacked came from beyond the member. An empty cut.path
        // means no copy could be made, and nothing is reported.
        if (drawn && wextent(archive, names[p], &start, &end)) {
            const cutarchive cut(archive, end);
            if (!cut.path.empty() && !draw_pcx(cut.path.c_str(), names[p], 0))
                add(out, kError, 2, member,
                    "its picture data run past its end into the next member: the game draws the last rows "
                    "from that member's bytes");
        }
        // The header is blamed when a side is below 1 or a row's bytes can't fill its width, as
        // with 300 bytes in one plane for 320 pixels; otherwise the data ran out.
        if (!drawn)
            add(out, kError, 1, member,
                (width < 1 || height < 1 || (long long)h.bytes_per_line * h.color_planes < width
                     ? std::string("its header describes no picture the game can draw: ")
                     : std::string("its picture data end before the last row: ")) +
                    lost[p]);
    }
}

void checkpalette(const char* archive, findings& out)
{
    FILE* fp = wopen(archive, "dirva.pal");
    if (!fp) {
        add(out, kError, 0, "dirva.pal", "missing: " + palettestop(kNoPaletteMessage));
        return;
    }
    // 256 entries of three components make 768 bytes.
    const std::string pal = readahead(fp, 768);
    std::fclose(fp);
    if (pal.size() < 768) {
        add(out, kError, 0, "dirva.pal",
            "only " + str((long long)pal.size()) + " of its 768 bytes are there: " + palettestop(kShortPaletteMessage));
        return;
    }
    // All 768 bytes were read, but some may belong to the next member: one of 700 bytes borrows
    // 68.
    long start = 0, end = 0;
    if (wextent(archive, "dirva.pal", &start, &end) && end - start < 768)
        add(out, kError, 2, "dirva.pal",
            "only " + str(end - start) +
                " of its 768 bytes come before the next member: the game takes the "
                "other " +
                str(768 - (end - start)) + " bytes from that member");
    // Six bits hold 0 to 63, so a component of 70 shows as 6. Components lie in threes: the one at
    // index 100 belongs to entry 33.
    int over = 0, first = -1;
    for (int i = 0; i < 768; i++)
        if ((unsigned char)pal[i] > 63) {
            over++;
            if (first < 0)
                first = i;
        }
    // This test also keeps first from being used as an index while it is still -1.
    if (over)
        add(out, kWarning, 5, "dirva.pal",
            str(over) + " components above 63, the first in entry " + str(first / 3) + " (" +
                str((unsigned char)pal[first]) + "): the display keeps only their low six bits");
}

// The checks run in the order count, length, bitmap headers, and the first failure returns, so at
// most one of these stops is reported.
void checkball(const char* archive, findings& out)
{
    const std::string member = "ball.pbm";
    FILE* fp = wopen(archive, "ball.pbm");
    if (!fp) {
        add(out, kError, 0, member, "missing: " + ballstop("ball.pbm", kLineNoMember));
        return;
    }
    const std::string count = readahead(fp, 2);
    if (count.size() < 2) {
        std::fclose(fp);
        add(out, kError, 0, member, "the archive ends before its 2-byte count: " + ballstop("fread", kLineNoCount));
        return;
    }
    // The count is a signed 16-bit number, low byte first: bytes 16 and 0 give 16, while 255 and
    // 255 give -1, which the next test rejects.
    const int n = (int16_t)((unsigned char)count[0] | (unsigned char)count[1] << 8);
    if (n <= 0) {
        std::fclose(fp);
        add(out, kError, 0, member, "its count is " + str(n) + ": " + ballstop("malloc", kLineNoItems));
        return;
    }
    // Reading goes on right after the count. Each bitmap takes 402 bytes: two size bytes, then
    // room for 400 pixels.
    const std::string items = readahead(fp, (size_t)n * 402);
    std::fclose(fp);
    if (items.size() < (size_t)n * 402) {
        add(out, kError, 0, member,
            "its count of " + str(n) + " needs " + str(n * 402LL) + " bytes of bitmaps, the archive holds " +
                str((long long)items.size()) + ": " + ballstop("fread", kLineShortItems));
        return;
    }
    for (int i = 0; i < n; i++) {
        const unsigned char* item = (const unsigned char*)items.data() + 402 * (size_t)i;
        // The first byte is the width in fours: 5 and 20 give 20 x 20, exactly 400, and pass; 5
        // and 21 give 420 and fail.
        if (4 * item[0] * item[1] > 400) {
            add(out, kError, 0, member,
                "bitmap " + str(i + 1) + " says " + str(4 * item[0]) + " x " + str(item[1]) +
                    " pixels, more than its 400: " + ballstop("header", kLineBadHeader));
            return;
        }
    }
    // If the extent can't be found, neither message below is given, but the picture is still
    // checked.
    long start = 0, end = 0;
    const bool known = wextent(archive, "ball.pbm", &start, &end);
    const long long need = 2 + n * 402LL;
    // The count is at least 1 here, so need is never below 404 and the graver case is tested
    // first. With a count of 16, need is 6434: a member of 5000 bytes gets the warning, one of 300
    // the error.
    if (known && end - start < 2 + 402)
        add(out, kError, 2, member,
            "only " + str(end - start) +
                " bytes come before the next member, 404 needed for the count and its "
                "first bitmap: the game draws the ball from that member's bytes");
    else if (known && end - start < need)
        add(out, kWarning, 6, member,
            "its count of " + str(n) + " needs " + str(need) + " bytes, " + str(end - start) +
                " come before the next member: the game reads the rest from that member");
    // The pointer is into items, which holds at least one whole bitmap by now and lasts until this
    // function returns.
    checkballpicture((const unsigned char*)items.data(), out);
}
