#pragma once

#include <span>
#include <vector>

namespace Engine {

// Keeps the sum of the clips within full scale. A sum that stays within it passes exactly as it
// is: a lone clip sounds as it was made, at any level, and volumes scale it linearly. Only where
// the sum would pass full scale does the gain fall, by as much as that needs and no more,
// and it falls quickly enough that no sample passes: within a block it starts ATTACK_SECONDS
// ahead of the loud sample, at the start of a block at once. It then holds for HOLD_SECONDS and
// rises back by half (-6 dB) each RELEASE_SECONDS until it is 1 again. Both channels share the
// gain, so the picture of the sound does not move. A sample that is not a finite number is 0.
class AudioLimiter {
public:
    static constexpr float CEILING = 1.0f;
    static constexpr float ATTACK_SECONDS = 0.001f;
    static constexpr float HOLD_SECONDS = 0.02f;
    static constexpr float RELEASE_SECONDS = 0.04f;

    // Limits one block of interleaved stereo in place, `rate` frames a second; the gain goes
    // on from where the last block left it.
    void Process(std::span<float> stereo, int rate);
    // The gain at the end of the last block: 1 when the sum passed unchanged.
    float Gain() const { return _gain; }

private:
    float _gain = 1.0f;
    int _hold = 0; // frames the gain still holds before it rises
    std::vector<float> _gains;
};

} // namespace Engine
