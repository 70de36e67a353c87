// Replacing a file so that a failed write never destroys the one it replaces:
// the bytes go to a temporary file in the target's folder, which is renamed
// over the target only once every write, the flush and the close succeeded.
// (The data are not forced to the disk first: a crash of the whole system
// right after a save may still lose the new file's contents.)
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The write in progress: the temporary file's name, and a buffer for its
// stream larger than the default, so that a picture goes out in a few large
// writes.
struct atomic_temp {
    std::string name;
    std::vector<char> buffer;
};

// The file that writing path replaces: path itself, or the file a link
// there names, through every link, whether that file exists yet or not.
std::string write_target(const char* path);

// Creates a new temporary file beside the write target of path and opens it
// for binary writing, filling in *temp. Returns null (and creates nothing)
// on failure, or when the target exists and may not be written. A replaced
// file keeps its permissions; a link keeps pointing where it did.
FILE* atomic_open(const char* path, atomic_temp* temp);

// Ends the write begun by atomic_open(target). When ok is true and the flush
// and the close succeed, the temporary file replaces target's write target
// and 1 is returned; in any
// other case the temporary file is removed, target is left as it was, and the
// result is 0.
int atomic_close(FILE* fp, atomic_temp* temp, const char* target, bool ok);

// The same ending in two steps, for a file that must never replace another:
// atomic_finish flushes and closes the temporary file (removing it and
// returning false if that fails or ok is false); atomic_place then gives it
// the name target only if no file has that name yet. atomic_place returns 1,
// or 0 with errno set (EEXIST: the name is taken, and the temporary file is
// kept for another name; otherwise it is removed).
bool atomic_finish(FILE* fp, atomic_temp* temp, bool ok);
int atomic_place(atomic_temp* temp, const char* target);
// Removes a finished temporary file that will not be placed.
void atomic_discard(atomic_temp* temp);

// Why a file could not be written, in a few words for a message, from the
// errno of the failure: "no room left on the disk", "no permission to write
// there", ...
const char* write_failure(int err);
