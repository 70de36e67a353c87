/*
 * Turns name = value text into the game's variables and back, driven by one table of rows. When
 * text is read, split cuts a line, find_row picks its row, parse_value checks the value and store
 * writes the variable; a line that fails leaves its variable alone and counts as a warning. When
 * text is rewritten, format gives a variable's value as text, and a row whose text differs from
 * its entry in loaded gets a new line. settings_remember refills loaded, so it has to run after
 * defaults, a read or a save, or later comparisons start from stale text.
 */
#include "config/settings.h"

#include "config/bindings.h"
#include "config/settingsrows.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

// These starting values agree with the def column of rows, which settings_defaults parses and
// stores over them. A new default has to go in both places, or the value would depend on whether
// that call has run.
int setting_scale = 3;
int setting_renderer = 0;
int setting_volume = 8;
bool setting_mute = false;
// setting_renderer indexes this array, so the order of the words is the meaning of the number, and
// the renderer row's lo to hi must stay within it.
const char* const renderer_words[] = {"auto", "gpu", "software"};
bool setting_fullscreen = false;
bool setting_pause_on_focus_loss = true;

namespace {

enum row_type { t_int, t_bool, t_choice, t_bind };

// type decides what var is cast to, so the two must agree: int for t_int and t_choice, bool for
// t_bool, an array of kMaxBindings + 1 ints for t_bind. Nothing checks this when compiling, as var
// is a void pointer.
struct row {
    const char* name;
    row_type type;
    void* var;        // int (a number or a choice), bool, or the inputs of one action
    const char* def;  // the default, as a value in the file
    int lo, hi;       // the range of a whole number, or of a choice's words
    const char* help;
    const char* const* words = nullptr;  // a choice's, lo to hi
};

// The order here is also the order of the help text and of lines added to a file.
const row rows[] = {
    {"scale", t_int, &setting_scale, "3", 1, 8, "the window, this many times 320x240"},
    {"fullscreen", t_bool, &setting_fullscreen, "no", 0, 0, "start in full screen"},
    {"pause_on_focus_loss", t_bool, &setting_pause_on_focus_loss, "yes", 0, 0,
     "pause when the window loses the keyboard"},
    {"volume", t_int, &setting_volume, "8", 0, 8, "the sound's volume, in steps from silent to full"},
    {"mute", t_bool, &setting_mute, "no", 0, 0, "the sound off"},
    {"renderer", t_choice, &setting_renderer, "auto", 0, 2,
     "how the window is drawn: auto, gpu or software (KELTO_RENDERER, when set, comes first)", renderer_words},
    {"bind_launch", t_bind, bindings[bind_launch], "", 0, 0, "further keys or buttons for space (launch)"},
    {"bind_nudge_up", t_bind, bindings[bind_nudge_up], "", 0, 0, "... for s (nudge up)"},
    {"bind_nudge_left", t_bind, bindings[bind_nudge_left], "", 0, 0, "... for a (nudge left)"},
    {"bind_nudge_right", t_bind, bindings[bind_nudge_right], "", 0, 0, "... for d (nudge right)"},
    {"bind_view_up", t_bind, bindings[bind_view_up], "", 0, 0, "... for - (view up the board)"},
    {"bind_view_down", t_bind, bindings[bind_view_down], "", 0, 0, "... for + (view down the board)"},
    {"bind_pause", t_bind, bindings[bind_pause], "", 0, 0, "... for P (pause)"},
};
constexpr int kRows = (int)std::size(rows);

// A value of any row.
struct value {
    // The row's type says which member counts: number for t_int and t_choice, yes for t_bool,
    // inputs for t_bind.
    int number;
    bool yes;
    int inputs[kMaxBindings + 1];
};

// The value of each row as the file left it, so that a save writes only
// what the game changed.
std::string loaded[kRows];
// Past this many warnings a file is no settings file gone slightly wrong,
// and the rest are counted, not printed.
constexpr int kMostWarnings = 5;

// Text from the file as it may go into a warning.
std::string printable(const std::string& s)
{
    std::string out;
    for (char ch : s)
        out += (ch >= 32 && ch < 127) ? ch : '?';
    return out;
}

// A name or value: printable and short.
std::string shown(const std::string& s) { return s.size() > 40 ? printable(s.substr(0, 40)) + "..." : printable(s); }

// Fills the member of *v that fits the row's type, or returns false with the reason in *why and *v
// untouched. Empty text fails for every type but t_bind, where it means no bindings.
bool parse_value(const row& r, const std::string& text, value* v, std::string* why)
{
    switch (r.type) {
    case t_int: {
        // Digits with an optional sign, and few enough of them for an int.
        size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
        // A single sign is skipped, so "+5" passes, while "--5" and "+" fail on the sign left
        // among the digits. At most nine characters means at most 999999999, which atoi can hold
        // in an int.
        bool number = text.size() > digits && text.size() <= 9 &&
                      text.find_first_not_of("0123456789", digits) == std::string::npos;
        if (!number) {
            *why = "'" + shown(text) + "' is not a whole number";
            return false;
        }
        int n = std::atoi(text.c_str());
        if (n < r.lo || n > r.hi) {
            *why = shown(text) + " is out of range (" + std::to_string(r.lo) + "-" + std::to_string(r.hi) + ")";
            return false;
        }
        v->number = n;
        return true;
    }
    case t_bool: {
        static const char* const words[][2] = {{"yes", "no"}, {"on", "off"}, {"true", "false"}, {"1", "0"}};
        // "OFF" matches the second pair at k = 1 and so gives false. Comparing lengths too keeps a
        // text with a NUL inside from matching on its first part.
        for (const auto& w : words)
            for (int k = 0; k < 2; k++)
                if (text.size() == std::strlen(w[k]) && strcasecmp(text.c_str(), w[k]) == 0) {
                    v->yes = k == 0;
                    return true;
                }
        *why = "'" + shown(text) + "' is not yes or no";
        return false;
    }
    case t_choice: {
        std::string all;
        for (int i = r.lo; i <= r.hi; i++) {
            if (strcasecmp(text.c_str(), r.words[i]) == 0 && text.size() == std::strlen(r.words[i])) {
                v->number = i;
                return true;
            }
            // Builds the list for the message as the words fail to match: "auto, gpu or software".
            all += std::string(i == r.lo ? "" : i == r.hi ? " or " : ", ") + r.words[i];
        }
        *why = "'" + shown(text) + "' is not " + all;
        return false;
    }
    case t_bind: return bind_parse(text, v->inputs, why);
    }
    return false;
}

value current(const row& r)
{
    value v = {};
    if (r.type == t_int || r.type == t_choice)
        v.number = *(int*)r.var;
    else if (r.type == t_bool)
        v.yes = *(bool*)r.var;
    else
        std::memcpy(v.inputs, r.var, sizeof v.inputs);
    return v;
}

void store(const row& r, const value& v)
{
    if (r.type == t_int || r.type == t_choice)
        *(int*)r.var = v.number;
    else if (r.type == t_bool)
        *(bool*)r.var = v.yes;
    else
        std::memcpy(r.var, v.inputs, sizeof v.inputs);
}

// One spelling per value, whatever the file used: "on" and "TRUE" both come back as "yes", so a
// different spelling never counts as a change.
std::string format(const row& r)
{
    value v = current(r);
    if (r.type == t_int)
        return std::to_string(v.number);
    if (r.type == t_bool)
        return v.yes ? "yes" : "no";
    if (r.type == t_choice)
        return r.words[v.number];
    return bind_format(v.inputs);
}

// The result of parse_value is not looked at, so def must be valid for its own row; a bad one
// would store zero, false or no bindings.
void set_default(const row& r)
{
    value v = {};
    std::string why;
    parse_value(r, r.def, &v, &why);
    store(r, v);
}

const row* find_row(const std::string& name)
{
    for (const row& r : rows)
        if (name == r.name)
            return &r;
    return nullptr;
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// One line, cut into name and value; the comment is the rest from '#'.
enum line_kind { blank, setting, unreadable };
// The comment is cut off before '=' is sought, so a '=' after '#' does not make a setting. *name
// and *text are filled only when there is a '='.
line_kind split(std::string line, std::string* name, std::string* text, std::string* comment)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    size_t hash = line.find('#');
    *comment = hash == std::string::npos ? "" : line.substr(hash);
    std::string body = trim(line.substr(0, hash));
    if (body.empty())
        return blank;
    // The first '=' divides the line, so "bind_launch = =" has the value "=".
    size_t eq = body.find('=');
    if (eq == std::string::npos)
        return unreadable;
    *name = trim(body.substr(0, eq));
    *text = trim(body.substr(eq + 1));
    return name->empty() ? unreadable : setting;
}

// A newline ends a line rather than starting another: "a\nb\n" gives two lines, not three. A '\r'
// stays on its line for split to drop and settings_rewrite to put back.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            nl = text.size();
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

}  // namespace

