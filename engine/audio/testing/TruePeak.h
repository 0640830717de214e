#pragma once

// Reads the peaks of sound as a device's conversion makes them, between the samples too, for the
// tests that hold the output under its ceiling.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace Engine::Testing {

// The true peak of interleaved stereo samples: the largest magnitude of either channel read
// eight times as finely as it is sampled, by a windowed sinc 32 frames wide on each side (far
// finer and longer than the limiter's own reading). Places between two frames that are both under
// `quiet` are not read, since no sound here has tones high enough to rise that far between them,
// nor those within the reading's width of either end: what comes before and after is not known.
inline double TruePeak(std::span<const float> stereo, double quiet = 0.25)
{
    constexpr int FINER = 8;
    constexpr int SIDE = 32;
    const auto sinc = [](double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); };
    // weights[p][k]: frame k - (SIDE - 1) from the one before the place p / FINER of the way on.
    static const auto weights = [&] {
        std::array<std::array<double, SIDE * 2>, FINER> w{};
        for (int p = 1; p < FINER; ++p) {
            const double at = static_cast<double>(p) / FINER;
            for (int k = 0; k < SIDE * 2; ++k) {
                const double d = at - static_cast<double>(k - (SIDE - 1));
                w[p][k] = sinc(d) * sinc(d / SIDE);
            }
        }
        return w;
    }();
    const std::size_t frames = stereo.size() / 2;
    double peak = 0.0;
    for (std::size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::fabs(static_cast<double>(stereo[i])));
    std::vector<double> channel(frames);
    for (std::size_t ch = 0; ch < 2; ++ch) {
        for (std::size_t i = 0; i < frames; ++i) channel[i] = stereo[i * 2 + ch];
        for (std::size_t m = SIDE - 1; m + SIDE < frames; ++m) {
            if (std::fabs(channel[m]) < quiet && std::fabs(channel[m + 1]) < quiet) continue;
            const double* from = channel.data() + (m + 1 - SIDE);
            for (int p = 1; p < FINER; ++p) {
                const double* w = weights[p].data();
                double x = 0.0;
                for (int k = 0; k < SIDE * 2; ++k) x += from[k] * w[k];
                peak = std::max(peak, std::fabs(x));
            }
        }
    }
    return peak;
}

} // namespace Engine::Testing
