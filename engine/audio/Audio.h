#pragma once

#include "engine/audio/AudioDecode.h"
#include "engine/audio/Fwd.h"
#include "engine/core/Budget.h"
#include "engine/scene/Component.h"
#include "engine/templates/Fwd.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

// The decoded sound the clips of one bundle may hold at once, in samples (DEFAULT_SAMPLES is
// 192 MB of it). A clip takes its share when it decodes and gives it back when it goes.
class SoundBudget : public Budget {
public:
    static constexpr std::size_t DEFAULT_SAMPLES = std::size_t{48} << 20;
    explicit SoundBudget(std::size_t samples = DEFAULT_SAMPLES) : Budget(samples) {}
};

// A sound asset: its name, its length in seconds and, when it came from a file, the file's
// bytes. Shared by every source that plays it. On first use (only an output stage asks) a
// clip of at most MAX_CLIP_SAMPLES for which its budget has room is decoded, once, and held
// decoded; a longer one, or one that finds no room, is played from its file as it plays, each
// voice with a stream of its own (OpenStream). Nothing of a clip is cut. A clip without a file
// or whose file does not decode is silent. What the file holds beyond the sound (another
// format further on, samples that are no number) is said once.
class AudioClip {
public:
    AudioClip(std::string name, float length) : _name(std::move(name)), _length(length > 0.0f ? length : 0.0f) {}
    AudioClip(std::string name, float length, std::vector<std::uint8_t> encoded,
              std::shared_ptr<SoundBudget> budget = {});
    // A clip of decoded samples; its length is theirs. A sample that is no finite number is
    // 0 (said once).
    AudioClip(std::string name, AudioSamples samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();
    float Length() const { return _length; }
    // The decoded samples, or nullptr: the clip is streamed, or silent (the first failure is
    // logged with the clip's name).
    const AudioSamples* Samples() const;
    // The clip is played from its file as it plays.
    bool Streamed() const;
    // A stream of a streamed clip for one voice, or nullptr.
    std::unique_ptr<AudioStream> OpenStream() const;
    // Said by a voice's stream when it goes: what it found wrong, said once for the clip.
    void NoteStream(const AudioStream& stream) const;

private:
    friend struct AudioTestAccess;
    void Decode() const;
    void Prepare() const;

    std::string _name;
    float _length;
    std::vector<std::uint8_t> _encoded;
    mutable std::optional<AudioSamples> _samples;
    mutable bool _decoded = false;
    mutable bool _streamed = false;
    mutable std::atomic<bool> _warnedStream{false};
    std::shared_ptr<SoundBudget> _budget;
    mutable std::size_t _charged = 0; // samples taken from the budget
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Plays one clip at a time. The mixer advances its play
// position with real time times the pitch; a clip that does not loop stops at its length.
// Template fields: clip, clipLength, volume, pitch, loop, mute, priority, playOnAwake,
// spatialBlend.
class AudioSource : public ComponentBase<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return _clip; }
    // Changing the clip stops the source and rewinds it.
    void SetClip(AudioClipPtr clip);

    float Volume() const { return _volume; }
    void SetVolume(float volume); // clamped to 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch); // clamped to -3..3; a negative pitch counts as 0 here
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    void SetMute(bool mute) { _mute = mute; }
    void SetPriority(int priority); // clamped to 0..256
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    void SetSpatialBlend(float blend);

    // Play position of the clip in seconds. Set before Play to start part-way in.
    float Time() const { return _time; }
    void SetTime(float seconds);

    // Starts the clip from Time(); a source that is already playing starts again from 0.
    // Without a clip nothing happens. A source that is not active and enabled does not play.
    void Play();
    // Stops the clip and rewinds to 0.
    void Stop();
    bool IsPlaying() const { return _playing; }

    // What a listener hears of the main clip: 0 when muted, else its volume.
    float EffectiveVolume() const;

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioMixer;
    friend struct AudioTestAccess;
    void Advance(float seconds);
    void Detach();

    AudioMixer* _mixer = nullptr;
    AudioClipPtr _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    int _priority = 128;
    bool _playOnAwake = true;
    float _spatialBlend = 0.0f;
    float _time = 0.0f;
    // Names this play of the main clip to the mixer: a new one whenever the position jumps
    // (Play, SetTime), so that what sounded before fades out instead of jumping.
    std::uint64_t _voice = 0;
    bool _playing = false;
};

// The ear of the scene. One is expected; with several, the first enabled one counts.
class AudioListener : public ComponentBase<AudioListener> {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : ComponentBase(other) {}
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioMixer;
    void Detach();
    AudioMixer* _mixer = nullptr;
};

void RegisterAudioComponents(ComponentRegistry& registry);

} // namespace Engine
