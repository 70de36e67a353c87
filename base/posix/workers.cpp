// Workers as forked processes, each sending down a pipe of its own; the
// parent reads all pipes at once.
#include "base/workers.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// A pipe may take fewer bytes than asked, so p and size move on by what went and the rest is tried
// again. An interrupted write is repeated; any other failure gives false.
bool writeall(int fd, const void* data, size_t size)
{
    const char* p = (const char*)data;
    while (size) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n, size -= (size_t)n;
    }
    return true;
}

// A pid of -1 marks a worker that never started, an fd of -1 one with no pipe left to read.
struct child {
    pid_t pid = -1;
    int fd = -1;
};

// Starts the workers; on a failure the ones started so far still run.
void start(int count, const worker_calls& calls, std::vector<child>& children, std::string* why)
{
    // Flushed before the forks, since each child gets a copy of whatever the stdio buffers still
    // hold and could print it again.
    std::fflush(nullptr);
    for (int j = 0; j < count; j++) {
        int fds[2];
        if (pipe(fds) != 0) {
            *why = std::string("cannot make a pipe: ") + std::strerror(errno);
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (int k = 0; k < j; k++)
                close(children[(size_t)k].fd);
            const int fd = fds[1];
            // _exit leaves the parent's exit handlers and stream buffers alone; the status carries
            // work's answer to run_workers.
            _exit(calls.work(j, [fd](const void* data, size_t size) { return writeall(fd, data, size); }) ? 0 : 1);
        }
        // While the parent held this write end, read would never give 0 and gather would not
        // finish.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            *why = std::string("cannot start a job: ") + std::strerror(errno);
            return;
        }
        children[(size_t)j].pid = pid, children[(size_t)j].fd = fds[0];
    }
}

// Reads every pipe until each has ended.
void gather(const worker_calls& calls, std::vector<child>& children)
{
    for (;;) {
        std::vector<pollfd> fds;
        // Ended pipes are left out of fds, so of leads from a place in it back to the worker's
        // number.
        std::vector<int> of;
        for (size_t j = 0; j < children.size(); j++)
            if (children[j].fd >= 0)
                fds.push_back(pollfd{children[j].fd, POLLIN, 0}), of.push_back((int)j);
        if (fds.empty())
            break;
        // The 200 ms limit lets idle run even while all workers are silent.
        if (poll(fds.data(), fds.size(), 200) < 0 && errno != EINTR)
            break;
        for (size_t i = 0; i < fds.size(); i++) {
            // Any event counts, not just POLLIN: a hang-up with no data must reach read, whose 0
            // closes the pipe.
            if (!fds[i].revents)
                continue;
            child& c = children[(size_t)of[i]];
            char buf[65536];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n > 0) {
                calls.take(of[i], buf, (size_t)n);
            } else if (n == 0 || errno != EINTR) {
                close(c.fd);
                c.fd = -1;
            }
        }
        calls.idle();
    }
}

}  // namespace

bool run_workers(int count, const worker_calls& calls, std::string* why)
{
    std::vector<child> children((size_t)count);
    start(count, calls, children, why);
    // Read first, wait after: a worker blocked on a full pipe would never exit.
    gather(calls, children);
    // The caller must pass why empty, as any text in it counts as a failure.
    bool ok = why->empty();
    for (child& c : children) {
        if (c.pid < 0)
            continue;
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            *why = WIFSIGNALED(status) ? std::string("a job ended by signal ") + strsignal(WTERMSIG(status))
                                       : std::string("a job did not finish its launches");
            ok = false;
        }
    }
    return ok;
}
