// Work spread over workers that each send the parent a stream of bytes: a
// forked process each where the system has fork, so that every worker has
// its own copy of the program's globals; elsewhere (Windows) the workers
// run one after another in the program itself, each after the one before
// has sent its last byte. Whatever the workers compute must not depend on
// which of the two ran them.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Sends bytes to the parent; false when they could not go.
typedef std::function<bool(const void* data, size_t size)> worker_send;

struct worker_calls {
    // The work of worker job, sending as it goes; false when it failed.
    std::function<bool(int job, const worker_send& send)> work;
    // Bytes that came from worker job, in the order sent.
    std::function<void(int job, const char* data, size_t size)> take;
    // Called at least every 200 ms while workers run (a progress bar).
    std::function<void()> idle;
};

// Runs count workers. False with why when one could not be started or did
// not end well; every worker that started has ended by then.
bool run_workers(int count, const worker_calls& calls, std::string* why);
