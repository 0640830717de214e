#include "engine/audio/AudioMixer.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// The S-shaped rise from 0 to 1 of a ramp that is `x` of the way through: it leaves and
// reaches its ends flat, so that the ramp adds no step of its own there.
float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

// Past this many voices (those that sound plus those still fading out) the oldest fades are
// dropped.
constexpr std::size_t MAX_FADING = AudioMixer::MAX_VOICES * 4;

} // namespace

// Adds the voice's stretch from its play position into `out` (interleaved stereo), stepping
// through the clip at its pitch with linear interpolation, at its level times its rise and
// fall. The clip's frames come from its decoded samples or from the voice's stream. A clip
// that does not loop ends at its length; past the end of its samples (a length longer than
// the file) it is silent, and it falls over the last ramp before either end.
void AudioMixer::MixVoice(Voice& voice, std::span<float> out, int outputRate, float rampFrames)
{
    const bool rising = voice.held && voice.wanted > 0.0f && voice.pitch > 0.0f;
    const AudioSamples* pcm = voice.clip->Samples();
    AudioStream* stream = voice.stream.get();
    if ((!pcm && !stream) || (!rising && voice.envelope <= 0.0f)) {
        voice.envelope = rising ? voice.envelope : 0.0f;
        return;
    }
    const std::size_t frames = pcm ? pcm->Frames() : stream->Format().frames;
    const auto channels = static_cast<std::size_t>(pcm ? pcm->channels : stream->Format().channels);
    const double rate = pcm ? pcm->sampleRate : stream->Format().sampleRate;
    // One frame of the clip, left and right; silence where a stream has nothing.
    const auto frameAt = [&](std::size_t index, float& left, float& right) {
        const float* f = pcm ? &pcm->samples[index * channels] : stream->Frame(index);
        left = f ? f[0] : 0.0f;
        right = f && channels > 1 ? f[1] : left;
    };
    const double period = static_cast<double>(voice.clip->Length()) * rate;
    const double heardEnd = std::min(period, static_cast<double>(frames));
    const bool fallsAtEnd = !voice.loop || heardEnd < period;
    const double step = static_cast<double>(voice.pitch) * rate / outputRate;
    const float ramp = 1.0f / rampFrames;
    double position = voice.position * rate;
    for (std::size_t i = 0; i + 1 < out.size(); i += 2, position += step) {
        if (position >= period) {
            if (!voice.loop || period <= 0.0) {
                voice.envelope = 0.0f;
                break;
            }
            position = std::fmod(position, period);
        }
        voice.envelope = rising ? std::min(1.0f, voice.envelope + ramp) : std::max(0.0f, voice.envelope - ramp);
        if (voice.envelope <= 0.0f) {
            break;
        }
        if (voice.levelRamp < 1.0f) {
            voice.levelRamp = std::min(1.0f, voice.levelRamp + ramp);
            voice.level = voice.levelFrom + (voice.levelTo - voice.levelFrom) * Smooth(voice.levelRamp);
        }
        float gain = voice.level * Smooth(voice.envelope);
        if (fallsAtEnd && step > 0.0) {
            const double remaining = (heardEnd - position) / step;
            if (remaining < rampFrames) {
                gain *= Smooth(static_cast<float>(std::max(0.0, remaining) / rampFrames));
            }
        }
        const auto index = static_cast<std::size_t>(position);
        if (index >= frames) {
            continue;
        }
        const std::size_t next = index + 1 < frames ? index + 1 : index;
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        float aLeft = 0.0f, aRight = 0.0f, bLeft = 0.0f, bRight = 0.0f;
        frameAt(index, aLeft, aRight);
        frameAt(next, bLeft, bRight);
        out[i] += (aLeft + (bLeft - aLeft) * fraction) * gain;
        out[i + 1] += (aRight + (bRight - aRight) * fraction) * gain;
    }
    voice.position = position / rate;
}

AudioMixer::~AudioMixer()
{
    FadeOut();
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
    for (AudioSource* source : _sources) {
        source->Advance(seconds);
    }
}

