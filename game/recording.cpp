// Recording a game and playing one back. Both only watch and feed the frame
// loop through its hooks: what the game computes is the same with or
// without them.
#include "game/recording.h"

#include "base/crc32.h"
#include "platform/screenshotkey.h"
#include "platform/keyqueue.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace {

// A key line is two numbers; anything much longer is not one. Comments may
// be of any length, but only their start is kept for the header's fields.
constexpr size_t kLongestKeyText = 200;
constexpr size_t kLongestComment = 512;
// Frames are longs, which have 32 bits on some targets (the browser's):
// there the last frame is the largest long.
constexpr long kLastFrame = (long)std::min<long long>(1LL << 40, LONG_MAX);

// ---- reading

// A run of at most 13 decimal digits that fits a long; false for anything
// else (signs, spaces, hex).
bool digits(const std::string& s, long* out)
{
    if (s.empty() || s.size() > 13)
        return false;
    long long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    if (v > LONG_MAX)
        return false;
    *out = (long)v;
    return true;
}

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find_first_not_of(" \t\r", i);
        if (j == std::string::npos)
            break;
        i = s.find_first_of(" \t\r", j);
        w.push_back(s.substr(j, i == std::string::npos ? std::string::npos : i - j));
    }
    return w;
}

// "# table NAME, SIZE bytes, CRC-32 XXXXXXXX": the table's name may hold
// commas, so the CRC is the last field.
bool headercrc(const std::string& comment, uint32_t* crc)
{
    const std::string field = ", CRC-32 ";
    size_t at = comment.rfind(field);
    if (comment.compare(0, 7, " table ") != 0 || at == std::string::npos)
        return false;
    std::string hex = comment.substr(at + field.size());
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' '))
        hex.pop_back();
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *crc = (uint32_t)std::strtoul(hex.c_str(), nullptr, 16);
    return true;
}

// One line of in without its newline, split at its first '#'. False at the
// end of the file.
bool readline(FILE* in, std::string* text, std::string* comment, bool* toolong)
{
    text->clear();
    comment->clear();
    *toolong = false;
    bool incomment = false, any = false;
    int ch;
    while ((ch = std::getc(in)) != EOF && ch != '\n') {
        any = true;
        if (!incomment && ch == '#')
            incomment = true;
        else if (incomment && comment->size() < kLongestComment)
            *comment += (char)ch;
        else if (!incomment && text->size() < kLongestKeyText)
            *text += (char)ch;
        else if (!incomment)
            *toolong = true;
    }
    return any || ch == '\n';
}

// What is wrong with one key line, or "" when it is a key (or no key at all).
std::string parsekey(const std::string& text, long lastframe, long lastline, recording* out, bool* iskey)
{
    std::vector<std::string> w = words(text);
    *iskey = !w.empty();
    if (w.empty())
        return "";
    long frame, code;
    if (w.size() != 2 || !digits(w[0], &frame) || !digits(w[1], &code))
        return "expected 'FRAME CODE', two whole numbers";
    if (frame < 1 || frame > kLastFrame)
        return "frame " + w[0] + " is not from 1 to " + std::to_string(kLastFrame);
    if (code > 255)
        return "code " + w[1] + " is over 255";
    if (frame < lastframe)
        return "frame " + w[0] + " comes before frame " + std::to_string(lastframe) + " of line " +
               std::to_string(lastline);
    out->keys.push_back(keyline{frame, (int)code});
    return "";
}

// ---- the session: what is recorded and what is played

int recfd = -1;      // the recording being written
off_t written = 0;   // its bytes up to the end of its last whole line
std::string outname;
bool writefailed = false;
long shownpass = 0;   // the pass whose picture is on screen
long takenbefore = 0;

std::vector<keyline> demo;  // codes still to play
size_t nextdemo = 0;
bool demoing = false;

passhooks hooks = {recordingbeforekeys, recordingafterpass};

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
        ssize_t n = write(recfd, line.data() + done, line.size() - done);
        if (n > 0)
            done += (size_t)n;
        else if (n == 0 || errno != EINTR)
            err = n == 0 ? ENOSPC : errno;
    }
    if (!err) {
        written += (off_t)done;
        return;
    }
    std::fprintf(stderr, "Kelto: the recording %s could not be written (%s); the game goes on without it\n",
                 outname.c_str(), std::strerror(err));
    if (ftruncate(recfd, written) != 0)
        std::fprintf(stderr, "Kelto: %s may end in half a line\n", outname.c_str());
    close(recfd);
    recfd = -1;
    writefailed = true;
}

