// keltodat: lists, extracts and packs the members of a Kelto data archive,
// and turns its pictures back into PCX files or planar bitmaps.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "base/atomicfile.h"
#include "base/readfile.h"
#include "data/pcx.h"
#include "data/wad.h"
#include "data/waddir.h"
#include "data/wadpack.h"
#include "data/wadread.h"
#include "platform/modex.h"
#include "tools/check/check.h"

namespace {

// Runs one command on a table archive and ends with its result as the exit status. The first
// argument is looked up in a table that also holds the allowed argument counts, and run passes the
// rest to that command's function. Failures return through fail (status 1) or usage (status 2), so
// a function can report and leave in one statement. Listing and extracting work on the whole file
// in memory, while decoding draws the picture on page 0 of the frame store and saves it from
// there.
const clicommand kCommand = {
    "keltodat",
    1,
    "list, extract, pack and check the members of a Kelto table archive",
    "Works on a table archive (kelto.dat): lists, extracts and packs its members, turns its "
    "pictures back into PCX files or planar bitmaps, and checks a table before it is played. The "
    "first argument names the command.",
    {},
    {
        {"COMMANDS",
         "",
         {
             {"list ARCHIVE", "prints each directory entry: its name, a tab, its offset."},
             {"extract ARCHIVE MEMBER OUT", "writes a member's bytes, up to the next member or the archive's end."},
             {"pack OUT FILE...",
              "writes a new archive of the files, each under its base name in upper case (at most 15 "
              "characters), in the order given."},
             {"decode ARCHIVE MEMBER OUT.pcx [PALETTE-MEMBER]",
              "draws a picture member and saves it as a PCX file with the palette member (default "
              "dirva.pal, else a grey ramp); at most 320 x 819."},
             {"topbm ARCHIVE MEMBER OUT",
              "writes a picture member as a planar bitmap: width / 4, height, then four planes; width a "
              "multiple of 4 up to 252, height up to 255."},
             {"check [--quiet] ARCHIVE",
              "reads the archive as the game would and prints what it finds, one line each, errors (the "
              "game stops or misbehaves) before warnings (legal, but likely a mistake): MEMBER: "
              "error|warning: what (x, y). --quiet prints the errors only. Status 1 when there is an "
              "error."},
         }},
        {"EXIT STATUS",
         "",
         {
             {"0", "success"},
             {"1", "failure, with a message on standard error"},
             {"2", "the command line was not understood"},
         }},
        {"SEE ALSO", "kelto(6), kelto-replay(1)", {}},
    },
    {"list ARCHIVE", "extract ARCHIVE MEMBER OUT", "pack OUT FILE...", "decode ARCHIVE MEMBER OUT.pcx [PALETTE-MEMBER]",
     "topbm ARCHIVE MEMBER OUT", "check [--quiet] ARCHIVE", "--help | --manual | --version"},
};

typedef std::vector<unsigned char> bytes;

// An archive's offsets are 32-bit: no archive, and no member, is larger.
const size_t kMostBytes = (size_t)INT32_MAX;

// The 1 serves both as exit status and as the nonzero answer by which picturesize and readpalette
// tell their callers that the message is already out.
int fail(const std::string& file, const std::string& what)
{
    fprintf(stderr, "keltodat: %s: %s\n", file.c_str(), what.c_str());
    return 1;
}

int usage(const std::string& what)
{
    fprintf(stderr, "keltodat: %s (keltodat --help shows the usage)\n", what.c_str());
    return 2;
}

// A whole input file; only a plain one is read, so that a pipe or a
// device is refused at once rather than waited on.
bool readfile(const char* path, bytes* out, std::string* why)
{
    // Being too large gets words of its own; the other failures are explained from errno, which
    // must be read before another call can change it. On success why is left as it was.
    whole_read got = read_whole(path, kMostBytes, out);
    if (got == whole_toolarge)
        *why = "larger than an archive can be (2 GiB)";
    else if (got != whole_ok)
        *why = read_failure(errno);
    return got == whole_ok;
}

bool writefile(const char* path, const unsigned char* data, size_t size)
{
    atomic_temp temp;
    FILE* fp = atomic_open(path, &temp);
    if (!fp)
        return false;
    // fwrite returns 0 for a size of 0, which would look like a failure; an empty member is
    // therefore counted as written without calling it.
    bool ok = size == 0 || fwrite(data, size, 1, fp) == 1;
    // Called after a failed write too, with ok false, so that the temporary file is dealt with and
    // path is not replaced by half a file.
    return atomic_close(fp, &temp, path, ok) == 1;
}

// The archive's directory, and the whole file for the members' bytes.
struct directory {
    std::vector<member_tag> entries;
    bytes file;
};

// The directory is parsed from the bytes just read, and only if reading succeeded, so why tells of
// the first step that failed.
bool readdirectory(const char* archive, directory* dir, std::string* why)
{
    return readfile(archive, &dir->file, why) && wad_directory(dir->file, &dir->entries, why);
}

// A stored name as text: up to its zero byte or all 16 bytes, anything
// unprintable as \xNN so that every entry stays one line.
std::string printable(const member_tag& tag)
{
    std::string s;
    // The length is tested before the character, since a name that fills its field has no zero
    // byte to stop at.
    for (size_t i = 0; i < sizeof tag.filename && tag.filename[i]; ++i) {
        // Without the cast a byte above 0x7F could be negative as a char and print as more than
        // two hex digits.
        unsigned char ch = (unsigned char)tag.filename[i];
        // The backslash is escaped too, as \x5C, so that a name holding one cannot be mistaken for
        // an escape. A tab becomes \x09 and leaves the tab before the offset as the only one on
        // the line.
        if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
            s += (char)ch;
        } else {
            char esc[8];
            snprintf(esc, sizeof esc, "\\x%02X", ch);
            s += esc;
        }
    }
    return s;
}

