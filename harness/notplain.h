// The things a path can name that are no plain file, for the tests of the
// one rule every reader follows: each is refused at once, as a file that
// cannot be read (a pipe with no writer would hold an open that waited).
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace notplain {

struct kind {
    const char* name;
    bool (*make)(const std::string& path);
    int err;  // errno of the refusal; ENOENT reads as no file at all
};

const kind kKinds[] = {
    {"named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, EINVAL},
    {"link to a named pipe",
     [](const std::string& p) {
         return mkfifo((p + ".pipe").c_str(), 0644) == 0 && symlink((p + ".pipe").c_str(), p.c_str()) == 0;
     },
     EINVAL},
    {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }, EISDIR},
    {"device", [](const std::string& p) { return symlink("/dev/zero", p.c_str()) == 0; }, EINVAL},
    {"dangling link", [](const std::string& p) { return symlink((p + ".nowhere").c_str(), p.c_str()) == 0; }, ENOENT},
};

}  // namespace notplain
