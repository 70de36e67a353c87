// The data archive's directory as the file holds it, for the tools that
// list or unpack every member.
#pragma once
#include <string>
#include <vector>

#include "data/wad.h"

// Reads the header and every directory entry of a whole archive file. False
// with a one-line reason in *why when the file is shorter than its header or
// its directory, or the header counts fewer than no entries.
bool wad_directory(const std::vector<unsigned char>& file, std::vector<member_tag>* entries, std::string* why);
