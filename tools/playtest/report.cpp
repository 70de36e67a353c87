// The playtest's report: the text, the JSON and the key files.
#include "tools/playtest/report.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/atomicfile.h"
#include "game/kelto.h"
#include "tools/playtest/script.h"

namespace {

// The index is the way's number throughout summarise and writekeyfiles: 0 stuck, 1 moving, 2
// tunnel. The words also end up in key file names and in the JSON, so changing one changes both.
const char* kWays[3] = {"stuck", "moving", "tunnel"};

// A file of ours, written whole or not at all.
bool writetext(const std::string& path, const std::string& text, std::string* why)
{
    atomic_temp temp;
    FILE* fp = atomic_open(path.c_str(), &temp);
    if (!fp) {
        *why = "cannot write " + path + ": " + write_failure(errno);
        return false;
    }
    // Writing an empty text as one item of size 0 would return 0 and look like a failure, so it is
    // let through here. Otherwise the result is 1 only when every byte was taken.
    const bool ok = text.empty() || std::fwrite(text.data(), text.size(), 1, fp) == 1;
    // A failed write is closed here as well, with ok telling atomic_close whether the text is
    // complete.
    if (atomic_close(fp, &temp, path.c_str(), ok) != 1) {
        *why = "cannot write " + path + ": " + write_failure(errno);
        return false;
    }
    return true;
}

std::string jsonstring(const std::string& v)
{
    std::string s = "\"";
    for (unsigned char ch : v) {
        if (ch == '"' || ch == '\\') {
            s += '\\', s += (char)ch;
        } else if (ch < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", ch);
            s += esc;
        } else {
            s += (char)ch;
        }
    }
    return s + "\"";
}

// The end field goes out as "passes", and "keys" is an empty string until writekeyfiles has filled
// in the file.
std::string jsonplaces(const std::vector<placecount>& places)
{
    std::string s = "[";
    for (size_t i = 0; i < places.size(); i++) {
        const placecount& p = places[i];
        s += (i ? ",\n   " : "") + std::string("{\"x\": ") + std::to_string(p.x) + ", \"y\": " + std::to_string(p.y) +
             ", \"count\": " + std::to_string(p.count) + ", \"left\": " + std::to_string(p.left) +
             ", \"right\": " + std::to_string(p.right) + ", \"top\": " + std::to_string(p.top) +
             ", \"bottom\": " + std::to_string(p.bottom) + ", \"launch\": " + std::to_string(p.launch) +
             ", \"passes\": " + std::to_string(p.end) + ", \"keys\": " + jsonstring(p.file) + "}";
    }
    return s + "]";
}

// A range as text: 5 to 9 gives "5-9", 5 to 5 just "5".
std::string span(int from, int to) { return std::to_string(from) + (to > from ? "-" + std::to_string(to) : ""); }

void printplaces(FILE* out, const std::vector<placecount>& places, const char* one, const char* many)
{
    // Ten places are listed in the order they are stored, and the rest only counted: with 14
    // places, ten lines and then "and 4 more places".
    const size_t most = 10;
    for (size_t i = 0; i < places.size() && i < most; i++) {
        const placecount& p = places[i];
        std::fprintf(out, "  (%d, %d)  %ld %s, x %s, y %s", p.x, p.y, p.count, p.count == 1 ? one : many,
                     span(p.left, p.right).c_str(), span(p.top, p.bottom).c_str());
        if (!p.file.empty())
            std::fprintf(out, ", the first (number %ld) in %s", p.launch, p.file.c_str());
        std::fprintf(out, "\n");
    }
    if (places.size() > most)
        std::fprintf(out, "  and %zu more places\n", places.size() - most);
}

// A run of no launches gives 0 instead of a division by zero.
double percent(long part, long whole) { return whole ? 100.0 * (double)part / (double)whole : 0.0; }

}  // namespace

