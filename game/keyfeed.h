// Keys typed by pass: each code goes into the keyboard buffer just before
// the key check of its pass, as if typed while the pass was drawn; a full
// buffer drops it, as the keyboard's does. The demo, the replay and the
// playtest all type their keys through one.
#pragma once
#include <cstddef>
#include <vector>

struct keyline {
    long frame;  // the pass, counting from 1
    int code;    // 0-255
};

struct keyfeed {
    std::vector<keyline> keys;  // in frame order
    size_t next = 0;            // the first key not yet typed

    // Starts over with lines, put in frame order (codes of one frame as given).
    void start(std::vector<keyline> lines);
    // Types every key whose frame is pass or earlier and not yet typed.
    void type(long pass);
    bool done() const { return next == keys.size(); }
};
