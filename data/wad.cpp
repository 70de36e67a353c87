#include "data/wad.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Looks the upper-cased request up in the directory; the first equal entry
// wins. A name with no zero byte in its 16 bytes matches nothing.
static const member_tag* findmember(const member_tag* members, int files, const char* upfilename) {
    for (int i = 0; i < files; ++i) {
        const char* name = members[i].filename;
        if (!memchr(name, 0, sizeof members[i].filename)) continue;
        if (strcmp(name, upfilename) == 0) return &members[i];
    }
    return nullptr;
}

// Read-only: nothing is ever written to the archive, and an installed
// archive may well be read-only. Only a regular file is an archive: the open
// does not wait (a named pipe would wait for a writer that may never come,
// a device for its data), and anything else is refused as if missing.
static FILE* openregular(const char* wadname) {
    int fd = open(wadname, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    FILE* fp = flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ? nullptr : fdopen(fd, "rb");
    if (!fp) close(fd);
    return fp;
}

FILE* wopen(const char* wadname, const char* filename) {
    // The buffer holds 15 characters and the zero; a longer request can name
    // no entry, so it is refused before it could overrun the copy.
    char upfilename[16];
    size_t len = strnlen(filename, sizeof upfilename);
    if (len >= sizeof upfilename) return nullptr;
    for (size_t i = 0; i <= len; ++i) {
        char ch = filename[i];
        upfilename[i] = (ch >= 'a' && ch <= 'z') ? (char)(ch - 'a' + 'A') : ch;
    }

    FILE* fp = openregular(wadname);
    if (!fp) return nullptr;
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
