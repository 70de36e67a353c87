// One pass of the frame loop: the order of the game's rules, in one place
// for the game, the replay, the demo and the playtest.
//
//     start observers   nothing of the pass done yet
//     drawboard         the motion, then the board, the ball and a bumper
//                       flash into the hidden page
//     x_page_flip       the picture of the pass on screen
//     keys observers    just before the key check
//     the key check     one waiting code read into c and applied
//     end observers     after its key
//     playon            false ends the game after this pass
#pragma once
#include <vector>

typedef void (*passobserver)(long pass);

// Each list is called in its order; any may be empty.
struct passobservers {
    std::vector<passobserver> start;
    std::vector<passobserver> keys;
    std::vector<passobserver> end;
    bool (*playon)(long pass) = nullptr;  // null plays on to Escape
};

// Plays passes from 1, from the state as it is, until Escape is read or
// playon ends the game; returns the last pass played.
long playpasses(const passobservers& watch);
// The same passes unseen, for a tool that only follows the ball: moveunseen
// in place of drawboard and no flip, since neither the picture nor the flip
// changes what the motion reads.
long playunseen(const passobservers& watch);
