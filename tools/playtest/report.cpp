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
    const bool ok = text.empty() || std::fwrite(text.data(), text.size(), 1, fp) == 1;
    if (atomic_close(fp, &temp, path.c_str(), ok) != 1) {
        *why = "cannot write " + path + ": " + write_failure(errno);
        return false;
    }
    return true;
}

std::string jsonplaces(const std::vector<placecount>& places)
{
    std::string s = "[";
    for (size_t i = 0; i < places.size(); i++)
        s += (i ? ", " : "") + std::string("{\"x\": ") + std::to_string(places[i].x) +
             ", \"y\": " + std::to_string(places[i].y) + ", \"count\": " + std::to_string(places[i].count) + "}";
    return s + "]";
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

void printplaces(FILE* out, const std::vector<placecount>& places, const char* unit)
{
    const size_t most = 10;
    for (size_t i = 0; i < places.size() && i < most; i++)
        std::fprintf(out, "  (%d, %d)  %ld %s\n", places[i].x, places[i].y, places[i].count, unit);
    if (places.size() > most)
        std::fprintf(out, "  and %zu more places\n", places.size() - most);
}

double percent(long part, long whole) { return whole ? 100.0 * (double)part / (double)whole : 0.0; }

}  // namespace

std::vector<placecount> groupplaces(std::vector<placecount> places)
{
    // Counts on the board's grid; a group is a flood over the counted
    // places that lie within kNear of one another.
    std::vector<long> at(kBoardPixels, 0);
    for (const placecount& p : places)
        if (p.x >= 0 && p.x < kBoardWidth && p.y >= 0 && p.y < kBoardHeight)
            at[(size_t)(p.y * kBoardWidth + p.x)] += p.count;
    std::vector<placecount> groups;
    std::vector<int> todo;
    for (int start = 0; start < kBoardPixels; start++) {
        if (at[(size_t)start] <= 0)  // nothing here, or in a group already
            continue;
        placecount g{start % kBoardWidth, start / kBoardWidth, 0};
        long most = 0;
        todo.assign(1, start);
        const long first = at[(size_t)start];
        at[(size_t)start] = -first;  // seen; the count kept in the sign
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            const long n = -at[(size_t)i];
            g.count += n;
            const int x = i % kBoardWidth, y = i / kBoardWidth;
            if (n > most || (n == most && i < g.y * kBoardWidth + g.x))
                most = n, g.x = x, g.y = y;
            for (int ny = std::max(0, y - kNear); ny <= std::min(kBoardHeight - 1, y + kNear); ny++)
                for (int nx = std::max(0, x - kNear); nx <= std::min(kBoardWidth - 1, x + kNear); nx++) {
                    long& v = at[(size_t)(ny * kBoardWidth + nx)];
                    if (v > 0) {
                        v = -v;
                        todo.push_back(ny * kBoardWidth + nx);
                    }
                }
        }
        groups.push_back(g);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const placecount& a, const placecount& b) { return a.count > b.count; });
    return groups;
}

std::vector<placecount> joinfloors(std::vector<placecount> groups)
{
    auto open = [](int a, int b, int y) {
        for (int x = std::min(a, b); x <= std::max(a, b); x++)
            if (x < 0 || x >= kPlaceWidth || y < 0 || y >= kPlaceHeight || (probesat(x, y) & kHitSides))
                return false;
        return true;
    };
    const short camerawas = cameray;
    const float xwas = ballx, ywas = bally;
    std::vector<placecount> joined;
    for (const placecount& g : groups) {  // the largest first, so it names the floor
        auto floor = std::find_if(joined.begin(), joined.end(),
                                  [&](const placecount& j) { return std::abs(j.y - g.y) <= 1 && open(j.x, g.x, j.y); });
        if (floor == joined.end())
            joined.push_back(g);
        else
            floor->count += g.count;
    }
    cameray = camerawas, ballx = xwas, bally = ywas;
    std::stable_sort(joined.begin(), joined.end(),
                     [](const placecount& a, const placecount& b) { return a.count > b.count; });
    return joined;
}

