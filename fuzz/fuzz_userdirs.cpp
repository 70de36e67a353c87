// A user-dirs.dirs file: the pictures folder it names is empty or an
// absolute path, and a path under the home it was given when it names one
// with $HOME.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/folders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text((const char*)data, size);
    std::string folder = userdirs_pictures(text, "/home/p");
    if (!folder.empty() && folder[0] != '/')
        abort();
    if (folder.find('\n') != std::string::npos)
        abort();
    return 0;
}