void settings_defaults()
{
    for (const row& r : rows)
        set_default(r);
    settings_remember();
}

// Stores over the values in force without resetting them, so settings_load calls settings_defaults
// first. Of several good lines for one name, the last wins.
void settings_read(const std::string& text, const char* file, FILE* warn)
{
    std::vector<std::string> lines = lines_of(text);
    int warned = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string name, raw, comment, why;
        line_kind kind = split(lines[i], &name, &raw, &comment);
        if (kind == blank)
            continue;
        const row* r = kind == setting ? find_row(name) : nullptr;
        value v = {};
        if (kind == unreadable)
            why = "cannot read this line: a setting is name = value";
        else if (!r)
            why = "unknown setting '" + shown(name) + "'";
        else if (parse_value(*r, raw, &v, &why)) {
            store(*r, v);
            continue;
        } else {
            // The value stays what it was: the default, unless an earlier
            // line set it (then that line keeps the last word on a rewrite).
            std::string now = format(*r);
            why = std::string(r->name) + ": " + printable(why) + "; using " + (now.empty() ? "none" : now);
        }
        if (++warned <= kMostWarnings)
            std::fprintf(warn, "%s:%zu: %s\n", file, i + 1, why.c_str());
    }
    if (warned > kMostWarnings)
        std::fprintf(warn, "%s: %d more lines with warnings, not shown\n", file, warned - kMostWarnings);
    settings_remember();
}

