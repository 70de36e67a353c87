/*
 * Builds an archive in two steps: build_directory checks the members and lays out the header and
 * directory in memory, then wad_pack writes that block and the members' bytes to a temporary file
 * that replaces out. Both walk the members in the same order, which is what makes the computed
 * offsets true.
 */
#include "data/wadpack.h"

#include <cstring>
#include <set>

#include "base/atomicfile.h"
#include "data/wad.h"

static std::string upper(const std::string& s)
{
    std::string u = s;
    for (char& ch : u)
        if (ch >= 'a' && ch <= 'z')
            ch = (char)(ch - 'a' + 'A');
    return u;
}

static int refuse(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return 0;
}

// Fills the header and directory; members follow the directory in order.
static int build_directory(const std::vector<wad_member>& members, std::vector<unsigned char>* head, std::string* why)
{
    if (members.empty())
        return refuse(why, "no members to pack");
    // The header holds the count in an int16_t, whose largest value is 32767.
    if (members.size() > 32767)
        return refuse(why, "more than 32767 members");
    WAD wad = {0, (int16_t)members.size()};
    head->resize(sizeof wad + members.size() * sizeof(member_tag));
    std::memcpy(head->data(), &wad, sizeof wad);
    std::set<std::string> seen;
    long long offset = (long long)head->size();
    for (size_t i = 0; i < members.size(); ++i) {
        std::string name = upper(members[i].name);
        if (name.empty() || name.find('\0') != std::string::npos)
            return refuse(why, "member name \"" + members[i].name + "\" is not a valid name");
        if (name.size() > 15)
            return refuse(why, "member name \"" + members[i].name + "\" is longer than 15 characters");
        // Compared after upper-casing, because wopen upper-cases its request and takes the first
        // equal entry: a second one could not be reached.
        if (!seen.insert(name).second)
            return refuse(why, "member name \"" + name + "\" is given twice");
        // Summed in 64 bits and tested before the cast, since a tag's offset has only 32 bits.
        if (offset > INT32_MAX)
            return refuse(why, "archive would pass 2 GiB");
        // Zeroed so that even a 15-character name ends in a zero byte, without which wopen's
        // lookup skips the entry.
        member_tag tag = {};
        std::memcpy(tag.filename, name.data(), name.size());
        tag.offset = (int32_t)offset;
        std::memcpy(head->data() + sizeof wad + i * sizeof tag, &tag, sizeof tag);
        // With two members, the first of 10 bytes, the head takes 4 + 2 x 20 = 44 bytes and the
        // offsets are 44 and 54.
        offset += (long long)members[i].bytes.size();
    }
    return 1;
}

int wad_pack(const char* out, const std::vector<wad_member>& members, std::string* why)
{
    std::vector<unsigned char> head;
    if (!build_directory(members, &head, why))
        return 0;
    atomic_temp temp;
    FILE* fp = atomic_open(out, &temp);
    if (!fp)
        return refuse(why, "cannot create a temporary file in its folder");
    bool ok = fwrite(head.data(), head.size(), 1, fp) == 1;
    for (size_t i = 0; ok && i < members.size(); ++i) {
        const std::vector<unsigned char>& b = members[i].bytes;
        // fwrite returns 0 for a size of 0, which would pass for a failed write.
        if (!b.empty())
            ok = fwrite(b.data(), b.size(), 1, fp) == 1;
    }
    if (!atomic_close(fp, &temp, out, ok))
        return refuse(why, "cannot write");
    return 1;
}
