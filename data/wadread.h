// Reading a whole member of the data archive. The directory records no
// sizes: a member runs from its offset to the next member's offset above it,
// or to the end of the archive.
#pragma once
#include <cstddef>
#include <vector>

enum wread_result { wread_ok, wread_missing, wread_toolarge, wread_failed };

// Reads member filename (matched as wopen matches it) of archive wadname
// into *out. wread_missing: no such archive or member; wread_toolarge: the
// member holds more than max bytes (nothing is read); wread_failed: a read
// error. Prints nothing.
wread_result wread(const char* wadname, const char* filename, size_t max, std::vector<unsigned char>* out);

// Where member filename of archive wadname lies: from *start up to *end, the
// nearest offset above its own or the archive's end (below *start for a
// member that begins past the end). False, with nothing set, when there is no
// such archive or member or its directory cannot be read. Prints nothing.
bool wextent(const char* wadname, const char* filename, long* start, long* end);
