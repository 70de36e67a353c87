// The manual page of a command, in roff with the man macros, from the same
// table that --help prints.
#include "cmdline/cmdline.h"

#include <cctype>
#include <string>

namespace {

// Text as roff sees it: a backslash and a minus are escaped, a line that
// would start with a control character is guarded.
std::string roff(const char* text)
{
    std::string out;
    for (const char* p = text; *p; p++) {
        if (*p == '\\')
            out += "\\e";
        else if (*p == '-')
            out += "\\-";
        else
            out += *p;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// Paragraphs: each on one line of its own, since roff fills them anyway.
void paragraphs(FILE* out, const char* text)
{
    std::string para;
    for (const char* p = text;; p++) {
        bool end = !*p || (p[0] == '\n' && p[1] == '\n');
        if (!end) {
            para += *p == '\n' ? ' ' : *p;
            continue;
        }
        size_t first = para.find_first_not_of(' ');
        if (first != std::string::npos)
            std::fprintf(out, "%s\n", roff(para.c_str() + first).c_str());
        para.clear();
        if (!*p)
            break;
        p++;
        if (p[1])
            std::fputs(".PP\n", out);
    }
}

std::string upper(const char* s)
{
    std::string u = s;
    for (char& ch : u)
        ch = (char)std::toupper((unsigned char)ch);
    return u;
}

}  // namespace

void printmanual(const clicommand& cmd, FILE* out)
{
    std::fprintf(out, ".TH %s %d \"\" \"Kelto\" \"%s\"\n", roff(upper(cmd.name).c_str()).c_str(), cmd.section,
                 cmd.section == 6 ? "Games" : "User Commands");
    // Option names and paths read badly broken over two lines.
    std::fputs(".nh\n", out);
    std::fprintf(out, ".SH NAME\n%s \\- %s\n", roff(cmd.name).c_str(), roff(cmd.summary).c_str());
    std::fputs(".SH SYNOPSIS\n", out);
    bool first = true;
    for (const std::string& form : clisynopsis(cmd)) {
        std::fprintf(out, "%s.B %s\n%s\n", first ? "" : ".br\n", roff(cmd.name).c_str(), roff(form.c_str()).c_str());
        first = false;
    }
    std::fputs(".SH DESCRIPTION\n", out);
    paragraphs(out, cmd.description);
    std::fputs(".SH OPTIONS\n", out);
    for (const cliopt& o : cliargs(cmd)) {
        if (o.name[0] != '-')
            std::fprintf(out, ".TP\n.I %s\n", roff(o.name).c_str());
        else if (o.value)
            std::fprintf(out, ".TP\n.BI %s \" %s\"\n", roff(o.name).c_str(), roff(o.value).c_str());
        else
            std::fprintf(out, ".TP\n.B %s\n", roff(o.name).c_str());
        paragraphs(out, o.help);
    }
    for (const clisection& s : cmd.sections) {
        std::fprintf(out, ".SH %s\n", roff(upper(s.title).c_str()).c_str());
        paragraphs(out, s.text);
        for (const clientry& e : s.entries) {
            std::fprintf(out, ".TP\n.B %s\n", roff(e.term).c_str());
            paragraphs(out, e.text);
        }
    }
}
