// The keyboard buffer: 15 codes, like the PC's; a full buffer drops new codes.
#pragma once

constexpr int kKeyQueueSize = 15;

// Queues one code 0-255; returns false when the queue was full.
bool key_push(int code);
// Queues a key without a character code: 0 then its scan code, both or
// neither.
bool key_push_scan(int scancode);
// Queues 27 even into a full queue (its newest code gives way), so that a
// closed window or a signal always reaches the game's own exit.
void key_push_quit();
bool key_waiting();
// The oldest code, or 0 when none waits.
int key_pop();
void key_clear();
// Codes key_pop has handed out since the program began: a pass whose key
// check took a code shows as one more.
long key_taken();

// The keyboard's way in: drivers queue what the player types through
// these. While a recording plays the keyboard is held, and what it types is
// dropped, but for Escape, which still ends the game.
bool key_type(int code);
bool key_type_scan(int scancode);
void key_hold_keyboard(bool held);
