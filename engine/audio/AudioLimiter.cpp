#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioLimiter::Process(std::span<float> stereo, int rate)
{
    const std::size_t frames = stereo.size() / 2;
    if (frames == 0 || rate <= 0) {
        return;
    }
    const auto perSecond = static_cast<float>(rate);
    const int holdFrames = std::max(1, static_cast<int>(HOLD_SECONDS * perSecond));
    const float rise = std::exp2(1.0f / (RELEASE_SECONDS * perSecond));
    const float attackStep = 1.0f / std::max(1.0f, ATTACK_SECONDS * perSecond);

    // Forward: the gain each frame needs, held and then released.
    _gains.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float& left = stereo[i * 2];
        float& right = stereo[i * 2 + 1];
        left = std::isfinite(left) ? left : 0.0f;
        right = std::isfinite(right) ? right : 0.0f;
        if (_hold > 0) {
            --_hold;
        } else if (_gain < 1.0f) {
            _gain = std::min(1.0f, _gain * rise);
        }
        const float peak = std::max(std::fabs(left), std::fabs(right));
        if (peak * _gain > CEILING) {
            _gain = CEILING / peak;
            _hold = holdFrames;
        }
        _gains[i] = _gain;
    }
    // Backward: a fall is begun ahead of the sample that needs it, at most attackStep a frame.
    for (std::size_t i = frames - 1; i-- > 0;) {
        _gains[i] = std::min(_gains[i], _gains[i + 1] + attackStep);
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const float gain = _gains[i];
        if (gain < 1.0f) {
            stereo[i * 2] = std::clamp(stereo[i * 2] * gain, -CEILING, CEILING);
            stereo[i * 2 + 1] = std::clamp(stereo[i * 2 + 1] * gain, -CEILING, CEILING);
        }
    }
}

} // namespace Engine
