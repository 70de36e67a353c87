// The frame loop's pass.
#include "game/pass.h"

#include "game/kelto.h"
#include "game/keys.h"
#include "platform/modex.h"

namespace {

// One pass, shown or not; false when playon ends the game there. The two
// are made apart so that a tool playing unseen links no drawing.
template <bool shown>
bool playpass(long pass, const passobservers& watch)
{
    for (passobserver f : watch.start)
        f(pass);
    if constexpr (shown) {
        drawboard();
        x_page_flip(0, kPageMargin);
    } else {
        moveunseen();
    }
    for (passobserver f : watch.keys)
        f(pass);
    if (kbhit()) {
        c = (unsigned char)getch();
        applykey(c);
    }
    for (passobserver f : watch.end)
        f(pass);
    return !watch.playon || watch.playon(pass);
}

template <bool shown>
long passes(const passobservers& watch)
{
    long pass = 1;
    while (playpass<shown>(pass, watch) && c != kKeyQuit)
        pass++;
    return pass;
}

}  // namespace

long playpasses(const passobservers& watch) { return passes<true>(watch); }
long playunseen(const passobservers& watch) { return passes<false>(watch); }
