// Reading argv and printing --help from a command's table.
#include "cmdline/cmdline.h"

#include "base/system.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Walks argv once, left to right, and hands each value to its row's apply as soon as the row is
// found, so arguments before a bad one have already taken effect. Bad input ends in usage, which
// exits; clifail gives an apply the same ending through a pointer that readcmdline sets first.
// Help takes its rows from the same cliargs list, laid out by entry and wrap.
std::string usageline(const clicommand& cmd)
{
    std::string lines;
    for (const std::string& form : clisynopsis(cmd))
        lines += (lines.empty() ? "usage: " : "\n       ") + std::string(cmd.name) + " " + form;
    return lines;
}

// Null until readcmdline starts, and clifail dereferences it unchecked, so clifail may only be
// called from then on, as from a row's apply.
const clicommand* reading = nullptr;  // the command readcmdline is reading

[[noreturn]] void usage(const clicommand& cmd, const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n%s\nTry '%s --help' for more.\n", cmd.name, why.c_str(), usageline(cmd).c_str(),
                 cmd.name);
    std::exit(2);
}

// Prints text from column `col` on, later lines from column `indent`, words
// wrapped before column 80; a blank line in text stays a blank line.
void wrap(FILE* out, const char* text, size_t indent, size_t col)
{
    const size_t width = 79;
    bool linestart = true;
    for (const char* p = text; *p;) {
        if (p[0] == '\n' && p[1] == '\n') {
            std::fprintf(out, "\n\n%*s", (int)indent, "");
            col = indent;
            linestart = true;
            p += 2;
            continue;
        }
        if (*p == ' ' || *p == '\n') {
            p++;
            continue;
        }
        size_t len = std::strcspn(p, " \n");
        // The 1 is the space before the word: at column 70 a word of 8 just fits (79), one of 9
        // moves down. A word wider than the whole line is printed unbroken; without the linestart
        // test it would leave an empty line above it.
        if (!linestart && col + 1 + len > width) {
            std::fprintf(out, "\n%*s", (int)indent, "");
            col = indent;
            linestart = true;
        }
        if (!linestart) {
            std::fputc(' ', out);
            col++;
        }
        std::fwrite(p, 1, len, out);
        col += len;
        linestart = false;
        p += len;
    }
    std::fputc('\n', out);
}

// A term and its text in two columns, the text on the next line when the
// term is too wide.
void entry(FILE* out, const std::string& term, const char* text)
{
    const size_t column = 24;
    std::fprintf(out, "  %s", term.c_str());
    size_t col = 2 + term.size();
    // At least two spaces must part term and text: a term of 20 characters ends at column 22 and
    // stays, one of 21 sends the text down. This also keeps column - col from going below zero, as
    // both are unsigned.
    if (col + 2 > column) {
        std::fputc('\n', out);
        col = 0;
    }
    std::fprintf(out, "%*s", (int)(column - col), "");
    wrap(out, text, column, column);
}

}  // namespace

void cliinfo(const clicommand& cmd, const char* arg)
{
    const std::string a = arg;
    if (a == "--help" || a == "-h") {
        sys_person_reads_stdout();
        printhelp(cmd, stdout);
    } else if (a == "--manual")
        printmanual(cmd, stdout);
    else if (a == "--version")
        std::printf("%s %s\n", cmd.name, KELTO_VERSION);
    else
        return;
    // Output is buffered, so a failed write, as on a full disk, may only show at the flush; it
    // becomes status 1.
    std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

void clifail(const std::string& why) { usage(*reading, why); }

void readcmdline(const clicommand& cmd, int argc, char** argv)
{
    reading = &cmd;
    std::vector<cliopt> all = cliargs(cmd);
    size_t nextpositional = 0;
    bool optionsend = false;  // after "--" every argument is positional
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const cliopt* row = nullptr;
        const char* value = nullptr;
        if (!optionsend && a == "--") {
            optionsend = true;
            continue;
        }
        // A lone "-" has size 1 and so counts as positional.
        if (!optionsend && a.size() > 1 && a[0] == '-') {
            std::string name = a.substr(0, a.find('='));
            cliinfo(cmd, argv[i]);
            for (const cliopt& o : all)
                if (!clipositional(o) && name == o.name)
                    row = &o;
            if (!row)
                usage(cmd, "unknown option " + name);
            if (name.size() < a.size()) {
                if (!row->value)
                    usage(cmd, name + " takes no value");
                // Points into argv just past the '=', so "--name=" gives an empty string, not
                // nullptr.
                value = argv[i] + name.size() + 1;
            } else if (row->value) {
                if (i + 1 == argc)
                    usage(cmd, name + " needs " + row->value);
                // The next argument is taken whatever it looks like, even "--" or another option.
                value = argv[++i];
            }
        } else {
            size_t n = 0;
            for (const cliopt& o : all)
                if (clipositional(o) && n++ == nextpositional)
                    row = &o;
            if (!row)
                usage(cmd, "unexpected argument " + a);
            nextpositional++;
            value = argv[i];
        }
        if (row->apply)
            row->apply(value);
    }
}

void printhelp(const clicommand& cmd, FILE* out)
{
    std::fprintf(out, "%s\n", usageline(cmd).c_str());
    wrap(out, cmd.description, 0, 0);
    std::fputc('\n', out);
    for (const cliopt& o : cliargs(cmd))
        entry(out, std::string(o.name) + (o.value ? std::string(" ") + o.value : ""), o.help);
    for (const clisection& s : cmd.sections) {
        std::string title = s.title;
        // Starts at 1 to keep the first capital: "FILES" becomes "Files".
        for (size_t i = 1; i < title.size(); i++)
            title[i] = (char)std::tolower((unsigned char)title[i]);
        std::fprintf(out, "\n%s:\n", title.c_str());
        if (*s.text) {
            std::fputs("  ", out);
            wrap(out, s.text, 2, 2);
        }
        for (const clientry& e : s.entries)
            entry(out, e.term, e.text);
    }
}
