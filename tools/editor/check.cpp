// The check call: keltodat check's findings of an archive, one a line.
#include <emscripten.h>

#include <cerrno>

#include "tools/check/check.h"
#include "tools/editor/engine.h"

// The module's file system has no memory files: the check cuts its copy of
// an archive into a temporary file instead.
extern "C" int memfd_create(const char*, unsigned)
{
    errno = ENOSYS;
    return -1;
}

extern "C" {

// Each finding of the archive at path as level (error or warning), member,
// x, y (-1 for none), the rectangle it covers (left, top, width, height;
// width 0 for none) and its words, tab-separated, in keltodat's order.
EMSCRIPTEN_KEEPALIVE const char* ed_check(const char* path)
{
    edtext.clear();
    for (const finding& f : checkall(path)) {
        edtext += std::string(f.level == kError ? "error" : "warning") + "\t" + f.member;
        for (int v : {f.x, f.y, f.left, f.top, f.width, f.height})
            edtext += "\t" + std::to_string(v);
        edtext += "\t" + f.what + "\n";
    }
    return edtext.c_str();
}

}  // extern "C"
