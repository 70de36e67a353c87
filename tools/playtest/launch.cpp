// A launch, played through the frame loop's own passes, unseen: nothing is
// drawn, since drawing changes nothing the motion reads.
#include "tools/playtest/launch.h"

#include <cmath>
#include <cstdlib>

#include "game/kelto.h"
#include "game/truncate.h"
#include "platform/keyqueue.h"

namespace {

constexpr int kHalf = kBallSize / 2;

struct place {
    int x, y;
};

place ballplace() { return place{truncated_int(ballx), truncated_int((double)bally + cameray)}; }

bool onboard(int x, int y) { return x >= 0 && x < kBoardWidth && y >= 0 && y < kBoardHeight; }

// The ball's centre from one pass to the next: each pixel it passes is seen
// once; the first solid one is where it crossed a wall, if the centre ends
// on a free pixel.
void follow(long pass, place from, place to, tally& seen, launchresult& r)
{
    const int ax = from.x + kHalf, ay = from.y + kHalf, bx = to.x + kHalf, by = to.y + kHalf;
    const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
    int solidx = -1, solidy = -1;
    for (int t = steps ? 1 : 0; t <= steps; t++) {
        const int x = steps ? ax + (int)std::lround((double)(bx - ax) * t / steps) : ax;
        const int y = steps ? ay + (int)std::lround((double)(by - ay) * t / steps) : ay;
        if (!onboard(x, y))
            continue;
        seen.heat[(size_t)(y * kBoardWidth + x)]++;
        if (objectdrop[y * kBoardWidth + x] && solidx < 0 && t < steps)
            solidx = x, solidy = y;
    }
    if (solidx < 0 || !onboard(bx, by) || objectdrop[by * kBoardWidth + bx])
        return;
    const int tx = solidx - kHalf, ty = solidy - kHalf;
    if (onboard(tx, ty))
        seen.tunnels[(size_t)(ty * kBoardWidth + tx)]++;
    if (!r.tunnels++)
        r.tunnelx = tx, r.tunnely = ty, r.tunnelpass = (int32_t)pass;
}

// The bumper nearest the ball's centre, within reach of its probes.
int bumperhit(place at, const tableview& table)
{
    int best = -1, bestd = 1 << 30;
    for (int y = at.y - 2; y <= at.y + kBallSize + 1; y++)
        for (int x = at.x - 2; x <= at.x + kBallSize + 1; x++) {
            if (!onboard(x, y) || table.bumperof[(size_t)(y * kBoardWidth + x)] < 0)
                continue;
            const int d = (x - at.x - kHalf) * (x - at.x - kHalf) + (y - at.y - kHalf) * (y - at.y - kHalf);
            if (d < bestd)
                bestd = d, best = table.bumperof[(size_t)(y * kBoardWidth + x)];
        }
    return best;
}

// The launch being played, as its observers see it: the game's state is
// global, and so is the one launch it plays at a time.
struct launchwatch {
    const tableview* table;
    tally* seen;
    launchresult r;
    keyfeed keys;
    long launched, last;  // the pass of the first key, and the last pass to play
    place was, anchor, now;
    int still, inlanefor;
};
launchwatch w;

// The ball has moved and the key check is next.
void moved(long pass)
{
    w.now = ballplace();
    follow(pass, w.was, w.now, *w.seen, w.r);
    if (bumpercolor > 100) {
        const int b = bumperhit(w.now, *w.table);
        if (b >= 0)
            w.seen->hits[(size_t)b]++;
    }
    w.was = w.now;
}

void typekeys(long pass) { w.keys.type(pass); }

bool inwindow(place at)
{
    return std::abs(at.x - w.table->homex) <= kLaneColumns && std::abs(at.y - w.table->homey) <= kLaneRows;
}

// After the key: on while the ball is away from the lane, or not yet at
// rest there.
bool playon(long pass)
{
    const place now = w.now;
    w.r.played = (int32_t)pass;
    if (std::abs(now.x - w.anchor.x) > 1 || std::abs(now.y - w.anchor.y) > 1)
        w.anchor = now, w.still = 0;
    w.still++;
    // Back in the lane: there and all but still (a ball may creep along the
    // lane's floor a while before it stops), once the first key has been
    // typed: before it the ball has not left.
    const bool inlane = pass > w.launched && inwindow(now) && std::fabs(ballmomx) < kCreep;
    w.inlanefor = inlane ? w.inlanefor + 1 : 0;
    if (w.inlanefor == kStillPasses) {
        w.r.end = kReturned;
        w.r.passes = (int32_t)(pass - kStillPasses + 1);
        w.r.x = now.x, w.r.y = now.y;
        return false;
    }
    return pass < w.last;
}

const passobservers kWatch = [] {
    passobservers watch;
    watch.keys = {moved, typekeys};
    watch.playon = playon;
    return watch;
}();

}  // namespace

void tally::add(const tally& other)
{
    for (size_t i = 0; i < heat.size(); i++)
        heat[i] += other.heat[i], tunnels[i] += other.tunnels[i];
    for (size_t i = 0; i < hits.size() && i < other.hits.size(); i++)
        hits[i] += other.hits[i];
}

launchresult playlaunch(int32_t launch, const std::vector<keyline>& keys, long frames, const tableview& table,
                        tally& seen)
{
    resetstate();
    key_clear();
    w.table = &table;
    w.seen = &seen;
    w.keys.start(keys);
    w.last = (keys.empty() ? 0 : keys.back().frame) + frames;
    w.launched = keys.empty() ? 0 : keys.front().frame;
    w.r = launchresult{launch, kMoving, (int32_t)w.last, 0, 0, 0, 0, 0, 0, 0};
    w.was = w.anchor = w.now = ballplace();
    w.still = w.inlanefor = 0;
    playunseen(kWatch);
    if (w.r.end == kReturned)
        return w.r;
    // Still rattling or creeping in the lane's window: it came back, and
    // is reported where it was at the end.
    if (inwindow(w.was)) {
        w.r.end = kSettling;
        w.r.x = w.was.x, w.r.y = w.was.y;
        return w.r;
    }
    w.r.end = w.still >= kStillPasses ? kStuck : kMoving;
    w.r.x = w.still >= kStillPasses ? w.anchor.x : w.was.x;
    w.r.y = w.still >= kStillPasses ? w.anchor.y : w.was.y;
    return w.r;
}

tableview viewtable()
{
    tableview t;
    t.bumpers = findregions([](int i) { return objectdrop[i] == 2; }, &t.bumperof);
    // Where the ball settles with no key is the lane it is launched from.
    tally scratch(t.bumpers.size());
    const launchresult alone = playlaunch(-1, {}, 600, t, scratch);
    if (alone.end == kReturned) {
        t.homex = alone.x, t.homey = alone.y;
    } else {
        tableview away = t;
        away.homex = away.homey = -1000;  // nowhere: rest anywhere is found as stuck
        const launchresult rest = playlaunch(-1, {}, 600, away, scratch);
        if (rest.end == kStuck)
            t.homex = rest.x, t.homey = rest.y;
    }
    return t;
}
