#pragma once

#include "engine/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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

// What a clip file holds, read from its headers: the frames of its sound (a WAV's data chunk
// within the file; an Ogg Vorbis stream's links up to the first whose format differs from the
// first link's), their rate and channels.
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    std::size_t frames = 0;
    // An Ogg Vorbis stream goes on in another format after `frames`: that part is not heard.
    bool formatChanges = false;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// The format of a clip file by its content (RIFF/WAVE or Ogg Vorbis); an error for anything
// else or a format that cannot be played.
Result<AudioFormat> ReadAudioFormat(std::span<const std::uint8_t> bytes);

// The most samples (frames times channels) one clip holds decoded: 16 MB of sound, 47 s of
// 44100 Hz stereo. A longer clip is played from its file as it plays (AudioStream).
constexpr std::size_t MAX_CLIP_SAMPLES = std::size_t{4} << 20;

// What decoding found beside the sound.
struct DecodeNotes {
    bool cut = false;           // the file held more than `maxSamples`
    bool formatChanges = false; // it goes on in another format, which is not decoded
    std::size_t notFinite = 0;  // samples that were no finite number, decoded as 0
};

// Decodes a clip file by its content: RIFF/WAVE (PCM of 8, 16, 24 or 32 bits, or 32-bit
// float) or Ogg Vorbis. Anything else, or a damaged file, is an error. Decoding stops after
// `maxSamples` (whole frames), and where an Ogg Vorbis stream changes its format; `notes`,
// when given, says what it found. Every sample is finite, within -1..1.
Result<AudioSamples> DecodeAudio(std::span<const std::uint8_t> bytes, std::size_t maxSamples = MAX_CLIP_SAMPLES,
                                 DecodeNotes* notes = nullptr);

// A 16-bit PCM RIFF/WAVE file of the samples (clamped to -1..1).
std::vector<std::uint8_t> EncodeWav(const AudioSamples& samples);

// Seconds of sound in a clip file (ReadAudioFormat); 0 when the bytes are neither WAV nor Ogg
// Vorbis or their format is unusable.
float EncodedAudioLength(std::span<const std::uint8_t> bytes);

// A clip file read as it plays, for one voice: a WAV's samples where they lie, an Ogg Vorbis
// stream decoded a block at a time just ahead of where it plays. It holds one block of
// decoded sound, whatever the clip's length; the bytes must outlive it. Reading goes forward
// from frame to frame; a frame behind the block or far ahead of it is sought. Every sample is
// finite, within -1..1.
class AudioStream {
public:
    // An error when the bytes are no clip file (ReadAudioFormat).
    static Result<std::unique_ptr<AudioStream>> Open(std::span<const std::uint8_t> bytes);
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;
    ~AudioStream();

    const AudioFormat& Format() const { return _format; }
    // The frame at `index` (Format().channels samples, valid until the next call), or nullptr
    // past the sound or where the file turns out to be damaged (from there on).
    const float* Frame(std::size_t index);
    bool Damaged() const { return _damaged; }
    // Samples so far that were no finite number and were read as 0.
    std::size_t NotFinite() const { return _notFinite; }

private:
    struct Ogg;
    AudioStream() = default;
    const float* OggFrame(std::size_t index);

    std::span<const std::uint8_t> _bytes;
    AudioFormat _format;
    std::size_t _end = 0; // frames that can be read: the format's, or fewer once damage is found
    bool _damaged = false;
    std::size_t _notFinite = 0;
    // A WAV: where its samples lie.
    std::size_t _wavData = 0;
    int _wavBits = 0;
    bool _wavFloat = false;
    std::unique_ptr<Ogg> _ogg;
    std::vector<float> _block; // the frame of a WAV, the decoded block of an Ogg stream
    std::size_t _blockStart = 0;
    std::size_t _blockFrames = 0;
};

} // namespace Engine