playtestreport summarise(const std::string& table, const playtestplan& plan, const tableview& view,
                         const playtestresults& results)
{
    playtestreport r;
    r.table = table;
    r.plan = plan;
    std::vector<long> passes;
    std::vector<placecount> stuck, moving, tunnels;
    long first[3] = {-1, -1, -1};
    for (const launchresult& l : results.launches) {
        if (l.end == kReturned)
            passes.push_back(l.passes);
        if (l.end == kStuck)
            stuck.push_back(placecount{l.x, l.y, 1});
        if (l.end == kMoving)
            moving.push_back(placecount{l.x, l.y, 1});
        const int way = l.end == kStuck ? 0 : 1;
        if (l.end != kReturned && first[way] < 0)
            first[way] = l.launch;
        if (l.tunnels) {
            r.tunnelled++;
            if (first[2] < 0)
                first[2] = l.launch;
        }
    }
    r.returned = (long)passes.size();
    if (!passes.empty()) {
        std::sort(passes.begin(), passes.end());
        r.median = passes[(passes.size() - 1) / 2];
    }
    for (int i = 0; i < kBoardPixels; i++)
        if (results.seen.tunnels[(size_t)i])
            tunnels.push_back(placecount{i % kBoardWidth, i / kBoardWidth, (long)results.seen.tunnels[(size_t)i]});
    r.stuck = joinfloors(groupplaces(stuck));
    r.moving = groupplaces(moving);
    r.tunnels = groupplaces(tunnels);
    for (size_t b = 0; b < view.bumpers.size(); b++) {
        // Named by its pixel nearest the middle of its extent: on the
        // bumper even when it is a bent or slanted one.
        const region& g = view.bumpers[b];
        const int mx = (g.left + g.right) / 2, my = (g.top + g.bottom) / 2;
        bumperhits h{g.x, g.y, g.pixels, (long)results.seen.hits[b]};
        long best = -1;
        for (int y = g.top; y <= g.bottom; y++)
            for (int x = g.left; x <= g.right; x++) {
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

void printreport(FILE* out, const playtestreport& r)
{
    const long n = r.plan.launches;
    std::fprintf(out, "%s: %ld launches, seed %llu, each up to %ld passes after its last key\n", r.table.c_str(), n,
                 (unsigned long long)r.plan.seed, r.plan.frames);
    std::fprintf(out, "back at rest in the lane: %ld (%.1f%%)", r.returned, percent(r.returned, n));
    if (r.returned)
        std::fprintf(out, ", after %ld passes (median)", r.median);
    std::fprintf(out, "\n");
    long stuck = 0, moving = 0;
    for (const placecount& p : r.stuck)
        stuck += p.count;
    for (const placecount& p : r.moving)
        moving += p.count;
    std::fprintf(out, "at rest outside the lane: %ld (%.1f%%)\n", stuck, percent(stuck, n));
    printplaces(out, r.stuck, stuck == 1 ? "launch" : "launches");
    std::fprintf(out, "still moving at the end: %ld (%.1f%%)\n", moving, percent(moving, n));
    printplaces(out, r.moving, "launches");
    long crossings = 0;
    for (const placecount& p : r.tunnels)
        crossings += p.count;
    std::fprintf(out, "through a wall or bumper between two passes: %ld times in %ld launches\n", crossings,
                 r.tunnelled);
    printplaces(out, r.tunnels, "times");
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

bool writekeyfiles(const std::string& dir, playtestreport& r, std::string* why)
{
    for (failure& f : r.failures) {
        const std::string path = (dir.empty() ? std::string() : dir + "/") + "playtest-" + f.way + ".keys";
        std::string text = "# kelto-playtest " + r.table + ": launch " + std::to_string(f.launch) + " of seed " +
                           std::to_string(r.plan.seed) + ", " + f.way + " at (" + std::to_string(f.x) + ", " +
                           std::to_string(f.y) + ")\n# plays back with: kelto-replay --table " + r.table + " --keys " +
                           path + "\n";
        for (const keyline& k : f.keys)
            text += std::to_string(k.frame) + " " + std::to_string(k.code) + "\n";
        // A code the game does nothing with, so that a replay of the file
        // plays on to where the launch ended.
        if (f.keys.empty() || f.keys.back().frame < f.end)
            text += "# the end of the launch\n" + std::to_string(f.end) + " 0\n";
        if (!writetext(path, text, why))
            return false;
        f.file = path;
    }
    return true;
}

bool writejson(const char* path, const playtestreport& r, std::string* why)
{
    std::string s =
        "{\"table\": " + jsonstring(r.table) + ", \"seed\": " + std::to_string(r.plan.seed) +
        ", \"frames\": " + std::to_string(r.plan.frames) + ",\n \"launches\": " + std::to_string(r.plan.launches) +
        ", \"returned\": " + std::to_string(r.returned) + ", \"median_passes\": " + std::to_string(r.median) +
        ",\n \"stuck\": " + jsonplaces(r.stuck) + ",\n \"moving\": " + jsonplaces(r.moving) +
        ",\n \"tunnels\": " + jsonplaces(r.tunnels) + ",\n \"bumper_hits\": [";
    for (size_t i = 0; i < r.bumpers.size(); i++) {
        const bumperhits& b = r.bumpers[i];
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
