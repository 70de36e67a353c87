// Opening and reading the files the program reads, by one rule: only a plain
// file is read. Anything else (a folder, a named pipe, a device, a socket) is
// refused at once, as a file that cannot be read: the open never waits for a
// pipe's writer, and a device never feeds a reader without end.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Opens path for binary reading, or returns null with errno set: ENOENT for
// no file (a dangling link too), EISDIR for a folder, EINVAL for anything
// else that is not a plain file.
FILE* open_plain(const char* path);

// Why a file could not be read, for a message, from the errno of the
// failure: the system's words, but "a folder, not a file" and "not a plain
// file (...)" for what open_plain refuses.
const char* read_failure(int err);

// Reading a whole file into memory, for the files read at once (settings,
// the desktop's folder names, a tool's input).
enum whole_read {
    whole_ok,
    whole_missing,   // no file of that name
    whole_notplain,  // a folder, a pipe or a device: errno is EISDIR or EINVAL
    whole_toolarge,  // more than the limit
    whole_failed,    // it could not be opened or read: errno says why
};

// Reads the plain file at path into *out (replacing what it held). A file of
// more than limit bytes is whole_toolarge. *out holds what was read before a
// failure.
whole_read read_whole(const char* path, size_t limit, std::string* out);
whole_read read_whole(const char* path, size_t limit, std::vector<unsigned char>* out);
