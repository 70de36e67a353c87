// The table editor's unpack on any archive bytes: the directory read, then
// each entry's extent as the game finds it, which must lie inside the file
// for the editor to slice it out.
#include "fuzz/harness.h"

#include "data/waddir.h"
#include "data/wadread.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept from one input to the next: a table-sized copy made anew would
    // be mapped and cleared by the sanitizer's allocator every time.
    static std::vector<unsigned char> file;
    file.assign(data, data + size);
    std::vector<member_tag> entries;
    std::string why;
    if (!wad_directory(file, &entries, &why)) {
        if (why.empty())
            abort();  // a refusal says why
        return 0;
    }
    if (4 + entries.size() * sizeof(member_tag) > size)
        abort();
    const char* path = fuzz::input_file(data, size);
    for (const member_tag& tag : entries) {
        const std::string name(tag.filename, strnlen(tag.filename, sizeof tag.filename));
        long start, end;
        if (wextent(path, name.c_str(), &start, &end) && start <= end && (size_t)end > size)
            abort();  // an extent the editor would take runs past the file
    }
    return 0;
}
