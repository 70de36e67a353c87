// The recorder: every code the game takes, with its pass, into a key file
// as it is taken. It only watches the frame loop: what the game computes is
// the same with or without it.
#include "game/recording.h"

#include "base/crc32.h"
#include "base/system.h"
#include "platform/modex.h"
#include "platform/screenshotkey.h"
#include "platform/keyqueue.h"

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

int recfd = -1;       // the recording being written
int64_t written = 0;  // its bytes up to the end of its last whole line
std::string outname;
bool writefailed = false;
long shownpass = 0;   // the pass whose picture its key check saw on screen
long shownflips = 0;  // the page flips then: one more is the next pass's
long takenbefore = 0;

// Names as they go into a comment: one line, control characters shown as
// '?', so that no name can start a key line of its own.
std::string commentsafe(const std::string& s)
{
    std::string safe = s.substr(0, 200);
    for (char& ch : safe)
        if ((unsigned char)ch < 32 || ch == 127)
            ch = '?';
    return safe;
}

// Each line goes to the file at once, so that a killed game leaves its
// recording up to its last key. A failed write (a full disk) is said once,
// the file is cut back to its last whole line, so that no half line can
// read as another key, and the game goes on.
void put(const std::string& line)
{
    if (recfd < 0)
        return;
    size_t done = 0;
    int err = 0;
    while (done < line.size() && !err) {
        long long n = sys_write(recfd, line.data() + done, line.size() - done);
        if (n > 0)
            done += (size_t)n;
        else if (n == 0 || errno != EINTR)
            err = n == 0 ? ENOSPC : errno;
    }
    if (!err) {
        written += (int64_t)done;
        return;
    }
    std::fprintf(stderr,
                 "Kelto: the recording %s could not be written (%s): it keeps what was written, the game goes on "
                 "without it and ends with status 1 to say so\n",
                 outname.c_str(), std::strerror(err));
    if (sys_truncate(recfd, written) != 0)
        std::fprintf(stderr, "Kelto: %s may end in half a line\n", outname.c_str());
    sys_close(recfd);
    recfd = -1;
    writefailed = true;
}

void notescreenshot(const char* name)
{
    std::string safe = commentsafe(name);
    // a shot taken while the game waits inside a pass's flip (a pause)
    // shows that pass, whose key check is still to come
    const long shown = shownpass + (x_page_flips() - shownflips);
    if (shown == 0)
        put("# screenshot " + safe + ": before frame 1, while loading\n");
    else
        put("# screenshot " + safe + ": frame " + std::to_string(shown) + " (kelto-replay --shot " +
            std::to_string(shown) + ":FILE.png)\n");
}

std::string basename(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string header()
{
    char crc[16], date[32];
    uint32_t sum;
    long size;
    std::string table = "# table " + commentsafe(basename(tablepath));
    if (crc32file(tablepath, &sum, &size)) {
        std::snprintf(crc, sizeof crc, "%08x", (unsigned)sum);
        table += ", " + std::to_string(size) + " bytes, CRC-32 " + crc + "\n";
    } else {
        table += ": cannot be read\n";
    }
    std::time_t now = std::time(nullptr);
    std::tm utc;
    if (!sys_utc(now, &utc) || !std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc))
        std::strcpy(date, "unknown");
    return std::string("# Kelto recording: lines FRAME CODE, each code typed just before the key check of "
                       "pass FRAME\n") +
           "# version " KELTO_VERSION "\n" + table + "# date " + date + "\n";
}

// The picture of the pass is on screen: a screenshot now shows it.
void recordshown(long pass)
{
    shownpass = pass;
    shownflips = x_page_flips();
    takenbefore = key_taken();
}

void recordtaken(long pass)
{
    if (key_taken() != takenbefore)
        put(std::to_string(pass) + " " + std::to_string(c) + "\n");
}

}  // namespace

bool recordopen(const char* path, std::string* why)
{
    recfd = sys_create_fd(path, 0644);
    if (recfd < 0) {
        *why = errno == EEXIST ? std::string(path) + " already exists: a recording never overwrites a file"
                               : std::string("cannot make ") + path + ": " + std::strerror(errno);
        return false;
    }
    outname = path;
    written = 0;
    writefailed = false;
    put(header());
    if (recfd < 0) {
        *why = std::string("cannot write ") + path;
        sys_remove(path);
        return false;
    }
    shownpass = 0;
    shownflips = x_page_flips();
    on_screenshot = notescreenshot;
    return true;
}

void watchrecorder(passobservers* watch)
{
    if (recfd < 0)
        return;
    watch->keys.push_back(recordshown);
    watch->end.push_back(recordtaken);
}

bool recordingend()
{
    on_screenshot = nullptr;
    democlose();
    if (recfd >= 0)
        sys_close(recfd);
    recfd = -1;
    bool ok = !writefailed;
    writefailed = false;
    return ok;
}
