// Replacing a file so that a failed write never destroys the one it replaces:
// the bytes go to a temporary file in the target's folder, which is renamed
// over the target only once every write, the flush and the close succeeded.
// (The data are not forced to the disk first: a crash of the whole system
// right after a save may still lose the new file's contents.)
#pragma once
#include <cstdio>
#include <string>

// Creates a new temporary file beside target and opens it for binary writing;
// its name goes to *temp. Returns null (and creates nothing) on failure, or
// when target exists and may not be written. A replaced file keeps its
// permissions.
FILE* atomic_open(const char* target, std::string* temp);

// Ends the write begun by atomic_open. When ok is true and the flush and the
// close succeed, the temporary file replaces target and 1 is returned; in any
// other case the temporary file is removed, target is left as it was, and the
// result is 0.
int atomic_close(FILE* fp, const std::string& temp, const char* target, bool ok);
