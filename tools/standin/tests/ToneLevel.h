#pragma once

// Measures a stand-in clip's voice in sound samples, for the tests that listen to them.

#include <cmath>
#include <numbers>
#include <span>

namespace Standin::Testing {

// How strongly `hz` sounds in mono samples (Goertzel): about half the amplitude of a sine of
// that frequency, near 0 for frequencies well away from it.
inline double ToneLevel(std::span<const float> samples, int rate, double hz)
{
    const double w = 2.0 * std::numbers::pi * hz / rate;
    double s1 = 0.0, s2 = 0.0;
    for (const float x : samples) {
        const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return std::sqrt(power) / static_cast<double>(samples.size());
}

} // namespace Standin::Testing
