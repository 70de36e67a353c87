// maketable: draws the default table in code and packs it into a data
// archive: the board and object pictures as PCX files saved from a video page,
// the palette and the ball.
#include "base/system.h"
#include "data/pcx.h"
#include "data/wadpack.h"
#include "audio/wavsave.h"
#include "platform/modex.h"
#include "tools/table/layout.h"
#include "tools/table/paint.h"
#include "tools/table/sounds.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What the object picture's three codes look like in a paint program.
void objectpalette(unsigned char pal[768])
{
    const unsigned char shown[3][3] = {{0, 0, 0}, {40, 40, 44}, {63, 20, 8}};
    for (int i = 0; i < 768; i++)
        pal[i] = 0;
    for (int c = 0; c < 3; c++)
        for (int k = 0; k < 3; k++)
            pal[3 * c + k] = shown[c][k];
}

// Paints a 320x480 picture onto the page at offset 0 and saves it as PCX;
// the file's bytes come back in *bytes.
bool savepicture(const unsigned char* pixels, const unsigned char* pal, const std::string& path,
                 std::vector<unsigned char>* bytes)
{
    for (int y = 0; y < kBoardHeight; y++)
        for (int x = 0; x < kBoardWidth; x++)
            x_put_pix(x, y, 0, pixels[y * kBoardWidth + x]);
    if (!save_pcx(path.c_str(), 0, 0, kBoardWidth, kBoardHeight, 0, pal))
        return false;
    FILE* fp = sys_fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    bytes->clear();
    unsigned char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    bool ok = !std::ferror(fp);
    std::fclose(fp);
    std::remove(path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    sys_start(&argc, &argv);
    // --layout classic draws the first default table, which the shelf's
    // recordings were made on.
    TableLayout layout = LayoutDefault;
    if (argc == 4 && std::string(argv[1]) == "--layout" && std::string(argv[2]) == "classic")
        layout = LayoutClassic;
    else if (argc != 2) {
        std::fprintf(stderr, "usage: maketable [--layout classic] OUT.dat\n");
        return 2;
    }
    std::string out = argv[argc - 1];
    static unsigned char codes[kBoardPixels], parts[kBoardPixels], board[kBoardPixels];
    drawlayout(codes, parts, layout);
    paintboard(codes, parts, board);

    unsigned char pal[768], objpal[768], ballbitmap[kBallBitmapSize];
    makepalette(pal);
    objectpalette(objpal);
    makeball(ballbitmap);

    // The page at offset 0 of a fresh 320x240 mode holds all 480 rows.
    x_set_mode(1, 320);
    std::vector<wad_member> members(4);
    members[0].name = "PBOARD0.PCX";
    members[1].name = "POBJ0.PCX";
    members[2].name = "DIRVA.PAL";
    members[3].name = "BALL.PBM";
    bool ok = savepicture(board, pal, out + ".board.pcx", &members[0].bytes) &&
              savepicture(codes, objpal, out + ".objects.pcx", &members[1].bytes);
    x_text_mode();
    if (!ok) {
        std::fprintf(stderr, "maketable: cannot write the pictures next to %s\n", out.c_str());
        return 1;
    }
    members[2].bytes.assign(pal, pal + 768);
    members[3].bytes = {1, 0};  // one item
    members[3].bytes.insert(members[3].bytes.end(), ballbitmap, ballbitmap + kBallBitmapSize);
    const struct {
        const char* name;
        std::vector<int16_t> samples;
    } sounds[] = {{"BUMPER.WAV", bumpersound()},
                  {"WALL.WAV", wallsound()},
                  {"LAUNCH.WAV", launchsound()},
                  {"NUDGE.WAV", nudgesound()}};
    for (const auto& s : sounds)
        members.push_back(wad_member{s.name, wav_file(1, kTableSoundRate, s.samples)});

    std::string why;
    if (!wad_pack(out.c_str(), members, &why)) {
        std::fprintf(stderr, "maketable: %s: %s\n", out.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
