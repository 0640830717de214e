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

// The most samples (frames times channels) one clip decodes to: 64 MB of sound, a little over
// three minutes of 44100 Hz stereo. A clip is a short sound or a loop; a longer one is cut.
constexpr std::size_t MAX_CLIP_SAMPLES = std::size_t{16} << 20;

// Decodes a clip file by its content: RIFF/WAVE (PCM of 8, 16, 24 or 32 bits, or 32-bit
// float) or Ogg Vorbis. Anything else, or a damaged file, is an error. Decoding stops after
// `maxSamples` (whole frames); `cut`, when given, says whether the file held more.
Result<AudioSamples> DecodeAudio(std::span<const std::uint8_t> bytes, std::size_t maxSamples = MAX_CLIP_SAMPLES,
                                 bool* cut = nullptr);

// A 16-bit PCM RIFF/WAVE file of the samples (clamped to -1..1).
std::vector<std::uint8_t> EncodeWav(const AudioSamples& samples);

// Seconds of sound in a clip file, read from its headers (the frames a WAV's data chunk holds
// within the file, an Ogg Vorbis stream's total time), never longer than MAX_CLIP_SAMPLES
// decode to; 0 when the bytes are neither or their format is unusable.
float EncodedAudioLength(std::span<const std::uint8_t> bytes);

} // namespace Engine
