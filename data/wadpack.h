// Writing a data archive: the 4-byte header, one directory entry per member in
// the order given, then the members' bytes in the same order.
#pragma once
#include <string>
#include <vector>

struct wad_member {
    std::string name;  // stored in upper case; 1 to 15 characters
    std::vector<unsigned char> bytes;
};

// Writes the archive out atomically (see atomicfile.h). Returns 1 on success;
// on failure 0, out left as it was, and a one-line reason in *why (if not
// null): a name that is empty or longer than 15 characters, a duplicate name
// (compared in upper case), no members, or a failed write.
int wad_pack(const char* out, const std::vector<wad_member>& members, std::string* why);
