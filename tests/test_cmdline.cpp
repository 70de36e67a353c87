// Command lines read through a table of rows, and the two texts printed
// from it.
#include <gtest/gtest.h>

#include "cmdline/cmdline.h"
#include "harness/fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string got;  // what the rows were given, "name=value;" each

// A row without a value is handed null, written as "-", while an empty value leaves nothing after
// the sign: "flag=-;" against "file=;".
void note(const char* name, const char* value) { got += std::string(name) + "=" + (value ? value : "-") + ";"; }

// Names that start with dashes are options and bare names are positionals, filled in the order of
// their rows. A null second field marks an option that takes no value. The dot, the dashes and the
// backslash in the texts are there for the manual test, which checks how they are escaped.
const clicommand kCommand = {
    "demo",
    1,
    "shows a command line",
    "Reads its arguments.\n\n.A paragraph that starts with a dot, and -dashes-.",
    {
        {"--flag", nullptr, "a flag", [](const char* v) { note("flag", v); }},
        {"--file", "FILE", "a value", [](const char* v) { note("file", v); }},
        {"--even", "N", "refuses odd numbers",
         [](const char* v) {
             // The refusal ends the program, so the note below is not reached for an odd number.
             // atoi gives 0 for text that is no number, which passes as even.
             if (std::atoi(v) % 2)
                 clifail(std::string("--even wants an even number: ") + v);
             note("even", v);
         }},
        {"FIRST", nullptr, "first positional", [](const char* v) { note("first", v); }},
        {"SECOND", nullptr, "second positional", [](const char* v) { note("second", v); }},
    },
    {{"FILES", "", {{"~/demo", "a back\\slash"}}}},
};

// Takes the arguments by value because argv needs writable characters. The pointers go into the
// strings of args, which must therefore stay unchanged until readcmdline returns.
std::string read(std::vector<std::string> args)
{
    std::vector<char*> argv = {const_cast<char*>("demo")};
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // The record is shared by the whole file, so what an earlier call noted would otherwise stand
    // in front.
    got.clear();
    readcmdline(kCommand, (int)argv.size(), argv.data());
    return got;
}

struct Accepted {
    const char* name;
    std::vector<std::string> args;
    const char* applied;
};

// Only the first equals sign splits an option from its value, so "--file=x=y" gives "x=y". An
// option that needs a value takes the next argument whatever it looks like, even "--flag".
const Accepted kAccepted[] = {
    {"Nothing", {}, ""},
    {"Flag", {"--flag"}, "flag=-;"},
    {"ValueApart", {"--file", "a b"}, "file=a b;"},
    {"ValueJoined", {"--file=x=y"}, "file=x=y;"},
    {"EmptyValue", {"--file="}, "file=;"},
    {"ValueThatLooksLikeAnOption", {"--file", "--flag"}, "file=--flag;"},
    {"PositionalsInOrder", {"one", "--flag", "two"}, "first=one;flag=-;second=two;"},
    {"DashIsPositional", {"-"}, "first=-;"},
    {"AfterDoubleDashAllPositional", {"--", "--flag", "-x"}, "first=--flag;second=-x;"},
    {"CheckedValue", {"--even", "4"}, "even=4;"},
};

class Accepts : public testing::TestWithParam<Accepted> {};

TEST_P(Accepts, AppliesEachRowInOrder) { EXPECT_EQ(read(GetParam().args), GetParam().applied); }

INSTANTIATE_TEST_SUITE_P(Cmdline, Accepts, testing::ValuesIn(kAccepted),
                         [](const testing::TestParamInfo<Accepted>& i) { return i.param.name; });

// The text in why goes into a regular expression as it stands, so a new row with a dot, a bracket
// or another special character must escape it.
struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* why;
};

const Refused kRefused[] = {
    {"UnknownOption", {"--nope"}, "demo: unknown option --nope\n"},
    {"ShortUnknown", {"-x"}, "demo: unknown option -x\n"},
    {"MissingValue", {"--file"}, "demo: --file needs FILE\n"},
    {"FlagGivenAValue", {"--flag=1"}, "demo: --flag takes no value\n"},
    {"HelpGivenAValue", {"--help=1"}, "demo: --help takes no value\n"},
    {"OnePositionalTooMany", {"a", "b", "c"}, "demo: unexpected argument c\n"},
    {"RefusedByItsRow", {"--even", "3"}, "demo: --even wants an even number: 3\n"},
};