int cmdlist(const char* archive)
{
    directory dir;
    std::string why;
    if (!readdirectory(archive, &dir, &why))
        return fail(archive, why);
    for (const member_tag& tag : dir.entries)
        printf("%s\t%ld\n", printable(tag).c_str(), (long)tag.offset);
    // Output is buffered, so a full disk may show only at the flush; without this test a cut list
    // would end with status 0.
    if (fflush(stdout) != 0 || ferror(stdout))
        return fail("standard output", strerror(errno));
    return 0;
}

// Says why wopen found nothing: the archive itself or the member.
int notfound(const char* archive, const char* member)
{
    // The archive is read again to tell the two cases apart: if that fails, its reason is given,
    // otherwise the member's name is what was wrong. Either way the result is 1.
    directory dir;
    std::string why;
    if (!readdirectory(archive, &dir, &why))
        return fail(archive, why);
    return fail(archive, std::string("no member ") + member);
}

int cmdextract(const char* archive, const char* member, const char* out)
{
    long start, end;
    if (!wextent(archive, member, &start, &end))
        return notfound(archive, member);
    directory dir;
    std::string why;
    if (!readdirectory(archive, &dir, &why))
        return fail(archive, why);
    // Keeps the pointer and length below inside the file's bytes. Equal start and end pass: that
    // is an empty member, written as an empty file.
    if (start > end || (size_t)end > dir.file.size())
        return fail(archive, std::string(member) + " starts past the end");
    if (!writefile(out, dir.file.data() + start, (size_t)(end - start)))
        return fail(out, "cannot write");
    return 0;
}

int cmdpack(const char* out, int count, char** files)
{
    // Every input is read into memory before the output is written, so an unreadable file ends the
    // command with out untouched.
    std::vector<wad_member> members;
    for (int i = 0; i < count; ++i) {
        wad_member m;
        // Only the part after the last slash is kept: art/ball.pcx goes in as ball.pcx. Case and
        // length are not looked at here; the name is handed to wad_pack as typed.
        const char* slash = strrchr(files[i], '/');
        m.name = slash ? slash + 1 : files[i];
        std::string why;
        if (!readfile(files[i], &m.bytes, &why))
            return fail(files[i], why);
        members.push_back(m);
    }
    std::string why;
    if (!wad_pack(out, members, &why))
        return fail(out, why);
    return 0;
}

// The picture's size from its header, as the readers derive it; 0, or 1
// once the failure has been reported.
int picturesize(const char* archive, const char* member, long long* width, long long* height)
{
    // Reads only the header and sets no limits on the size; each caller checks the bounds of its
    // own output before it has the picture decoded.
    FILE* fp = wopen(archive, member);
    if (!fp)
        return notfound(archive, member);
    pcx_header header;
    bool ok = fread(&header, sizeof header, 1, fp) == 1;
    fclose(fp);
    if (!ok)
        return fail(archive, std::string(member) + ": picture header cut short");
    *width = pcx_claimed_width(header);
    *height = pcx_claimed_height(header);
    return 0;
}

// The palette member, or a grey ramp when the default one is not there.
int readpalette(const char* archive, const char* member, bool chosen, unsigned char* palette)
{
    FILE* fp = wopen(archive, member);
    // The grey ramp stands in only for a missing default. A palette the user named must exist, and
    // one that exists but is shorter than 768 bytes is an error in both cases.
    if (!fp && !chosen) {
        // Three bytes in a row share i / 3, the colour index, so red, green and blue are equal.
        // The shift brings 0 to 255 down to six bits: index 100 gives 25, index 255 gives 63.
        for (int i = 0; i < 768; ++i)
            palette[i] = (unsigned char)(i / 3 >> 2);
        return 0;
    }
    if (!fp)
        return fail(archive, std::string("no palette member ") + member);
    bool ok = fread(palette, 768, 1, fp) == 1;
    fclose(fp);
    return ok ? 0 : fail(archive, std::string("palette member ") + member + " is cut short");
}

