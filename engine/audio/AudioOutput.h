#pragma once

#include <span>

namespace Engine {

// Where the mixer's sound goes when the program has an audio device. Each frame the mixer
// hands it that frame's stretch of sound, so the frame clock alone decides what is heard
// when; the device only pulls what it was given.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    // Frames per second of the samples Write receives.
    virtual int SampleRate() const = 0;
    // Interleaved stereo samples (left, right) in -1..1.
    virtual void Write(std::span<const float> stereo) = 0;
};

} // namespace Engine
