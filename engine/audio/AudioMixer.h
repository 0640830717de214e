#pragma once

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Fwd.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

// The headless mixer: advances the play position of every enabled source by the real
// time of each frame (the game's time scale does not slow sound). Sources and listeners
// register themselves while they are enabled in a scene of the engine.
//
// With an output each frame is also heard: before the positions move on, the mixer renders
// the frame's stretch of sound from the sources as they stand (clip, position, loop, volume
// with mute and the listener volume, pitch) and hands it to the output. At most MAX_VOICES
// clips sound at once (a one-shot is a clip too); past that the sources of the lowest
// priority (the highest number) are not heard, while their positions still move.
class AudioMixer {
public:
    static constexpr std::size_t MAX_VOICES = 32;

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    ~AudioMixer();

    // One frame of `seconds` real time. Nothing advances while paused.
    void Advance(float seconds);

    // Global listener volume, 0..1.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }

    // The listener that counts, or nullptr; warns once when more than one is enabled.
    AudioListener* Listener() const { return _listeners.empty() ? nullptr : _listeners.front(); }
    std::size_t ListenerCount() const { return _listeners.size(); }

    const std::vector<AudioSource*>& Sources() const { return _sources; }
    // The enabled sources that are sounding now, in registration order.
    std::vector<AudioSource*> PlayingSources() const;

    // Takes the output that plays what the mixer renders; nullptr: silent, as headless.
    void SetOutput(std::unique_ptr<IAudioOutput> output);
    IAudioOutput* Output() const { return _output.get(); }

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    void Render(float seconds);

    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners;
    float _volume = 1.0f;
    bool _paused = false;
    bool _warnedListeners = false;
    std::unique_ptr<IAudioOutput> _output;
    // Output frames owed to the clock but not yet rendered (less than one).
    double _pendingFrames = 0.0;
    std::vector<float> _mix;
};

} // namespace Engine
