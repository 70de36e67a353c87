// wopen on any archive bytes, then a read of the member it opened. The first
// byte picks the request: one of the game's names, an awkward one, or a name
// taken from the input itself.
#include "fuzz/harness.h"

namespace {

const char* const kRequests[] = {
    "pboard0.pcx",
    "POBJ0.PCX",
    "dirva.pal",
    "Ball.Pbm",
    "",
    "ABCDEFGHIJKLMNO",
    "ABCDEFGHIJKLMNOP",
    "a request far longer than the sixteen bytes of the name buffer",
};
constexpr size_t kFixed = sizeof kRequests / sizeof kRequests[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t pick = data[0];
    data++, size--;
    std::string request;
    if (pick < kFixed) {
        request = kRequests[pick];
    } else {
        size_t len = std::min((pick - kFixed) % 24, size);
        request.assign((const char*)data, len);
        request = request.c_str();  // up to its first zero byte
        data += len, size -= len;
    }
    // A block of exactly the request's size, so a read past its zero shows.
    char* name = (char*)malloc(request.size() + 1);
    memcpy(name, request.c_str(), request.size() + 1);

    FILE* fp = wopen(fuzz::input_file(data, size), name);
    if (fp) {
        unsigned char member[256];
        size_t got = fread(member, 1, sizeof member, fp);
        if (got > sizeof member)
            abort();
        fclose(fp);
    }
    if (strcmp(name, request.c_str()) != 0) {
        fprintf(stderr, "wopen changed its request \"%s\" to \"%s\"\n", request.c_str(), name);
        abort();
    }
    free(name);
    return 0;
}
