// A program's command line as one table of rows. The same table reads argv,
// prints --help and prints the manual page, so the two texts never drift.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// One argument. A name that starts with '-' is an option ("--mute"); any
// other name is a positional argument ("TABLE"), taken in table order.
struct cliopt {
    const char* name;
    const char* value;                 // "FILE" when the option takes a value, else nullptr
    const char* help;                  // one or more sentences, wrapped on output
    void (*apply)(const char* value);  // value is nullptr for a flag
};

// A term and what it means: a file, a variable, an exit status.
struct clientry {
    const char* term;
    const char* text;
};

// A section of the manual page after the options, also printed by --help.
// Paragraphs of text are separated by a blank line.
struct clisection {
    const char* title;  // "FILES"
    const char* text;   // may be empty
    std::vector<clientry> entries;
};

struct clicommand {
    const char* name;             // "kelto"
    int section;                  // of the manual: 1 commands, 6 games
    const char* summary;          // the manual's NAME line, after the dash
    const char* description;      // paragraphs, as for clisection::text
    std::vector<cliopt> options;  // --help and --manual are added
    std::vector<clisection> sections;
    // The command's forms after its name, when they are not just
    // "[OPTION]..." and the positional rows.
    std::vector<const char*> synopsis = {};
};

// Whether a row is a positional argument ("TABLE") rather than an option.
bool clipositional(const cliopt& o);

// The command's rows with --help, --manual and --version added: what both texts list.
std::vector<cliopt> cliargs(const clicommand& cmd);

// The forms of the command after its name, for both texts.
std::vector<std::string> clisynopsis(const clicommand& cmd);

// Applies every argument in argv through its row. --help prints the help,
// --manual the manual page, and both exit with status 0; an unknown or
// incomplete argument prints why and the usage line on standard error and
// exits with status 2.
void readcmdline(const clicommand& cmd, int argc, char** argv);

// --help, --manual and --version print their text and exit with status 0;
// any other argument returns. readcmdline calls it for every option.
void cliinfo(const clicommand& cmd, const char* arg);

// For a row's apply that refuses its value: ends the reading as readcmdline
// does for an unknown argument, with why as the reason.
[[noreturn]] void clifail(const std::string& why);

void printhelp(const clicommand& cmd, FILE* out);

// The manual page in roff (man macros), for man -l or installing.
void printmanual(const clicommand& cmd, FILE* out);