// Walks the launches once, sorting them into samples by how they ended, then gathers the samples
// into places and adds what the places, bumpers and failures need for printing and replaying. A
// launch's number serves as its index in results.launches, so the launches must be stored in
// number order with none left out. File names stay empty for writekeyfiles to set.
playtestreport summarise(const std::string& table, const playtestplan& plan, const tableview& view,
                         const playtestresults& results)
{
    playtestreport r;
    r.table = table;
    r.plan = plan;
    std::vector<long> passes;
    std::vector<sample> stuck, moving, tunnels;
    // The first launch that failed each way, in the order of kWays; -1 means none did.
    long first[3] = {-1, -1, -1};
    for (const launchresult& l : results.launches) {
        r.played += l.played;
        if (l.end == kReturned)
            passes.push_back(l.passes);
        // A settling launch counts as returned but has no time of coming to rest, so it stays out
        // of passes and of the median.
        r.settling += l.end == kSettling;
        if (l.end == kStuck)
            stuck.push_back(sample{l.x, l.y, 1, l.launch});
        if (l.end == kMoving)
            moving.push_back(sample{l.x, l.y, 1, l.launch});
        // Any end other than kStuck gives 1 here, so the condition below has to name both ends.
        const int way = l.end == kStuck ? 0 : 1;
        if ((l.end == kStuck || l.end == kMoving) && first[way] < 0)
            first[way] = l.launch;
        // Tunnelling is apart from how a launch ended: one that tunnelled and then got stuck is in
        // both lists.
        if (l.tunnels) {
            r.tunnelled++;
            // The weight is 0 because this sample only ties a launch to the spot. The crossings
            // themselves come from the per-pixel totals further down, and a 1 here would count one
            // of them twice.
            tunnels.push_back(sample{l.tunnelx, l.tunnely, 0, l.launch});  // a launch, counted below
            if (first[2] < 0)
                first[2] = l.launch;
        }
    }
    r.returned = (long)passes.size() + r.settling;
    if (!passes.empty()) {
        std::sort(passes.begin(), passes.end());
        // The lower middle one, so the median is a count some launch really had: of 4 values index
        // 1, of 5 index 2.
        r.median = passes[(passes.size() - 1) / 2];
    }
    // The index is split back into a pixel's column and row. These totals do not say which launch
    // crossed, hence the -1 as launch.
    for (int i = 0; i < kBoardPixels; i++)
        if (results.seen.tunnels[(size_t)i])
            tunnels.push_back(sample{i % kBoardWidth, i / kBoardWidth, (long)results.seen.tunnels[(size_t)i], -1});
    r.stuck = gatherplaces(stuck, true);
    r.moving = gatherplaces(moving, false);
    r.tunnels = gatherplaces(tunnels, false);
    // Going through pointers changes the report's own places and lets the tunnels be told apart by
    // address.
    for (std::vector<placecount>* places : {&r.stuck, &r.moving, &r.tunnels})
        for (placecount& p : *places)
            if (p.launch >= 0) {
                const launchresult& l = results.launches[(size_t)p.launch];
                // A tunnel is watched until 30 passes after the crossing, so one at pass 200 ends
                // at 230; the others run to the launch's last pass.
                p.end = places == &r.tunnels ? l.tunnelpass + 30L : (long)l.passes;
            }
    for (size_t b = 0; b < view.bumpers.size(); b++) {
        // Named by its pixel nearest the middle of its extent: on the
        // bumper even when it is a bent or slanted one.
        const region& g = view.bumpers[b];
        const int mx = (g.left + g.right) / 2, my = (g.top + g.bottom) / 2;
        // The region's own x and y stand unless a pixel of this bumper is found below.
        bumperhits h{g.x, g.y, g.pixels, (long)results.seen.hits[b]};
        long best = -1;
        for (int y = g.top; y <= g.bottom; y++)
            for (int x = g.left; x <= g.right; x++) {
                // The squared distance is enough for comparing. With the strict test a tie keeps
                // the pixel found first, the upper one, or the left one in the same row.
                const long d = (long)(x - mx) * (x - mx) + (long)(y - my) * (y - my);
                if (view.bumperof[(size_t)(y * kBoardWidth + x)] == (int)b && (best < 0 || d < best))
                    best = d, h.x = x, h.y = y;
            }
        r.bumpers.push_back(h);
    }
    for (int w = 0; w < 3; w++) {
        if (first[w] < 0)
            continue;
        const launchresult& l = results.launches[(size_t)first[w]];
        // The keys are drawn again from the seed and the launch's number, which gives the same
        // script that was played. The end follows the same rule as for the places above.
        failure f{kWays[w],
                  first[w],
                  w == 2 ? l.tunnelx : l.x,
                  w == 2 ? l.tunnely : l.y,
                  w == 2 ? l.tunnelpass + 30L : (long)l.passes,
                  launchscript(plan.seed, first[w]),
                  ""};
        r.failures.push_back(f);
    }
    return r;
}

