#pragma once

// Stops for the cascade stand-in's strips whose spin has the shape a test needs.

#include "tools/standin/CascadeBackend.h"

#include <vector>

namespace Casino::Testing {

// The column sizes the cascade tests play.
inline const std::vector<int> CASCADE_SIZES{4, 3, 2, 2, 3, 4};

// The first stops of a fixed walk over the strips whose spin of `bet` on CASCADE_SIZES
// satisfies `wanted`; empty when none does.
template <class F>
std::vector<int> FindStops(const Standin::CascadeGameData& game, int bet, F wanted)
{
    for (int i = 0; i < 200000; ++i) {
        std::vector<int> stops;
        for (std::size_t s = 0; s < game.strips.size(); ++s) {
            stops.push_back((i * (5 + 2 * static_cast<int>(s)) + i / (3 + static_cast<int>(s))) %
                            static_cast<int>(game.strips[s].size()));
        }
        if (wanted(Standin::ComputeCascadeSpin(game, stops, CASCADE_SIZES, bet, 1))) return stops;
    }
    return {};
}

} // namespace Casino::Testing
