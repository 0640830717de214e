#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace Engine {

// Keeps the sum of the clips under a true-peak ceiling of -1 dBTP (CEILING), so that no peak
// reaches full scale, not even between two samples once a device has converted the sound. A sum
// whose peaks stay within TARGET passes exactly as it is: a lone clip sounds as it was made, and
// volumes scale it linearly. Only where the sum would pass TARGET does the gain fall, to what its
// loudest peak needs to sit at TARGET and no lower, so an overlap is scaled, never squared off.
//
// A peak is the larger of a frame's samples and of what lies between it and its neighbours: the
// sum four times as finely, read by a windowed-sinc interpolation of the frames around. TARGET is
// a fifth of a decibel under the ceiling, which covers what that reading may miss.
//
// The limiter hears LOOKAHEAD_SECONDS ahead of what it lets out, so the output is that much late
// (LookaheadFrames) and the gain is down before the loud sample comes, whichever block it is in:
// it falls smoothly over the first three quarters of the look-ahead and is where the loud sample
// needs it for the last quarter. It then holds for HOLD_SECONDS and rises back by half (-6 dB)
// each RELEASE_SECONDS until it is 1 again. Both channels share the gain, so the picture of the
// sound does not move. A sample that is not a finite number is 0.
class AudioLimiter {
public:
    // -1 dBTP and -1.2 dBTP.
    static constexpr float CEILING = 0.8912509f;
    static constexpr float TARGET = 0.8709636f;
    // How many frames on each side of a place between two frames its reading takes, at most.
    static constexpr std::size_t INTERPOLATION_FRAMES = 8;
    static constexpr float LOOKAHEAD_SECONDS = 0.002f;
    static constexpr float HOLD_SECONDS = 0.02f;
    static constexpr float RELEASE_SECONDS = 0.04f;

    // How many frames the output is behind the input at `rate` frames a second.
    static std::size_t LookaheadFrames(int rate);

    // Takes one block of interleaved stereo, `rate` frames a second, and puts in its place as
    // many frames of the limited sound, LookaheadFrames later: silence first, then what came
    // before, so that blocks join as one stream.
    void Process(std::span<float> stereo, int rate);
    // Whether sound that came in is still to be let out.
    bool Holding() const;

private:
    // Lowers the gains the frames in the ring want for a frame that comes in needing `gain`.
    void LowerAhead(float gain);
    // Sets the rings up for `rate`.
    void Prepare(int rate);
    // The peak of the frame `left`, `right` that comes in: its own samples, and what lies between
    // the frames _taps before it, read from the frames that came in last.
    float Peak(float left, float right);

    int _rate = 0;
    // The last LookaheadFrames frames that came in, a ring: their interleaved samples, and for
    // each the lowest gain the frames after it (up to the look-ahead) want of it.
    std::vector<float> _samples;
    std::vector<float> _wanted;
    std::size_t _oldest = 0; // the ring's next frame out
    // For each place in the ring counted from its oldest frame, how far (0..1) the gain a loud
    // frame coming in wants of it is back towards 1.
    std::vector<float> _ramp;
    float _gain = 1.0f;
    int _hold = 0; // frames the gain still holds before it rises
    // The last 2 * _taps frames that came in, a ring from `_recentOldest`, and for each of the
    // three places between two frames the weights of those frames that read it.
    std::size_t _taps = 0;
    std::vector<float> _recent;
    std::size_t _recentOldest = 0;
    std::vector<float> _weights;
};

} // namespace Engine
