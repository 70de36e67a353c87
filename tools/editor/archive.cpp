// The archive calls: every member of a table, and a table of members
// packed as keltodat packs files.
#include <emscripten.h>

#include <cstdint>
#include <cstring>

#include "base/readfile.h"
#include "data/waddir.h"
#include "data/wadpack.h"
#include "data/wadread.h"
#include "tools/editor/engine.h"

std::vector<unsigned char> edbytes;
std::string edtext;

namespace {

std::string why;
std::vector<wad_member> packing;

// A stored name up to its zero byte or all 16 bytes.
std::string storedname(const member_tag& tag)
{
    return std::string(tag.filename, strnlen(tag.filename, sizeof tag.filename));
}

}  // namespace

int edfail(const std::string& reason)
{
    why = reason;
    return 0;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* ed_error() { return why.c_str(); }
EMSCRIPTEN_KEEPALIVE unsigned char* ed_bytes() { return edbytes.data(); }
EMSCRIPTEN_KEEPALIVE int ed_bytes_size() { return (int)edbytes.size(); }

// One line a member of the archive at path: name, start and end offsets,
// tab-separated, each running as far as the game reads it.
EMSCRIPTEN_KEEPALIVE const char* ed_unpack(const char* path)
{
    std::vector<unsigned char> file;
    std::vector<member_tag> entries;
    std::string reason;
    if (read_whole(path, (size_t)INT32_MAX, &file) != whole_ok)
        return edfail("cannot be read"), nullptr;
    if (!wad_directory(file, &entries, &reason))
        return edfail(reason), nullptr;
    edtext.clear();
    for (const member_tag& tag : entries) {
        const std::string name = storedname(tag);
        long start, end;
        if (!wextent(path, name.c_str(), &start, &end) || start > end || (size_t)end > file.size())
            return edfail(name + " starts past the end"), nullptr;
        edtext += name + "\t" + std::to_string(start) + "\t" + std::to_string(end) + "\n";
    }
    return edtext.c_str();
}

// Adds a member to the archive being packed, in order.
EMSCRIPTEN_KEEPALIVE void ed_pack_add(const char* name, const unsigned char* data, int size)
{
    packing.push_back(wad_member{name, std::vector<unsigned char>(data, data + size)});
}

// Writes the members added since the last pack to path; they are gone
// either way.
EMSCRIPTEN_KEEPALIVE int ed_pack(const char* path)
{
    std::string reason;
    const int ok = wad_pack(path, packing, &reason);
    packing.clear();
    return ok ? 1 : edfail(reason);
}

}  // extern "C"
