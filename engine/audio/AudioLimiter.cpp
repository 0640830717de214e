#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The S-shaped rise from 0 to 1 at `x` of the way: it leaves and reaches its ends flat.
float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

} // namespace

std::size_t AudioLimiter::LookaheadFrames(int rate)
{
    return static_cast<std::size_t>(std::max(1L, std::lround(LOOKAHEAD_SECONDS * static_cast<float>(rate))));
}

bool AudioLimiter::Holding() const
{
    return std::any_of(_samples.begin(), _samples.end(), [](float x) { return x != 0.0f; });
}

void AudioLimiter::LowerAhead(float gain)
{
    // The ring in two stretches of memory, from the oldest frame to its end and from its start.
    const std::size_t ahead = _wanted.size();
    const float rise = 1.0f - gain;
    for (std::size_t i = _oldest; i < ahead; ++i) {
        _wanted[i] = std::min(_wanted[i], gain + rise * _ramp[i - _oldest]);
    }
    for (std::size_t i = 0; i < _oldest; ++i) {
        _wanted[i] = std::min(_wanted[i], gain + rise * _ramp[ahead - _oldest + i]);
    }
}

void AudioLimiter::Process(std::span<float> stereo, int rate)
{
    if (rate <= 0) {
        return;
    }
    if (rate != _rate) {
        _rate = rate;
        const std::size_t ahead = LookaheadFrames(rate);
        _samples.assign(ahead * 2, 0.0f);
        _wanted.assign(ahead, 1.0f);
        _oldest = 0;
        // The gain is where a loud frame needs it for the last quarter of the look-ahead before
        // it, and falls to there over the rest; the oldest frame in the ring is `ahead` frames
        // before the one coming in.
        const std::size_t flat = ahead / 4;
        const auto fall = static_cast<float>(ahead + 1 - flat);
        _ramp.resize(ahead);
        for (std::size_t age = 0; age < ahead; ++age) {
            const std::size_t before = ahead - age;
            _ramp[age] = before <= flat ? 0.0f : Smooth(static_cast<float>(before - flat) / fall);
        }
    }
    const std::size_t ahead = _wanted.size();
    const auto perSecond = static_cast<float>(rate);
    const int holdFrames = std::max(1, static_cast<int>(HOLD_SECONDS * perSecond));
    const float rise = std::exp2(1.0f / (RELEASE_SECONDS * perSecond));

    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const float left = std::isfinite(stereo[i]) ? stereo[i] : 0.0f;
        const float right = std::isfinite(stereo[i + 1]) ? stereo[i + 1] : 0.0f;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float need = peak > CEILING ? CEILING / peak : 1.0f;
        if (need < 1.0f) {
            LowerAhead(need);
        }

        // The oldest frame goes out at the gain it wants, or lower while the gain still holds
        // or rises back from an earlier fall; the new frame takes its place.
        const float outLeft = _samples[_oldest * 2];
        const float outRight = _samples[_oldest * 2 + 1];
        const float wanted = _wanted[_oldest];
        _samples[_oldest * 2] = left;
        _samples[_oldest * 2 + 1] = right;
        _wanted[_oldest] = need;
        _oldest = _oldest + 1 == ahead ? 0 : _oldest + 1;
        if (_hold > 0) {
            --_hold;
        } else if (_gain < 1.0f) {
            _gain = std::min(1.0f, _gain * rise);
        }
        if (wanted < 1.0f && wanted <= _gain) {
            _gain = wanted;
            _hold = holdFrames;
        }
        stereo[i] = outLeft;
        stereo[i + 1] = outRight;
        if (_gain < 1.0f) {
            stereo[i] = std::clamp(outLeft * _gain, -CEILING, CEILING);
            stereo[i + 1] = std::clamp(outRight * _gain, -CEILING, CEILING);
        }
    }
}

} // namespace Engine