void AudioMixer::SetOutput(std::unique_ptr<IAudioOutput> output)
{
    FadeOut();
    _output = std::move(output);
    _pendingFrames = 0.0;
    _voices.clear();
    _limiter = AudioLimiter{};
}

void AudioMixer::FadeOut()
{
    const bool sounding = std::any_of(_voices.begin(), _voices.end(), [](const Voice& v) { return v.envelope > 0.0f; });
    if (!_output || !(sounding || _limiter.Holding()) || _output->SampleRate() <= 0) {
        _voices.clear();
        return;
    }
    for (Voice& voice : _voices) {
        voice.held = false;
        voice.id = 0;
    }
    // The fall, and what the limiter still holds of it and of the frames before.
    const int rate = _output->SampleRate();
    MixAndWrite(static_cast<std::size_t>(std::ceil(RAMP_SECONDS * static_cast<float>(rate))) + 1 +
                    AudioLimiter::LookaheadFrames(rate),
                rate);
    _voices.clear();
}

void AudioMixer::FollowSources()
{
    struct Wanted {
        const AudioClipPtr* clip;
        std::uint64_t id;
        float time;
        float pitch;
        float gain;
        bool loop;
        int priority;
    };
    std::vector<Wanted> wanted;
    for (const AudioSource* source : _sources) {
        const float gain = source->EffectiveVolume();
        const float pitch = std::max(0.0f, source->_pitch);
        if (source->_playing && source->_clip) {
            wanted.push_back(
                {&source->_clip, source->_voice, source->_time, pitch, gain, source->_loop, source->_priority});
        }
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const Wanted& a, const Wanted& b) { return a.priority < b.priority; });
    if (wanted.size() > MAX_VOICES) {
        wanted.resize(MAX_VOICES);
    }
    for (Voice& voice : _voices) {
        voice.held = false;
    }
    for (const Wanted& w : wanted) {
        auto voice =
            std::find_if(_voices.begin(), _voices.end(), [&](const Voice& v) { return v.id != 0 && v.id == w.id; });
        if (voice == _voices.end()) {
            // A new sound starts where its source is, at its volume, and rises from silence.
            // From then on the mixer keeps its place itself, so that frames whose length is
            // no whole number of output frames join without a gap or an overlap.
            voice = _voices.insert(_voices.end(), Voice{});
            voice->id = w.id;
            voice->clip = *w.clip;
            voice->stream = voice->clip->OpenStream();
            voice->position = w.time;
            voice->level = voice->levelFrom = voice->levelTo = w.gain;
        }
        if (w.gain > 0.0f && w.gain != voice->levelTo) {
            // A new volume is reached over a ramp from what is heard now.
            voice->levelFrom = voice->level;
            voice->levelTo = w.gain;
            voice->levelRamp = 0.0f;
        }
        voice->held = true;
        voice->pitch = w.pitch;
        voice->wanted = w.gain;
        voice->loop = w.loop;
    }
    // What no source holds any longer (stopped, cut off, destroyed, past the voice
    // limit) fades out from where it is and can never be taken up again.
    for (Voice& voice : _voices) {
        if (!voice.held) {
            voice.id = 0;
        }
    }
    for (std::size_t i = 0; _voices.size() > MAX_FADING && i < _voices.size();) {
        if (!_voices[i].held) {
            _voices.erase(_voices.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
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
    FollowSources();
    MixAndWrite(static_cast<std::size_t>(whole), rate);
}

void AudioMixer::MixAndWrite(std::size_t frames, int rate)
{
    _mix.assign(frames * 2, 0.0f);
    const float rampFrames = std::max(1.0f, RAMP_SECONDS * static_cast<float>(rate));
    for (Voice& voice : _voices) {
        MixVoice(voice, _mix, rate, rampFrames);
        if (voice.stream) {
            voice.clip->NoteStream(*voice.stream);
        }
    }
    std::erase_if(_voices, [](const Voice& v) { return !v.held && v.envelope <= 0.0f; });
    _limiter.Process(_mix, rate);
    _output->Write(_mix);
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
