// The key-file reader: key files and the game's recordings.
#include "game/keyfile.h"

#include "base/crc32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A key line is two numbers; anything much longer is not one. Comments may
// be long, but only their start is kept for the header's fields; a line
// that runs on past kLongestLine (a device, a file that is no key file) is
// not read to its end.
constexpr size_t kLongestKeyText = 200;
constexpr size_t kLongestComment = 512;
constexpr size_t kLongestLine = 65536;

// A run of at most 13 decimal digits, in 64 bits whatever a long holds (32
// bits on Windows); false for anything else (signs, spaces, hex).
bool digits(const std::string& s, long long* out)
{
    if (s.empty() || s.size() > 13)
        return false;
    long long v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    *out = v;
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
    size_t length = 0;
    int ch;
    while ((ch = std::getc(in)) != EOF && ch != '\n') {
        any = true;
        if (++length > kLongestLine || (!incomment && ch != '#' && text->size() >= kLongestKeyText)) {
            *toolong = true;
            return true;
        }
        if (!incomment && ch == '#')
            incomment = true;
        else if (incomment && comment->size() < kLongestComment)
            *comment += (char)ch;
        else if (!incomment)
            *text += (char)ch;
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
    long long frame, code;
    if (w.size() != 2 || !digits(w[0], &frame) || !digits(w[1], &code))
        return "expected 'FRAME CODE', two whole numbers";
    if (frame < 1 || frame > kLastPass)
        return "frame " + w[0] + " is not from 1 to " + std::to_string(kLastPass);
    if (code > 255)
        return "code " + w[1] + " is over 255";
    if (frame < lastframe)
        return "frame " + w[0] + " comes before frame " + std::to_string(lastframe) + " of line " +
               std::to_string(lastline);
    out->keys.push_back(keyline{(long)frame, (int)code});
    return "";
}

}  // namespace

bool readrecording(FILE* in, const char* name, recording* rec, std::string* why, long upto)
{
    *rec = recording();
    std::string text, comment;
    long lastframe = 1, lastline = 0;
    bool toolong;
    for (long n = 1; readline(in, &text, &comment, &toolong); n++) {
        bool iskey = false;
        std::string wrong =
            toolong ? "line too long for 'FRAME CODE'" : parsekey(text, lastframe, lastline, rec, &iskey);
        if (!wrong.empty()) {
            *why = std::string(name) + ":" + std::to_string(n) + ": " + wrong;
            return false;
        }
        if (iskey) {
            lastframe = rec->keys.back().frame;
            lastline = n;
            if (lastframe > upto)
                return true;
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

std::string othertable(const recording& rec, const char* path)
{
    uint32_t crc;
    long size;
    if (!rec.hascrc || !crc32file(path, &crc, &size) || crc == rec.crc)
        return "";
    char text[160];
    std::snprintf(text, sizeof text, "recorded on another table (CRC-32 %08x, %s has %08x): it may not play the same",
                  (unsigned)rec.crc, path, (unsigned)crc);
    return text;
}
