#include "engine/audio/AudioMixer.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// One clip sounding: the source's main clip or one of its one-shots.
struct Voice {
    const AudioClip* clip;
    const AudioSamples* samples;
    float time;
    float pitch;
    float gain;
    bool loop;
    int priority;
};

// Adds the voice's stretch from its play position into `out` (interleaved stereo), stepping
// through the clip at its pitch with linear interpolation. A clip that does not loop ends at
// its length; past the end of its samples (a length longer than the file) it is silent.
void MixVoice(const Voice& voice, std::span<float> out, int outputRate)
{
    const AudioSamples& pcm = *voice.samples;
    const std::size_t frames = pcm.Frames();
    const auto channels = static_cast<std::size_t>(pcm.channels);
    const double rate = pcm.sampleRate;
    const double period = static_cast<double>(voice.clip->Length()) * rate;
    const double step = static_cast<double>(voice.pitch) * rate / outputRate;
    double position = static_cast<double>(voice.time) * rate;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2, position += step) {
        if (position >= period) {
            if (!voice.loop || period <= 0.0) {
                break;
            }
            position = std::fmod(position, period);
        }
        const auto index = static_cast<std::size_t>(position);
        if (index >= frames) {
            continue;
        }
        const std::size_t next = index + 1 < frames ? index + 1 : index;
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        const float* a = &pcm.samples[index * channels];
        const float* b = &pcm.samples[next * channels];
        const float left = a[0] + (b[0] - a[0]) * fraction;
        const float right = channels > 1 ? a[1] + (b[1] - a[1]) * fraction : left;
        out[i] += left * voice.gain;
        out[i + 1] += right * voice.gain;
    }
}

} // namespace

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
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        return;
    }
    if (_output) {
        Render(seconds);
    }
    if (_paused) {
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

void AudioMixer::SetOutput(std::unique_ptr<IAudioOutput> output)
{
    _output = std::move(output);
    _pendingFrames = 0.0;
}

void AudioMixer::Render(float seconds)
{
    const int rate = _output->SampleRate();
    if (rate <= 0) {
        return;
    }
    _pendingFrames += static_cast<double>(seconds) * rate;
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    _mix.assign(static_cast<std::size_t>(whole) * 2, 0.0f);
    if (!_paused) {
        std::vector<Voice> voices;
        for (const AudioSource* source : _sources) {
            const float gain = source->EffectiveVolume();
            const float pitch = std::max(0.0f, source->_pitch);
            if (source->_playing && source->_clip) {
                voices.push_back(
                    {source->_clip.get(), nullptr, source->_time, pitch, gain, source->_loop, source->_priority});
            }
            for (const AudioSource::OneShot& shot : source->_oneShots) {
                voices.push_back(
                    {shot.clip.get(), nullptr, shot.time, pitch, gain * shot.volumeScale, false, source->_priority});
            }
        }
        std::stable_sort(voices.begin(), voices.end(),
                         [](const Voice& a, const Voice& b) { return a.priority < b.priority; });
        if (voices.size() > MAX_VOICES) {
            voices.resize(MAX_VOICES);
        }
        for (Voice& voice : voices) {
            if (voice.gain <= 0.0f || voice.pitch <= 0.0f) {
                continue;
            }
            voice.samples = voice.clip->Samples();
            if (voice.samples) {
                MixVoice(voice, _mix, rate);
            }
        }
        for (float& sample : _mix) {
            sample = Mathf::Clamp(sample, -1.0f, 1.0f);
        }
    }
    _output->Write(_mix);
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
