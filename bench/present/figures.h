// The parent's side: what the children printed, gathered subject by subject
// over the rounds, and counted.
//
// Intervals are between pictures on screen. A retrace whose picture is the
// one already shown presents nothing, so it is folded into the interval of
// the next picture presented, which is then expected to last one refresh
// more: the period is judged, not whether the game had something new to
// show. The time from the clock's deadline to the present's return is
// counted apart.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/retrace.h"

// One child's run, as it printed it.
struct ChildRun {
    std::map<std::string, double> values;      // "name number" lines
    std::map<std::string, std::string> words;  // "name word" lines
    struct Step {
        int64_t deadline, returned;
        int refreshes;
        bool presented;
    };
    std::vector<Step> steps;
    std::vector<double> latencies;  // ms, one per key that showed
    std::string error;

    void parse(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string name;
            in >> name;
            if (name == "step") {
                long long d, r;
                int n, p;
                if (in >> d >> r >> n >> p)
                    steps.push_back({d, r, n, p != 0});
            } else if (name == "latency") {
                double ms;
                if (in >> ms)
                    latencies.push_back(ms);
            } else if (name == "error") {
                std::getline(in >> std::ws, error);
            } else if (!name.empty()) {
                std::string rest;
                in >> rest;
                char* end = nullptr;
                double v = std::strtod(rest.c_str(), &end);
                if (!rest.empty() && end && *end == 0)
                    values[name] = v;
                else
                    words[name] = rest;
            }
        }
    }
};

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    size_t i = (size_t)std::ceil(p * (double)v.size());
    return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

inline double mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? NAN : sum / (double)v.size();
}

// Everything one subject's runs add up to.
struct SubjectFigures {
    std::vector<double> dev_ms;      // |interval - expected| of each picture on screen
    std::vector<double> present_ms;  // deadline to the present's return
    std::vector<double> startup_ms;  // fork to the first frame on screen, per run
    std::vector<double> latency_ms;
    long intervals = 0, refreshes = 0, passes = 0, unchanged = 0;
    long missed = 0;         // refreshes beyond the expected, on screen
    long clock_missed = 0;   // retraces our clock itself gave up on
    double interval_ns = 0;  // summed, per refresh
    double seconds = 0, cpu = 0, xcpu = 0;
    bool has_xcpu = true;
    std::string renderer;
    int vsync = -1, swap_interval = -1, startup_presents = -1;  // -1: not reported
    int keys_typed = 0;

    void add(const ChildRun& run)
    {
        if (run.values.count("startup_ms"))
            startup_ms.push_back(run.values.at("startup_ms"));
        if (run.values.count("startup_presents"))
            startup_presents = (int)run.values.at("startup_presents");
        if (run.values.count("vsync"))
            vsync = (int)run.values.at("vsync");
        if (run.values.count("swap_interval"))
            swap_interval = (int)run.values.at("swap_interval");
        if (run.words.count("renderer"))
            renderer = run.words.at("renderer");
        for (double l : run.latencies)
            latency_ms.push_back(l);
        if (run.values.count("keys_typed"))
            keys_typed += (int)run.values.at("keys_typed");
        if (run.values.count("seconds")) {
            seconds += run.values.at("seconds");
            cpu += run.values.at("cpu");
            if (run.values.count("xcpu"))
                xcpu += run.values.at("xcpu");
            else
                has_xcpu = false;
        }
        add_steps(run.steps);
    }

    void add_steps(const std::vector<ChildRun::Step>& steps)
    {
        const double period = (double)kRetraceNs;
        const ChildRun::Step* shown = nullptr;  // the last picture presented
        int expected = 0;
        for (size_t i = 0; i < steps.size(); i++) {
            const ChildRun::Step& s = steps[i];
            if (i > 0) {  // the first step is where the run's measuring began
                passes++;
                unchanged += !s.presented;
                refreshes += s.refreshes;
                expected += s.refreshes;
                long gap = std::lround((double)(s.deadline - steps[i - 1].deadline) / period);
                clock_missed += std::max(0L, gap - s.refreshes);
            }
            if (!s.presented)
                continue;
            present_ms.push_back((double)(s.returned - s.deadline) * 1e-6);
            if (shown) {
                double interval = (double)(s.returned - shown->returned);
                dev_ms.push_back(std::fabs(interval - expected * period) * 1e-6);
                missed += std::max(0L, std::lround(interval / period) - expected);
                interval_ns += interval;
                intervals += expected;
            }
            shown = &s;
            expected = 0;
        }
    }

    double missed_per_600() const { return refreshes ? 600.0 * (double)missed / (double)refreshes : NAN; }
    double cpu_per_s() const { return seconds > 0 ? cpu / seconds : NAN; }
    double xcpu_per_s() const { return seconds > 0 && has_xcpu ? xcpu / seconds : NAN; }
    double interval_ms() const { return intervals ? interval_ns / (double)intervals * 1e-6 : NAN; }
    double unchanged_fraction() const { return passes ? (double)unchanged / (double)passes : NAN; }
};