std::string settings_rewrite(const std::string& old)
{
    std::vector<std::string> lines = lines_of(old);
    std::string added;
    for (int i = 0; i < kRows; i++) {
        const row& r = rows[i];
        std::string now = format(r);
        if (now == loaded[i])
            continue;
        // The line that had the last word on it when the file was read.
        int last = -1;
        // Only a line whose value parses can be the one to change. With "volume = 5" and then
        // "volume = 9", the 9 is out of range and was ignored, so the first line is rewritten and
        // the second stays.
        for (size_t k = 0; k < lines.size(); k++) {
            std::string name, raw, comment, why;
            value v = {};
            if (split(lines[k], &name, &raw, &comment) == setting && name == r.name && parse_value(r, raw, &v, &why))
                last = (int)k;
        }
        std::string line = std::string(r.name) + " = " + now;
        if (last < 0) {
            added += line + "\n";
            continue;
        }
        std::string name, raw, comment;
        split(lines[last], &name, &raw, &comment);
        // split drops the '\r' from its own copy, so the line itself is asked, to keep a file with
        // CRLF endings as it was.
        bool cr = !lines[last].empty() && lines[last].back() == '\r';
        lines[last] = line + (comment.empty() ? "" : " " + comment) + (cr ? "\r" : "");
    }
    std::string text;
    if (old.empty())
        text = "# Kelto's settings; kelto --help lists them all.\n";
    for (const std::string& l : lines)
        text += l + "\n";
    // The loop ended every line with a newline. When lines are added, that newline must stay, or
    // the first of them would run into the old last line.
    if (!old.empty() && old.back() != '\n' && added.empty())
        text.pop_back();  // as the player left it: no newline at the end
    return text + added;
}

bool settings_changed()
{
    for (int i = 0; i < kRows; i++)
        if (format(rows[i]) != loaded[i])
            return true;
    return false;
}

void settings_remember()
{
    for (int i = 0; i < kRows; i++)
        loaded[i] = format(rows[i]);
}

// Judges form alone: an unknown name or a bad value still passes. Counting from 1 leaves 0 free to
// mean none.
size_t settings_unreadable_line(const std::string& text)
{
    std::vector<std::string> lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); i++) {
        std::string name, raw, comment;
        if (split(lines[i], &name, &raw, &comment) == unreadable)
            return i + 1;
    }
    return 0;
}

std::vector<setting_doc> settings_docs()
{
    std::vector<setting_doc> docs;
    for (const row& r : rows) {
        // A choice or binding gets no suffix, as its help text already says what it takes; scale
        // gets " (1-8)".
        std::string kind = r.type == t_int    ? " (" + std::to_string(r.lo) + "-" + std::to_string(r.hi) + ")"
                           : r.type == t_bool ? " (yes or no)"
                                              : "";
        docs.push_back({std::string(r.name) + " = " + r.def, r.help + kind});
    }
    return docs;
}
