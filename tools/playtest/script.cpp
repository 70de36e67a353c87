// Seeded key scripts. The generator is our own (splitmix64) so that a seed
// gives the same launches on every machine and library.
#include "tools/playtest/script.h"

#include <algorithm>

#include "game/keys.h"

namespace {

struct dice {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    long below(long n) { return (long)(next() % (uint64_t)n); }
    bool chance(int percent) { return below(100) < percent; }
};

}  // namespace

std::vector<keyline> launchscript(uint64_t seed, long launch)
{
    dice d{seed * 0x2545f4914f6cdd1dULL ^ (uint64_t)launch};
    d.next();
    std::vector<keyline> keys;
    auto type = [&](long frame, int code) { keys.push_back(keyline{frame, code}); };
    // The launch: most players tap once, some several times, a few hold it.
    const long first = 2 + d.below(60);
    const long kind = d.below(100);
    const long spaces = kind < 45 ? 1 : kind < 75 ? 2 + d.below(2) : kind < 90 ? 4 + d.below(3) : 2 + d.below(4);
    const long gap = kind < 90 ? 1 : 2;
    for (long i = 0, at = first; i < spaces; i++, at += gap + (kind < 90 ? 0 : d.below(3)))
        type(at, kKeyLaunch);
    if (d.chance(25))
        for (long i = 0, n = 1 + d.below(2); i < n; i++)
            type(first + 30 + d.below(600), kKeyLaunch);
    for (long i = 0, n = d.below(4); i < n; i++) {
        const long which = d.below(10);
        type(first + 20 + d.below(900), which < 4 ? kKeyNudgeLeft : which < 8 ? kKeyNudgeRight : kKeyNudgeUp);
    }
    if (d.chance(20))
        for (long i = 0, n = 1 + d.below(3); i < n; i++) {
            // The direction is drawn before the pass, in its own statement:
            // the order of a call's arguments is the compiler's choice.
            const int code = d.chance(50) ? kKeyCameraDown : kKeyCameraUp;
            type(first + d.below(600), code);
        }
    std::stable_sort(keys.begin(), keys.end(), [](const keyline& a, const keyline& b) { return a.frame < b.frame; });
    return keys;
}
