// Workers one after another in the program itself: Windows cannot fork, and
// the work runs on the program's globals, which a thread would share.
#include "base/workers.h"

#include <cstring>

bool run_workers(int count, const worker_calls& calls, std::string* why)
{
    for (int j = 0; j < count; j++) {
        const bool ok = calls.work(j, [&](const void* data, size_t size) {
            calls.take(j, (const char*)data, size);
            calls.idle();
            return true;
        });
        if (!ok) {
            *why = "a job did not finish its launches";
            return false;
        }
    }
    return true;
}
