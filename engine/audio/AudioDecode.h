#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// Decoded sound: interleaved samples in -1..1, `channels` per frame.
struct AudioSamples {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Decodes a clip file by its content: RIFF/WAVE (PCM of 8, 16, 24 or 32 bits, or 32-bit
// float) or Ogg Vorbis. Anything else, or a damaged file, is an error.
Result<AudioSamples> DecodeAudio(std::span<const std::uint8_t> bytes);

// A 16-bit PCM RIFF/WAVE file of the samples (clamped to -1..1).
std::vector<std::uint8_t> EncodeWav(const AudioSamples& samples);

// Seconds of sound in a clip file, read from its headers (a WAV's data size and byte rate,
// an Ogg Vorbis stream's total time); 0 when the bytes are neither.
float EncodedAudioLength(std::span<const std::uint8_t> bytes);

} // namespace Engine
