// Reading a whole file into memory, for the small files the program reads
// at once (settings, the desktop's folder names, a tool's input).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

enum whole_read {
    whole_ok,
    whole_missing,   // no file of that name
    whole_notplain,  // a folder or a device, when only a plain file will do
    whole_toolarge,  // more than the limit
    whole_failed,    // it could not be opened or read: errno says why
};

// Reads the file at path into *out (replacing what it held). A file of more
// than limit bytes is whole_toolarge; with plain_only, anything but a plain
// file is whole_notplain. *out holds what was read before a failure.
whole_read read_whole(const char* path, size_t limit, std::string* out, bool plain_only = false);
whole_read read_whole(const char* path, size_t limit, std::vector<unsigned char>* out, bool plain_only = false);
