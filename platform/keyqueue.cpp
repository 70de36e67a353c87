/*
 * Keeps key codes in a ring: a push writes at head + count, wrapped, and key_pop reads at head.
 * key_type and key_type_scan obey held, while the key_push functions ignore it.
 */
#include "platform/keyqueue.h"

namespace {
unsigned char queue[kKeyQueueSize];
int head = 0;  // oldest code
int count = 0;
long taken = 0;
bool held = false;  // a recording plays: the keyboard only quits
}  // namespace

bool key_push(int code)
{
    if (count == kKeyQueueSize)
        return false;
    queue[(head + count) % kKeyQueueSize] = (unsigned char)code;
    count++;
    return true;
}

bool key_push_scan(int scancode)
{
    // With 14 codes queued one slot is free, and a lone 0 would make the reader take the next key
    // for a scan code.
    if (count > kKeyQueueSize - 2)
        return false;
    key_push(0);
    key_push(scancode);
    return true;
}

void key_push_quit()
{
    // Lowering count gives up the slot written last; head stays, so older codes keep their order.
    if (count == kKeyQueueSize)
        count--;
    key_push(27);
}

bool key_waiting() { return count > 0; }

int key_pop()
{
    if (count == 0)
        return 0;
    int code = queue[head];
    head = (head + 1) % kKeyQueueSize;
    count--;
    taken++;
    return code;
}

// taken is left alone, so it stays a running total.
void key_clear() { head = count = 0; }

long key_taken() { return taken; }

bool key_type(int code)
{
    if (!held)
        return key_push(code);
    if (code == 27)
        key_push_quit();
    return false;
}

bool key_type_scan(int scancode) { return !held && key_push_scan(scancode); }

void key_hold_keyboard(bool hold) { held = hold; }