// The percentages are of the launches planned. Key files are named only if writekeyfiles has run
// on the report before.
void printreport(FILE* out, const playtestreport& r)
{
    const long n = r.plan.launches;
    std::fprintf(out, "%s: %ld launches, seed %llu, each up to %ld passes after its last key\n", r.table.c_str(), n,
                 (unsigned long long)r.plan.seed, r.plan.frames);
    std::fprintf(out, "passes played in all: %lld\n", r.played);
    std::fprintf(out, "back in the lane: %ld (%.1f%%)", r.returned, percent(r.returned, n));
    // Returned includes the settling launches, so it is greater only when at least one came to
    // rest and there is a median to tell.
    if (r.returned > r.settling)
        std::fprintf(out, ", at rest after %ld passes (median)", r.median);
    std::fprintf(out, "\n  settling in the lane at the last pass: %ld\n", r.settling);
    // The report has no totals for these two ways, so they are added up from the places, including
    // those printplaces does not list.
    long stuck = 0, moving = 0;
    for (const placecount& p : r.stuck)
        stuck += p.count;
    for (const placecount& p : r.moving)
        moving += p.count;
    std::fprintf(out, "at rest outside the lane: %ld (%.1f%%)\n", stuck, percent(stuck, n));
    printplaces(out, r.stuck, "launch", "launches");
    std::fprintf(out, "still moving at the end: %ld (%.1f%%)\n", moving, percent(moving, n));
    printplaces(out, r.moving, "launch", "launches");
    // Crossings and launches are counted apart: one launch that crosses three times reads "3 times
    // in 1 launch".
    long crossings = 0;
    for (const placecount& p : r.tunnels)
        crossings += p.count;
    std::fprintf(out, "through a wall or bumper between two passes: %ld %s in %ld %s\n", crossings,
                 crossings == 1 ? "time" : "times", r.tunnelled, r.tunnelled == 1 ? "launch" : "launches");
    printplaces(out, r.tunnels, "time", "times");
    std::fprintf(out, "bumper hits:\n");
    for (const bumperhits& b : r.bumpers)
        std::fprintf(out, "  bumper at (%d, %d), %d pixels: %ld\n", b.x, b.y, b.pixels, b.hits);
    for (const failure& f : r.failures) {
        std::fprintf(out, "first launch %s: number %ld, at (%d, %d)", f.way.c_str(), f.launch, f.x, f.y);
        if (!f.file.empty())
            std::fprintf(out, ", keys in %s", f.file.c_str());
        std::fprintf(out, "\n");
    }
}

