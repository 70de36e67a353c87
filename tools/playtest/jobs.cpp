// Workers: each plays every jobs-th launch and sends, down a pipe, one
// record a launch as it finishes and then what it saw. The parent reads all
// pipes at once and draws the progress bar as records come in.
#include "tools/playtest/jobs.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "tools/playtest/script.h"

namespace {

// Forks one process per job to play the plan's launches and merges what they send back. work
// writes raw launchresult structs, an end record and the tally arrays; parent and child can share
// these layouts because both run the same program. playall gathers the bytes per worker, and
// takerecords files each result under its launch number, so the order of arrival does not matter.
// The pipes are read first; the processes are waited for and their tallies added afterwards.
bool writeall(int fd, const void* data, size_t size)
{
    const char* p = (const char*)data;
    while (size) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A pipe may accept only part of what is offered, so the rest goes in the next turn.
        p += n, size -= (size_t)n;
    }
    return true;
}

[[noreturn]] void work(int fd, int job, const playtestplan& plan, const tableview& table)
{
    tally seen(table.bumpers.size());
    bool ok = true;
    // With 7 launches and 3 jobs, job 0 plays 0, 3 and 6, job 1 plays 1 and 4, and job 2 plays 2
    // and 5.
    for (long i = job; ok && i < plan.launches; i += plan.jobs) {
        const launchresult r = playlaunch((int32_t)i, launchscript(plan.seed, i), plan.frames, table, seen);
        ok = writeall(fd, &r, sizeof r);
    }
    // The negative launch number marks the end of the records. Without it the parent would read
    // the tally bytes that follow as more launches.
    const launchresult done{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ok = ok && writeall(fd, &done, sizeof done) && writeall(fd, seen.heat.data(), seen.heat.size() * 4) &&
         writeall(fd, seen.tunnels.data(), seen.tunnels.size() * 4) &&
         writeall(fd, seen.hits.data(), seen.hits.size() * 4);
    // _exit leaves out the exit handlers and stream flushing inherited from the parent. The status
    // tells the parent whether everything was written.
    _exit(ok ? 0 : 1);
}

struct worker {
    pid_t pid = -1;
    int fd = -1;
    std::string got;    // what came and is not yet taken: records, then the tallies
    bool done = false;  // its last launch record came
};

// Takes the launch records that have come in whole.
void takerecords(worker& w, std::vector<launchresult>& launches, long* finished)
{
    size_t taken = 0;
    // A read can end in the middle of a record. With records of 40 bytes, 100 bytes yield two and
    // the last 20 wait for the next read. After the end record nothing more is taken, so the
    // tallies stay in got.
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
    // Filled apart from into, which stays unchanged when bytes are lacking. Both sides size hits
    // by the table's bumper count, so the lengths agree.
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
    // Multiplied before dividing, or the fraction would round down to 0: 250 of 1000 gives 40 *
    // 250 / 1000 = 10 marks. A total of 0 shows a full bar.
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
    // Each child gets a copy of any text still buffered, which could then be written twice.
    std::fflush(nullptr);
    for (int j = 0; j < plan.jobs; j++) {
        int fds[2];
        if (pipe(fds) != 0) {
            *why = std::string("cannot make a pipe: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // A sibling's copy of a read end would keep that pipe open after the parent is gone,
            // and the earlier worker's writes would not fail.
            for (int k = 0; k < j; k++)
                close(workers[(size_t)k].fd);
            work(fds[1], j, plan, table);
        }
        // While the parent held this write end, read would never report the end of the pipe.
        // Closing it before the next fork also keeps it out of later workers.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            *why = std::string("cannot start a job: ") + std::strerror(errno);
            break;
        }
        workers[(size_t)j].pid = pid, workers[(size_t)j].fd = fds[0];
    }
    long finished = 0;
    auto drawn = std::chrono::steady_clock::now() - std::chrono::seconds(1);  // the bar at once
    for (;;) {
        std::vector<pollfd> fds;
        // Runs parallel to fds: of[i] is the worker whose pipe is fds[i].
        std::vector<worker*> of;
        for (worker& w : workers)
            if (w.fd >= 0)
                fds.push_back(pollfd{w.fd, POLLIN, 0}), of.push_back(&w);
        if (fds.empty())
            break;
        if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR)
            break;
        for (size_t i = 0; i < fds.size(); i++) {
            // Any event leads to a read, a hang-up too, since that is how the end of the pipe is
            // noticed. After a timeout or an interrupted poll revents is still 0.
            if (!fds[i].revents)
                continue;
            worker& w = *of[i];
            char buf[65536];
            const ssize_t n = read(w.fd, buf, sizeof buf);
            if (n > 0) {
                w.got.append(buf, (size_t)n);
                takerecords(w, out->launches, &finished);
            } else if (n == 0 || errno != EINTR) {
                close(w.fd);
                w.fd = -1;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (plan.progress && now - drawn > std::chrono::milliseconds(100)) {
            drawbar(finished, plan.launches);
            drawn = now;
        }
    }
    if (plan.progress)
        std::fprintf(stderr, "\r%*s\r", 70, "");
    bool ok = why->empty();
    for (worker& w : workers) {
        // A job that never started keeps pid -1, which waitpid would take to mean any child.
        if (w.pid < 0)
            continue;
        int status = 0;
        waitpid(w.pid, &status, 0);
        // After the first failure the other workers are still waited for, but the first reason is
        // kept and no more tallies are added.
        if (ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !taketally(w, out->seen))) {
            *why = WIFSIGNALED(status) ? std::string("a job ended by signal ") + strsignal(WTERMSIG(status))
                                       : std::string("a job did not finish its launches");
            ok = false;
        }
    }
    return ok && finished == plan.launches;
}