int cmddecode(const char* archive, const char* member, const char* out, const char* palmember)
{
    long long width, height;
    if (picturesize(archive, member, &width, &height))
        return 1;
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    // The size is tested before anything is drawn, because the picture has to fit the page that is
    // set up below.
    if (width > 320 || height > 819)
        return fail(archive, std::string(member) + ": " + size + " is larger than 320 x 819");
    unsigned char palette[768];
    // Whether a palette was named is passed along separately, since naming dirva.pal outright
    // makes it required.
    if (readpalette(archive, palmember ? palmember : "dirva.pal", palmember != nullptr, palette))
        return 1;
    // The page must be set 320 wide before draw_pcx fills it; save_pcx then reads the same page 0
    // from its top left corner.
    x_set_mode(1, 320);
    if (!draw_pcx(archive, member, 0))
        return fail(archive, std::string(member) + ": " + size + " picture cannot be decoded");
    if (!save_pcx(out, 0, 0, (int)width, (int)height, 0, palette))
        return fail(out, "cannot write");
    return 0;
}

int cmdtopbm(const char* archive, const char* member, const char* out)
{
    long long width, height;
    if (picturesize(archive, member, &width, &height))
        return 1;
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    // Each of the four planes holds every fourth column, so the width must divide by 4. The height
    // goes into a single byte, hence 255.
    if (width % 4 || width < 4 || width > 252 || height < 1 || height > 255)
        return fail(archive, std::string(member) + ": " + size +
                                 " does not fit a planar bitmap (width a multiple of 4 up to "
                                 "252, height up to 255)");
    unsigned char* pbm = PCXtoPBM(archive, member);
    if (!pbm)
        return fail(archive, std::string(member) + ": " + size + " picture cannot be decoded");
    // The length comes from the bitmap's own first two bytes, width / 4 and height: a 64 x 50
    // picture has 16 and 50, so 2 + 16 * 4 * 50 = 3202 bytes.
    bool ok = writefile(out, pbm, 2 + (size_t)pbm[0] * 4 * pbm[1]);
    // The buffer belongs to this function and is released before the result is looked at, so a
    // failed write does not leak it.
    free(pbm);
    return ok ? 0 : fail(out, "cannot write");
}

struct command {
    const char* name;
    int minargs, maxargs;  // after the command's name; -1 for no limit
};
// A name added here needs its own branch in run, where whatever is not matched is taken for topbm.
const command kCommands[] = {
    {"list", 1, 1}, {"extract", 3, 3}, {"pack", 2, -1}, {"decode", 3, 4}, {"topbm", 3, 3}, {"check", 1, 2},
};

// argv starts after the command's name and argc counts only what follows. The indexing relies on
// main having checked that count against kCommands; only optional arguments are tested here.
int run(const std::string& name, int argc, char** argv)
{
    if (name == "list")
        return cmdlist(argv[0]);
    if (name == "extract")
        return cmdextract(argv[0], argv[1], argv[2]);
    if (name == "pack")
        return cmdpack(argv[0], argc - 1, argv + 1);
    if (name == "decode")
        return cmddecode(argv[0], argv[1], argv[2], argc > 3 ? argv[3] : nullptr);
    if (name == "check") {
        // --quiet before or after the archive.
        const int flag = argc == 2 ? (strcmp(argv[0], "--quiet") == 0 ? 0 : 1) : -1;
        // With two arguments flag is the place where --quiet must stand: 0 if it comes first,
        // otherwise 1, and "check a b" fails because b is not the option. With one argument flag
        // is -1, and --quiet alone is refused for want of an archive.
        if ((flag >= 0 && strcmp(argv[flag], "--quiet") != 0) || (flag < 0 && strcmp(argv[0], "--quiet") == 0))
            return usage("check takes --quiet and an archive");
        // The archive is the argument that flag does not point at: index 1 for "--quiet a.dat",
        // index 0 for "a.dat --quiet" or a lone archive.
        return checkarchive(argv[flag == 0 ? 1 : 0], flag >= 0);
    }
    return cmdtopbm(argv[0], argv[1], argv[2]);
}

}  // namespace

int main(int argc, char** argv)
{
    // Each argument is offered to cliinfo before the command is looked at, so --help is seen after
    // a command's name as well, ahead of any complaint about argument counts.
    for (int i = 1; i < argc; ++i)
        cliinfo(kCommand, argv[i]);
    if (argc < 2)
        return usage("no command given");
    for (const command& cmd : kCommands) {
        if (strcmp(argv[1], cmd.name) != 0)
            continue;
        // Leaves out the program's and the command's names: "pack out.dat" has n = 1, below pack's
        // minimum of 2, and ends with status 2.
        int n = argc - 2;
        if (n < cmd.minargs || (cmd.maxargs >= 0 && n > cmd.maxargs))
            return usage(std::string("wrong number of arguments for ") + cmd.name);
        return run(cmd.name, n, argv + 2);
    }
    return usage(std::string("unknown command ") + argv[1]);
}