namespace {

// A launch's keys as a file kelto-replay plays back, ending where the
// launch ended; its path, or empty with why when it cannot be written.
std::string writekeys(const std::string& dir, const std::string& name, const playtestreport& r, long launch,
                      const std::string& what, long end, std::string* why)
{
    // Without a directory the name is used alone, relative to the current one; a slash before it
    // would point at the root.
    const std::string path = (dir.empty() ? std::string() : dir + "/") + name;
    std::string text = "# kelto-playtest " + r.table + ": launch " + std::to_string(launch) + " of seed " +
                       std::to_string(r.plan.seed) + ", " + what + "\n# plays back with: kelto-replay --table " +
                       r.table + " --keys " + path + "\n";
    const std::vector<keyline> keys = launchscript(r.plan.seed, launch);
    for (const keyline& k : keys)
        text += std::to_string(k.frame) + " " + std::to_string(k.code) + "\n";
    // A code the game does nothing with, so that a replay of the file
    // plays on to where the launch ended.
    if (keys.empty() || keys.back().frame < end)
        text += "# the end of the launch\n" + std::to_string(end) + " 0\n";
    // The name is never empty, so an empty path can stand for failure.
    return writetext(path, text, why) ? path : std::string();
}

std::string at(int x, int y) { return "at (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

// Sets the file fields in r as it goes, so it has to run after summarise and before printreport or
// writejson if they are to name the files.
bool writekeyfiles(const std::string& dir, playtestreport& r, std::string* why)
{
    for (failure& f : r.failures) {
        // The way alone is enough for a name, as summarise makes at most one failure for each way.
        f.file = writekeys(dir, "playtest-" + f.way + ".keys", r, f.launch, f.way + " " + at(f.x, f.y), f.end, why);
        if (f.file.empty())
            return false;
    }
    for (int w = 0; w < 3; w++)
        for (placecount& p : w == 0 ? r.stuck : w == 1 ? r.moving : r.tunnels) {
            // A place without a launch has no keys to play back, and its file stays empty.
            if (p.launch < 0)
                continue;
            // The launch number tells the places of one way apart, as in playtest-stuck-412.keys.
            const std::string name = "playtest-" + std::string(kWays[w]) + "-" + std::to_string(p.launch) + ".keys";
            const std::string what = std::string(kWays[w]) + " " + at(p.x, p.y) + ", the first of " +
                                     std::to_string(p.count) + " in x " + span(p.left, p.right) + ", y " +
                                     span(p.top, p.bottom);
            p.file = writekeys(dir, name, r, p.launch, what, p.end, why);
            if (p.file.empty())
                return false;
        }
    return true;
}

// Builds the whole text in memory before writing it. Each failure carries its script as pairs of
// pass and key code, so it can be played again even when no key files were written. The path must
// not be null, since it becomes a std::string.
bool writejson(const char* path, const playtestreport& r, std::string* why)
{
    std::string s =
        "{\"table\": " + jsonstring(r.table) + ", \"seed\": " + std::to_string(r.plan.seed) +
        ", \"frames\": " + std::to_string(r.plan.frames) + ",\n \"launches\": " + std::to_string(r.plan.launches) +
        ", \"returned\": " + std::to_string(r.returned) + ", \"settling\": " + std::to_string(r.settling) +
        ", \"median_passes\": " + std::to_string(r.median) + ", \"passes_played\": " + std::to_string(r.played) +
        ",\n \"stuck\": " + jsonplaces(r.stuck) + ",\n \"moving\": " + jsonplaces(r.moving) +
        ",\n \"tunnels\": " + jsonplaces(r.tunnels) + ",\n \"bumper_hits\": [";
    for (size_t i = 0; i < r.bumpers.size(); i++) {
        const bumperhits& b = r.bumpers[i];
        // The comma goes before each entry but the first, so an empty list comes out as a plain
        // [].
        s += (i ? ", " : "") + std::string("{\"x\": ") + std::to_string(b.x) + ", \"y\": " + std::to_string(b.y) +
             ", \"pixels\": " + std::to_string(b.pixels) + ", \"count\": " + std::to_string(b.hits) + "}";
    }
    s += "],\n \"failures\": [";
    for (size_t i = 0; i < r.failures.size(); i++) {
        const failure& f = r.failures[i];
        s += (i ? ", " : "") + std::string("{\"way\": ") + jsonstring(f.way) +
             ", \"launch\": " + std::to_string(f.launch) + ", \"x\": " + std::to_string(f.x) +
             ", \"y\": " + std::to_string(f.y) + ", \"passes\": " + std::to_string(f.end) +
             ", \"keys\": " + jsonstring(f.file) + ", \"script\": [";
        for (size_t k = 0; k < f.keys.size(); k++)
            s += (k ? ", " : "") + std::string("[") + std::to_string(f.keys[k].frame) + ", " +
                 std::to_string(f.keys[k].code) + "]";
        s += "]}";
    }
    s += "]}\n";
    return writetext(path, s, why);
}
