/*
 * Copies the directory out of an archive held in memory, testing the buffer's size before each
 * copy. Names and offsets are handed over exactly as stored.
 */
#include "data/waddir.h"

#include <cstring>

bool wad_directory(const std::vector<unsigned char>& file, std::vector<member_tag>* entries, std::string* why)
{
    WAD header;
    if (file.size() < sizeof header) {
        *why = "shorter than an archive header";
        return false;
    }
    memcpy(&header, file.data(), sizeof header);
    if (header.files < 0) {
        *why = "negative directory count " + std::to_string(header.files);
        return false;
    }
    // Three entries need 4 + 3 x 20 = 64 bytes; a file of exactly that size passes.
    size_t need = sizeof header + (size_t)header.files * sizeof(member_tag);
    if (file.size() < need) {
        *why = "directory of " + std::to_string(header.files) + " entries cut short";
        return false;
    }
    entries->resize((size_t)header.files);
    if (header.files > 0)
        memcpy(entries->data(), file.data() + sizeof header, need - sizeof header);
    return true;
}