class Refuses : public testing::TestWithParam<Refused> {};

TEST_P(Refuses, WithTheReasonAndTheUsageLine)
{
    // The brackets and dots of the usage line are escaped to be matched as themselves.
    std::string expected =
        std::string(GetParam().why) +
        "usage: demo \\[OPTION\\]\\.\\.\\. \\[FIRST\\] \\[SECOND\\]\nTry 'demo --help' for more\\.\n";
    // A refusal exits the process, so read runs in a child, whose standard error is matched. The
    // anchors at both ends leave no room for any other output there.
    EXPECT_EXIT(read(GetParam().args), testing::ExitedWithCode(2), "^" + expected + "$");
}

INSTANTIATE_TEST_SUITE_P(Cmdline, Refuses, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<Refused>& i) { return i.param.name; });

std::string printed(void (*print)(const clicommand&, FILE*))
{
    char* buf = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buf, &size);
    print(kCommand, out);
    // The stream sets buf and size only when it is flushed or closed, so the close must come
    // before they are read. The buffer then belongs to the caller, hence the free.
    std::fclose(out);
    std::string text(buf, size);
    free(buf);
    return text;
}

TEST(Cmdline, HelpListsEveryRowWithItsValueAndWrapsBeforeColumn80)
{
    std::string help = printed(printhelp);
    // --help and --manual are not among the rows of kCommand: the printer adds them itself.
    for (const char* row : {"  --flag ", "  --file FILE ", "  FIRST ", "  --help ", "  --manual ", "Files:\n  ~/demo "})
        EXPECT_NE(help.find(row), std::string::npos) << row;
    // Measures each line without its newline, so 79 characters pass and 80 fail.
    for (size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LT(end - start, 80u) << help.substr(start, end - start);
}

TEST(Cmdline, ManualEscapesWhatRoffWouldReadAsItsOwn)
{
    std::string man = printed(printmanual);
    // A dash must come out as \-, a backslash as \e, and a dot at the start of a line with \&
    // before it, since roff would take that line for a request.
    for (const char* part :
         {".TH DEMO 1 ", ".SH NAME\ndemo \\- shows a command line\n",
          "\n.PP\n\\&.A paragraph that starts with a dot, and \\-dashes\\-.\n",
          ".TP\n.BI \\-\\-file \" FILE\"\na value\n", ".TP\n.I FIRST\n", ".SH FILES\n.TP\n.B ~/demo\na back\\eslash\n"})
        EXPECT_NE(man.find(part), std::string::npos) << part << "\nin:\n" << man;
}

// Every program says which version it is, from the one place that knows.
TEST(Cmdline, EveryProgramAnswersVersion)
{
    for (const char* program : {"game/kelto", "tools/keltodat", "tools/kelto-replay", "tools/kelto-playtest"}) {
        SCOPED_TRACE(program);
        // Keeps what follows the slash: "tools/keltodat" must answer as "keltodat".
        const std::string name = std::string(program).substr(std::string(program).find('/') + 1);
        const fixture::outcome o = fixture::runtool(std::string(KELTO_BINARY_DIR "/") + program, {"--version"});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, name + " " + KELTO_VERSION + "\n");
        EXPECT_EQ(o.err, "");
    }
}

// --watch needs the table it watches, and plays no recording: a recording
// is of one table, not of the changes of one.
TEST(Cmdline, WatchRefusesWhatItCannotDo)
{
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--watch"}, "--watch wants the TABLE to watch"},
        {{"--watch", "t.dat", "--record", "r.txt"}, "--watch plays no recording"},
        {{"--playdemo", "r.txt", "--watch", "t.dat"}, "--watch plays no recording"},
    };
    for (const auto& c : cases) {
        // The first case has a single argument, so the second is looked at only when there is one.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const fixture::outcome o = fixture::runtool(KELTO_BINARY_DIR "/game/kelto", c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

}  // namespace
