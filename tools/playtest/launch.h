// One launch of a playtest: the game's own motion, pass after pass, with a
// key script typed into the game's keyboard buffer, watched for where the
// ball goes, rests, tunnels and what it hits.
#pragma once
#include <cstdint>
#include <vector>

#include "game/keyfeed.h"
#include "tools/kit/board.h"

// A ball in the lane's window at the last pass but not yet still there for
// kStillPasses is settling: back, though not yet at rest.
enum launchend : int32_t { kReturned, kStuck, kMoving, kSettling };

// How one launch ended. Places are the ball's top-left corner in board
// pixels (board row = window row + cameray).
struct launchresult {
    int32_t launch;
    int32_t end;               // a launchend
    int32_t passes;            // returned: the pass its rest in the lane began; else all it played
    int32_t played;            // the passes it played
    int32_t x, y;              // where it rested, or where it was after the last pass
    int32_t tunnels;           // passes in which it crossed a wall or bumper pixel
    int32_t tunnelx, tunnely;  // the first such crossing
    int32_t tunnelpass;        // and the pass it happened in
};

// What the launches saw, summed: passes over each board pixel, tunnels at
// each place, hits of each bumper.
struct tally {
    std::vector<uint32_t> heat, tunnels;
    std::vector<uint32_t> hits;
    explicit tally(size_t bumpers = 0) : heat(kBoardPixels), tunnels(kBoardPixels), hits(bumpers) {}
    void add(const tally& other);
};

// The table as the launches need it, from the game's loaded state.
struct tableview {
    std::vector<int> bumperof;  // per board pixel: the bumper's index, or -1
    std::vector<region> bumpers;
    int homex = kStartX, homey = kStartY;  // where the ball rests with no key
};
// Call once the game has loaded the table (objectdrop filled).
tableview viewtable();

constexpr int kStillPasses = 60;  // a ball this long within a pixel is at rest
// The ball is back when it stays this close to where it rests with no key,
// moving sideways by less than kCreep a pass, for kStillPasses; this close
// at the last pass, it is settling.
constexpr int kLaneColumns = 12, kLaneRows = 4;
constexpr float kCreep = 0.05f;

// Plays one launch from the game's start values: up to frames passes after
// the last key, ending early once the ball has rested in the lane for
// kStillPasses. A late nudge puts the ball in play again; the table then has
// as long to bring it back as after the launch.
launchresult playlaunch(int32_t launch, const std::vector<keyline>& keys, long frames, const tableview& table,
                        tally& seen);
