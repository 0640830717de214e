#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

namespace {

// The S-shaped rise from 0 to 1 at `x` of the way: it leaves and reaches its ends flat.
float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

// The places read between two frames: a quarter, a half and three quarters of the way.
constexpr int BETWEEN = 3;

double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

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

void AudioLimiter::Prepare(int rate)
{
    _rate = rate;
    const std::size_t ahead = LookaheadFrames(rate);
    _samples.assign(ahead * 2, 0.0f);
    _wanted.assign(ahead, 1.0f);
    _oldest = 0;
    // The gain is where a loud frame needs it for the last quarter of the look-ahead before it,
    // and falls to there over the rest; the oldest frame in the ring is `ahead` frames before the
    // one coming in.
    const std::size_t flat = ahead / 4;
    const auto fall = static_cast<float>(ahead + 1 - flat);
    _ramp.resize(ahead);
    for (std::size_t age = 0; age < ahead; ++age) {
        const std::size_t before = ahead - age;
        _ramp[age] = before <= flat ? 0.0f : Smooth(static_cast<float>(before - flat) / fall);
    }
    // A peak between frames is found _taps frames after it and lowers the gain from the frame
    // that came in then, back over the flat quarter: the reading's frames are all in it.
    _taps = std::min(INTERPOLATION_FRAMES, (flat + 1) / 2);
    _recent.assign(_taps * 4, 0.0f);
    _recentOldest = 0;
    _weights.assign(_taps * 2 * BETWEEN, 0.0f);
    const auto taps = static_cast<double>(_taps);
    for (int place = 0; place < BETWEEN && _taps > 0; ++place) {
        const double at = static_cast<double>(place + 1) / (BETWEEN + 1);
        float* weights = &_weights[static_cast<std::size_t>(place) * _taps * 2];
        double sum = 0.0;
        for (std::size_t k = 0; k < _taps * 2; ++k) {
            // Frame k of the ring is k - (_taps - 1) frames from the one before the place.
            const double distance = at - (static_cast<double>(k) - (taps - 1.0));
            weights[k] = static_cast<float>(Sinc(distance) * Sinc(distance / taps));
            sum += weights[k];
        }
        for (std::size_t k = 0; k < _taps * 2; ++k) weights[k] = static_cast<float>(weights[k] / sum);
    }
}

float AudioLimiter::Peak(float left, float right)
{
    float peak = std::max(std::fabs(left), std::fabs(right));
    if (_taps == 0) {
        return peak;
    }
    const std::size_t count = _taps * 2;
    _recent[_recentOldest * 2] = left;
    _recent[_recentOldest * 2 + 1] = right;
    _recentOldest = _recentOldest + 1 == count ? 0 : _recentOldest + 1;
    for (int place = 0; place < BETWEEN; ++place) {
        const float* weights = &_weights[static_cast<std::size_t>(place) * count];
        float l = 0.0f, r = 0.0f;
        for (std::size_t k = 0, i = _recentOldest; k < count; ++k, i = i + 1 == count ? 0 : i + 1) {
            l += _recent[i * 2] * weights[k];
            r += _recent[i * 2 + 1] * weights[k];
        }
        peak = std::max({peak, std::fabs(l), std::fabs(r)});
    }
    return peak;
}

void AudioLimiter::Process(std::span<float> stereo, int rate)
{
    if (rate <= 0) {
        return;
    }
    if (rate != _rate) {
        Prepare(rate);
    }
    const std::size_t ahead = _wanted.size();
    const auto perSecond = static_cast<float>(rate);
    const int holdFrames = std::max(1, static_cast<int>(HOLD_SECONDS * perSecond));
    const float rise = std::exp2(1.0f / (RELEASE_SECONDS * perSecond));

    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const float left = std::isfinite(stereo[i]) ? stereo[i] : 0.0f;
        const float right = std::isfinite(stereo[i + 1]) ? stereo[i + 1] : 0.0f;
        const float peak = Peak(left, right);
        const float need = peak > TARGET ? TARGET / peak : 1.0f;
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
            stereo[i] = std::clamp(outLeft * _gain, -TARGET, TARGET);
            stereo[i + 1] = std::clamp(outRight * _gain, -TARGET, TARGET);
        }
    }
}

} // namespace Engine
