// Workers (base/workers.h): each plays every jobs-th launch and sends one
// record a launch as it finishes and then what it saw. The parent takes the
// records as they come in and draws the progress bar.
#include "tools/playtest/jobs.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/workers.h"
#include "tools/playtest/script.h"

namespace {

bool work(const worker_send& send, int job, const playtestplan& plan, const tableview& table)
{
    tally seen(table.bumpers.size());
    bool ok = true;
    for (long i = job; ok && i < plan.launches; i += plan.jobs) {
        const launchresult r = playlaunch((int32_t)i, launchscript(plan.seed, i), plan.frames, table, seen);
        ok = send(&r, sizeof r);
    }
    const launchresult done{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return ok && send(&done, sizeof done) && send(seen.heat.data(), seen.heat.size() * 4) &&
           send(seen.tunnels.data(), seen.tunnels.size() * 4) && send(seen.hits.data(), seen.hits.size() * 4);
}

struct worker {
    std::string got;    // what came and is not yet taken: records, then the tallies
    bool done = false;  // its last launch record came
};

// Takes the launch records that have come in whole.
void takerecords(worker& w, std::vector<launchresult>& launches, long* finished)
{
    size_t taken = 0;
    while (!w.done && w.got.size() >= taken + sizeof(launchresult)) {
        launchresult r;
        std::memcpy(&r, w.got.data() + taken, sizeof r);
        taken += sizeof r;
        if (r.launch < 0) {
            w.done = true;
        } else if ((size_t)r.launch < launches.size()) {
            launches[(size_t)r.launch] = r;
            ++*finished;
        }
    }
    w.got.erase(0, taken);
}

// The tallies after the records; false when they did not come whole.
bool taketally(const worker& w, tally& into)
{
    tally t(into.hits.size());
    const size_t need = (t.heat.size() + t.tunnels.size() + t.hits.size()) * 4;
    if (!w.done || w.got.size() != need)
        return false;
    const char* p = w.got.data();
    std::memcpy(t.heat.data(), p, t.heat.size() * 4);
    p += t.heat.size() * 4;
    std::memcpy(t.tunnels.data(), p, t.tunnels.size() * 4);
    p += t.tunnels.size() * 4;
    if (!t.hits.empty())  // a table with no bumper has no hits to copy
        std::memcpy(t.hits.data(), p, t.hits.size() * 4);
    into.add(t);
    return true;
}

void drawbar(long finished, long total)
{
    const int width = 40;
    const int filled = total ? (int)(width * finished / total) : width;
    std::fprintf(stderr, "\r[%.*s%*s] %ld/%ld launches", filled, "########################################",
                 width - filled, "", finished, total);
    std::fflush(stderr);
}

}  // namespace

bool playall(const playtestplan& plan, const tableview& table, playtestresults* out, std::string* why)
{
    out->launches.assign((size_t)plan.launches, launchresult{});
    out->seen = tally(table.bumpers.size());
    std::vector<worker> workers((size_t)plan.jobs);
    long finished = 0;
    auto drawn = std::chrono::steady_clock::now() - std::chrono::seconds(1);  // the bar at once
    worker_calls calls;
    calls.work = [&](int job, const worker_send& send) { return work(send, job, plan, table); };
    calls.take = [&](int job, const char* data, size_t size) {
        worker& w = workers[(size_t)job];
        w.got.append(data, size);
        takerecords(w, out->launches, &finished);
    };
    calls.idle = [&]() {
        const auto now = std::chrono::steady_clock::now();
        if (plan.progress && now - drawn > std::chrono::milliseconds(100)) {
            drawbar(finished, plan.launches);
            drawn = now;
        }
    };
    bool ok = run_workers(plan.jobs, calls, why);
    if (plan.progress)
        std::fprintf(stderr, "\r%*s\r", 70, "");
    for (const worker& w : workers)
        if (ok && !taketally(w, out->seen)) {
            *why = "a job did not finish its launches";
            ok = false;
        }
    return ok && finished == plan.launches;
}
