#include "tools/table/sounds.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

const double kPi = 3.14159265358979323846;

// Seconds of sound, sample by sample from the function of time, clipped to
// 16 bits, with a short fade in so that nothing clicks.
std::vector<int16_t> render(double seconds, const std::function<double(double)>& at)
{
    std::vector<int16_t> out((size_t)(seconds * kTableSoundRate));
    for (size_t i = 0; i < out.size(); i++) {
        double t = (double)i / kTableSoundRate;
        double v = at(t) * std::fmin(1.0, t / 0.001);
        out[i] = (int16_t)std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767);
    }
    return out;
}

// White noise from a fixed seed: the same table every build.
struct noise {
    uint32_t state = 0x2545f491u;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return (double)(state >> 8) / (1 << 23) - 1.0;
    }
};

}  // namespace

std::vector<int16_t> bumpersound()
{
    // Two partials a fifth apart; the pitch drops a little as it rings.
    double phase1 = 0, phase2 = 0;
    return render(0.28, [&](double t) {
        double f = 880 + 220 * std::exp(-t / 0.015);
        phase1 += 2 * kPi * f / kTableSoundRate;
        phase2 += 2 * kPi * 1.5 * f / kTableSoundRate;
        return 0.55 * std::exp(-t / 0.07) * (std::sin(phase1) + 0.4 * std::sin(phase2));
    });
}

std::vector<int16_t> wallsound()
{
    noise n;
    double low = 0;
    return render(0.07, [&](double t) {
        low += 0.25 * (n.next() - low);  // noise with its top taken off
        return 0.8 * std::exp(-t / 0.012) * (0.6 * std::sin(2 * kPi * 170 * t) + 0.5 * low);
    });
}

std::vector<int16_t> launchsound()
{
    noise n;
    double low = 0, phase = 0;
    return render(0.4, [&](double t) {
        // The spring's note rises as it unwinds; the rush of air under it.
        phase += 2 * kPi * (90 + 260 * t) / kTableSoundRate;
        double cut = 0.05 + 0.3 * std::exp(-t / 0.1);
        low += cut * (n.next() - low);
        return std::exp(-t / 0.11) * (0.5 * std::sin(phase) + 0.45 * low);
    });
}

std::vector<int16_t> nudgesound()
{
    noise n;
    return render(0.12, [&](double t) {
        return 0.85 * std::exp(-t / 0.03) * (std::sin(2 * kPi * 68 * t) + 0.15 * n.next() * std::exp(-t / 0.004));
    });
}
