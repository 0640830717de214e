#include "engine/audio/AudioMixer.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioMixer::~AudioMixer()
{
    // Components that outlive the mixer must not call back into it.
    for (AudioSource* source : _sources) {
        source->_mixer = nullptr;
    }
    for (AudioListener* listener : _listeners) {
        listener->_mixer = nullptr;
    }
    _sources.clear();
    _listeners.clear();
}

void AudioMixer::Advance(float seconds)
{
    if (_paused || !(seconds > 0.0f) || !std::isfinite(seconds)) {
        return;
    }
    for (AudioSource* source : _sources) {
        source->Advance(seconds);
    }
}

void AudioMixer::SetVolume(float volume)
{
    if (std::isfinite(volume)) {
        _volume = Mathf::Clamp01(volume);
    }
}

std::vector<AudioSource*> AudioMixer::PlayingSources() const
{
    std::vector<AudioSource*> out;
    for (AudioSource* source : _sources) {
        if (source->IsPlaying()) {
            out.push_back(source);
        }
    }
    return out;
}

void AudioMixer::Add(AudioSource& source)
{
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) {
        _sources.push_back(&source);
    }
}

void AudioMixer::Remove(AudioSource& source) { std::erase(_sources, &source); }

void AudioMixer::Add(AudioListener& listener)
{
    if (std::find(_listeners.begin(), _listeners.end(), &listener) != _listeners.end()) {
        return;
    }
    _listeners.push_back(&listener);
    if (_listeners.size() > 1 && !_warnedListeners) {
        _warnedListeners = true;
        Log::Warning("There are {} audio listeners in the scene; the first one counts", _listeners.size());
    }
}

void AudioMixer::Remove(AudioListener& listener) { std::erase(_listeners, &listener); }

} // namespace Engine
