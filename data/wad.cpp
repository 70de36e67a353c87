#include "data/wad.h"

#include "base/readfile.h"

#include <cstdlib>
#include <cstring>

// Looks the upper-cased request up in the directory; the first equal entry
// wins. A name with no zero byte in its 16 bytes matches nothing.
static const member_tag* findmember(const member_tag* members, int files, const char* upfilename)
{
    for (int i = 0; i < files; ++i) {
        const char* name = members[i].filename;
        if (!memchr(name, 0, sizeof members[i].filename))
            continue;
        if (strcmp(name, upfilename) == 0)
            return &members[i];
    }
    return nullptr;
}

FILE* wopen(const char* wadname, const char* filename)
{
    // The buffer holds 15 characters and the zero; a longer request can name
    // no entry, so it is refused before it could overrun the copy.
    char upfilename[16];
    size_t len = strnlen(filename, sizeof upfilename);
    if (len >= sizeof upfilename)
        return nullptr;
    for (size_t i = 0; i <= len; ++i) {
        char ch = filename[i];
        upfilename[i] = (ch >= 'a' && ch <= 'z') ? (char)(ch - 'a' + 'A') : ch;
    }

    // Only a plain file is an archive, refused at once otherwise; the game
    // then says what it says of a missing table.
    FILE* fp = open_plain(wadname);
    if (!fp)
        return nullptr;
    WAD header;
    if (fread(&header, sizeof header, 1, fp) != 1 || header.files <= 0) {
        fclose(fp);
        return nullptr;
    }
    member_tag* members = (member_tag*)malloc((size_t)header.files * sizeof(member_tag));
    if (!members) {
        fclose(fp);
        return nullptr;
    }
    const member_tag* found = nullptr;
    if (fread(members, sizeof(member_tag), (size_t)header.files, fp) == (size_t)header.files)
        found = findmember(members, header.files, upfilename);
    // A negative offset lies before the file's start: no member can be there.
    if (found && found->offset >= 0) {
        fseek(fp, found->offset, SEEK_SET);
        free(members);
        return fp;
    }
    free(members);
    fclose(fp);
    return nullptr;
}
