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
    return std::any_of(_ahead.begin(), _ahead.end(), [](const Frame& f) { return f.left != 0.0f || f.right != 0.0f; });
}

void AudioLimiter::Process(std::span<float> stereo, int rate)
{
    if (rate <= 0) {
        return;
    }
    if (rate != _rate) {
        _rate = rate;
        _ahead.assign(LookaheadFrames(rate), Frame{});
        _oldest = 0;
    }
    const std::size_t ahead = _ahead.size();
    // The gain is where a loud frame needs it for the last `flat` frames before it, and falls to
    // there over the `fall` frames before those.
    const std::size_t flat = ahead / 4;
    const auto fall = static_cast<float>(ahead + 1 - flat);
    const auto perSecond = static_cast<float>(rate);
    const int holdFrames = std::max(1, static_cast<int>(HOLD_SECONDS * perSecond));
    const float rise = std::exp2(1.0f / (RELEASE_SECONDS * perSecond));

    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        Frame in{std::isfinite(stereo[i]) ? stereo[i] : 0.0f, std::isfinite(stereo[i + 1]) ? stereo[i + 1] : 0.0f};
        const float peak = std::max(std::fabs(in.left), std::fabs(in.right));
        if (peak > CEILING) {
            in.gain = CEILING / peak;
            // The frames still to go out before it, `d` frames ahead of it.
            for (std::size_t d = 1; d <= ahead; ++d) {
                Frame& before = _ahead[(_oldest + ahead - d) % ahead];
                const float wanted =
                    d <= flat ? in.gain : in.gain + (1.0f - in.gain) * Smooth(static_cast<float>(d - flat) / fall);
                before.gain = std::min(before.gain, wanted);
            }
        }

        const Frame out = _ahead[_oldest];
        _ahead[_oldest] = in;
        _oldest = (_oldest + 1) % ahead;
        if (_hold > 0) {
            --_hold;
        } else if (_gain < 1.0f) {
            _gain = std::min(1.0f, _gain * rise);
        }
        if (out.gain < 1.0f && out.gain <= _gain) {
            _gain = out.gain;
            _hold = holdFrames;
        }
        stereo[i] = out.left;
        stereo[i + 1] = out.right;
        if (_gain < 1.0f) {
            stereo[i] = std::clamp(out.left * _gain, -CEILING, CEILING);
            stereo[i + 1] = std::clamp(out.right * _gain, -CEILING, CEILING);
        }
    }
}

} // namespace Engine
