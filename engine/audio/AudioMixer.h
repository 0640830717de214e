#pragma once

#include "engine/audio/Fwd.h"

#include <vector>

namespace Engine {

// The headless mixer: advances the play position of every enabled source by the real
// time of each frame (the game's time scale does not slow sound). Sources and listeners
// register themselves while they are enabled in a scene of the engine.
class AudioMixer {
public:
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

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners;
    float _volume = 1.0f;
    bool _paused = false;
    bool _warnedListeners = false;
};

} // namespace Engine