void notescreenshot(const char* name)
{
    std::string safe = commentsafe(name);
    if (shownpass == 0)
        put("# screenshot " + safe + ": before frame 1, while loading\n");
    else
        put("# screenshot " + safe + ": frame " + std::to_string(shownpass) + " (kelto-replay --shot " +
            std::to_string(shownpass) + ":FILE.png)\n");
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
    if (!gmtime_r(&now, &utc) || !std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%SZ", &utc))
        std::strcpy(date, "unknown");
    return std::string("# Kelto recording: lines FRAME CODE, each code typed just before the key check of "
                       "pass FRAME\n") +
           "# version " KELTO_VERSION "\n" + table + "# date " + date + "\n";
}

}  // namespace

bool readrecording(FILE* in, const char* name, recording* rec, std::string* why)
{
    *rec = recording();
    std::string text, comment;
    long lastframe = 1, lastline = 0;
    bool toolong;
    for (long n = 1; readline(in, &text, &comment, &toolong); n++) {
        bool iskey;
        std::string wrong = toolong ? "line too long for 'FRAME CODE'" : parsekey(text, lastframe, lastline, rec, &iskey);
        if (!wrong.empty()) {
            *why = std::string(name) + ":" + std::to_string(n) + ": " + wrong;
            return false;
        }
        if (iskey) {
            lastframe = rec->keys.back().frame;
            lastline = n;
        } else if (!rec->hascrc) {
            rec->hascrc = headercrc(comment, &rec->crc);
        }
    }
    if (std::ferror(in)) {
        *why = std::string(name) + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool recordopen(const char* path, std::string* why)
{
    recfd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
        unlink(path);
        return false;
    }
    shownpass = 0;
    on_screenshot = notescreenshot;
    return true;
}

bool demoopen(const char* path, std::string* why)
{
    FILE* fp = std::fopen(path, "r");
    if (!fp) {
        *why = std::string("cannot read ") + path + ": " + std::strerror(errno);
        return false;
    }
    recording rec;
    bool ok = readrecording(fp, path, &rec, why);
    std::fclose(fp);
    if (!ok)
        return false;
    uint32_t crc;
    long size;
    if (rec.hascrc && crc32file(tablepath, &crc, &size) && crc != rec.crc)
        std::fprintf(stderr,
                     "Kelto: %s was recorded on another table (CRC-32 %08x, %s has %08x): it may not play the "
                     "same\n",
                     path, (unsigned)rec.crc, tablepath, (unsigned)crc);
    // The Escape that ended the recorded game is left out: the game goes on
    // from there under the player's keys.
    if (!rec.keys.empty() && rec.keys.back().code == 27)
        rec.keys.pop_back();
    demo = rec.keys;
    nextdemo = 0;
    demoing = !demo.empty();
    key_hold_keyboard(demoing);
    return true;
}

bool recordingend()
{
    on_screenshot = nullptr;
    demo.clear();
    nextdemo = 0;
    demoing = false;
    key_hold_keyboard(false);
    if (recfd >= 0)
        close(recfd);
    recfd = -1;
    bool ok = !writefailed;
    writefailed = false;
    return ok;
}

void recordingbeforekeys(long pass)
{
    shownpass = pass;
    for (; nextdemo < demo.size() && demo[nextdemo].frame <= pass; nextdemo++)
        key_push(demo[nextdemo].code);  // a full keyboard buffer drops it, as in a replay
    takenbefore = key_taken();
}

bool recordingafterpass(long pass)
{
    if (key_taken() != takenbefore)
        put(std::to_string(pass) + " " + std::to_string(c) + "\n");
    if (demoing && nextdemo == demo.size()) {
        demoing = false;
        key_hold_keyboard(false);
    }
    return true;
}

const passhooks* recordinghooks() { return recfd >= 0 || !demo.empty() ? &hooks : nullptr; }
