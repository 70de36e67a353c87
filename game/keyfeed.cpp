/*
 * Sorts a list of keys once, then pushes those that are due as the pass number grows, with next
 * marking the place reached.
 */
#include "game/keyfeed.h"

#include "platform/keyqueue.h"

#include <algorithm>

void keyfeed::start(std::vector<keyline> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const keyline& a, const keyline& b) { return a.frame < b.frame; });
    keys = std::move(lines);
    next = 0;
}

void keyfeed::type(long pass)
{
    for (; next < keys.size() && keys[next].frame <= pass; next++)
        key_push(keys[next].code);
}
