// EncodeLine on any line: decoding its output by the reader's rules must give
// the line back exactly, within the 2 x length bytes the caller provides, and
// the bytes must be the ones the encoding rules prescribe.
#include "fuzz/harness.h"

#include "data/pcx.h"

namespace {

// The encoding rules written out plainly: runs of up to 63, a run of 63
// written the moment it completes, lone bytes below 192 by themselves.
fuzz::bytes expected(const uint8_t* line, size_t length)
{
    fuzz::bytes out;
    size_t i = 0;
    while (i < length) {
        size_t run = 1;
        while (i + run < length && line[i + run] == line[i] && run < 63)
            run++;
        if (run == 1 && line[i] < 192) {
            out.push_back(line[i]);
        } else {
            out.push_back((unsigned char)(192 + run));
            out.push_back(line[i]);
        }
        i += run;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const int length = (int)size;
    // Blocks of exactly the sizes the contract names, so an overrun shows.
    unsigned char* line = (unsigned char*)malloc(size);
    unsigned char* dest = (unsigned char*)malloc(2 * size);
    memcpy(line, data, size);
    const int n = EncodeLine(dest, line, length);
    if (n < 1 || n > 2 * length)
        abort();
    fuzz::bytes decoded;
    for (int i = 0; i < n; i++) {
        if (dest[i] < 192) {
            decoded.push_back(dest[i]);
            continue;
        }
        if (dest[i] == 192 || i + 1 == n)
            abort();  // an empty run, or a marker without its value
        decoded.insert(decoded.end(), (size_t)(dest[i] - 192), dest[i + 1]);
        i++;
    }
    if (decoded.size() != size || memcmp(decoded.data(), data, size) != 0) {
        fprintf(stderr, "the encoded line does not decode to itself\n");
        abort();
    }
    fuzz::bytes want = expected(data, size);
    if (want.size() != (size_t)n || memcmp(want.data(), dest, (size_t)n) != 0) {
        fprintf(stderr, "EncodeLine wrote %d bytes where the rules give %zu\n", n, want.size());
        abort();
    }
    free(line);
    free(dest);
    return 0;
}
