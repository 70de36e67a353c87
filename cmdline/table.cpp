// What a command's table shows in its help and its manual page alike: the
// rows it takes and the forms of its command line.
#include "cmdline/cmdline.h"

bool clipositional(const cliopt& o) { return o.name[0] != '-'; }

std::vector<cliopt> cliargs(const clicommand& cmd)
{
    std::vector<cliopt> all = cmd.options;
    all.push_back(cliopt{"--help", nullptr, "print this help and exit", nullptr});
    all.push_back(cliopt{"--manual", nullptr, "print the manual page, for man -l -, and exit", nullptr});
    all.push_back(cliopt{"--version", nullptr, "print the version and exit", nullptr});
    return all;
}

std::vector<std::string> clisynopsis(const clicommand& cmd)
{
    if (!cmd.synopsis.empty())
        return std::vector<std::string>(cmd.synopsis.begin(), cmd.synopsis.end());
    std::string form = "[OPTION]...";
    for (const cliopt& o : cmd.options)
        if (clipositional(o))
            form += std::string(" [") + o.name + "]";
    return {form};
}
