// The cost of the audio limiter on one frame's block of the mixer's sum (735 stereo frames at
// 44100 Hz and 60 frames a second): a tone within the limiter's target, which passes as it is,
// and one at twice full scale (two full-scale tones in step), past it in every wave.

#include "engine/audio/AudioLimiter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr std::size_t BLOCK = RATE / 60;

void LimitABlock(benchmark::State& state)
{
    const float level = static_cast<float>(state.range(0)) / 100.0f;
    // A second of a 440 Hz tone at `level`, handed on a block at a time.
    std::vector<float> tone(static_cast<std::size_t>(RATE) * 2);
    for (std::size_t i = 0; i < tone.size() / 2; ++i) {
        const auto x =
            static_cast<float>(level * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / RATE));
        tone[i * 2] = x;
        tone[i * 2 + 1] = x;
    }
    Engine::AudioLimiter limiter;
    std::vector<float> block(BLOCK * 2);
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + block.size() > tone.size()) at = 0;
        std::copy_n(tone.begin() + static_cast<std::ptrdiff_t>(at), block.size(), block.begin());
        at += block.size();
        limiter.Process(block, RATE);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(BLOCK));
}

} // namespace

// The sum's peak in hundredths of full scale.
BENCHMARK(LimitABlock)->ArgName("peak_percent")->Arg(85)->Arg(200);

BENCHMARK_MAIN();
