/*
 * Holds the sound of clips and the play state of the sources that use them. An AudioClip decides
 * on first use whether its bytes are decoded whole or streamed, and keeps that answer for its
 * lifetime. An AudioSource keeps a position, which Advance moves on, and a voice number that
 * changes when the position is set anew. Sources and listeners join the AudioMixer when enabled
 * and leave it when disabled or destroyed, because it is handed references to them.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }

// Every play of a clip has its own number, by which the mixer follows it from frame to frame.
std::uint64_t NewVoice()
{
    // The first number given is 1, so a source's initial _voice of 0 names no play. The atomic
    // keeps numbers distinct even when drawn from several threads.
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void WarnNotFinite(const std::string& clip, std::size_t count)
{
    Log::Warning("Audio clip '{}' holds {} samples that are no finite number; they are heard as silence", clip, count);
}

} // namespace

AudioClip::AudioClip(std::string name, float length, std::vector<std::uint8_t> encoded,
                     std::shared_ptr<SoundBudget> budget)
    : _name(std::move(name)), _length(length > 0.0f ? length : 0.0f), _encoded(std::move(encoded)),
      _budget(std::move(budget))
{}

AudioClip::~AudioClip()
{
    // _charged stays 0 unless Decode took a share, so a streamed or unused clip gives nothing
    // back.
    if (_budget) {
        _budget->Give(_charged);
    }
}

// The length is frames over rate: 22050 frames at 44100 Hz make 0.5 s. It is read from samples
// before they are moved away, which holds only while _length is declared before _samples. _decoded
// starts true, so Prepare never looks for encoded bytes.
AudioClip::AudioClip(std::string name, AudioSamples samples)
    : _name(std::move(name)),
      _length(samples.sampleRate > 0 ? static_cast<float>(static_cast<double>(samples.Frames()) / samples.sampleRate)
                                     : 0.0f),
      _samples(std::move(samples)), _decoded(true)
{
    // Without a rate or a channel count the samples have no meaning; the clip then counts as
    // silent and Samples gives nullptr.
    if (_samples->sampleRate <= 0 || _samples->channels <= 0) {
        _samples.reset();
        return;
    }
    std::size_t notFinite = 0;
    for (float& sample : _samples->samples) {
        if (!std::isfinite(sample)) {
            sample = 0.0f;
            ++notFinite;
        }
    }
    if (notFinite > 0) {
        WarnNotFinite(_name, notFinite);
    }
}

const AudioSamples* AudioClip::Samples() const
{
    Prepare();
    return _samples ? &*_samples : nullptr;
}

bool AudioClip::Streamed() const
{
    Prepare();
    return _streamed;
}

void AudioClip::Prepare() const
{
    if (!_decoded) {
        // Means that decoding was tried, not that it worked. Set before Decode, so that a clip
        // that fails logs its error once and is not tried again.
        _decoded = true;
        if (!_encoded.empty()) {
            Decode();
        }
    }
}

void AudioClip::Decode() const
{
    auto format = ReadAudioFormat(_encoded);
    if (!format.Ok()) {
        Log::Error("Audio clip '{}' does not decode ({}); it stays silent", _name, format.ErrorMessage());
        return;
    }
    if (format->formatChanges) {
        Log::Warning("Audio clip '{}' goes on in another format after {:.3f} s; that part is not heard", _name,
                     format->Seconds());
    }
    // Limits count samples, not frames: 10 s of stereo at 44100 Hz are 441000 frames but 882000
    // samples.
    const std::size_t samples = format->frames * static_cast<std::size_t>(format->channels);
    const std::size_t room = _budget ? std::min(MAX_CLIP_SAMPLES, _budget->Left()) : MAX_CLIP_SAMPLES;
    if (samples > room) {
        // Too long to hold decoded, or no room left in its bundle's budget: played from its file.
        _streamed = true;
        Log::Debug("Audio clip '{}' ({:.1f} s) plays from its file as it plays", _name, format->Seconds());
        return;
    }
    DecodeNotes notes;
    Result<AudioSamples> decoded = DecodeAudio(_encoded, room, &notes);
    if (!decoded.Ok()) {
        Log::Error("Audio clip '{}' does not decode ({}); it stays silent", _name, decoded.ErrorMessage());
        return;
    }
    _samples = std::move(decoded).Value();
    if (notes.cut) {
        Log::Warning("Audio clip '{}' holds more sound than its headers say; only its first {:.3f} s are heard", _name,
                     static_cast<double>(_samples->Frames()) / _samples->sampleRate);
    }
    if (notes.notFinite > 0) {
        WarnNotFinite(_name, notes.notFinite);
    }
    // Decoded within the room its budget had left, so its share fits there.
    if (_budget && _budget->Take(_samples->samples.size())) {
        _charged = _samples->samples.size();
    }
}

std::unique_ptr<AudioStream> AudioClip::OpenStream() const
{
    // Streamed settles the question first, so the first call here may decode the whole clip and
    // then return nullptr because no stream is needed.
    if (!Streamed()) {
        return nullptr;
    }
    // The stream reads _encoded in place, without a copy: the clip must outlive every stream it
    // hands out.
    auto stream = AudioStream::Open(_encoded);
    if (!stream.Ok()) {
        // exchange returns the old value, so of several voices that fail only the first one logs.
        // NoteStream uses the same flag, which makes it one message per clip for both.
        if (!_warnedStream.exchange(true)) {
            Log::Error("Audio clip '{}' does not play from its file ({}); it stays silent", _name,
                       stream.ErrorMessage());
        }
        return nullptr;
    }
    return std::move(stream).Value();
}

void AudioClip::NoteStream(const AudioStream& stream) const
{
    // The exchange stands last on purpose: a stream with nothing to report must not use up the
    // clip's single message.
    if ((stream.Damaged() || stream.NotFinite() > 0) && !_warnedStream.exchange(true)) {
        if (stream.Damaged()) {
            Log::Error("Audio clip '{}' is damaged in its file; what follows the damage is silent", _name);
        } else {
            WarnNotFinite(_name, stream.NotFinite());
        }
    }
}

// Copies the settings and shares the clip, but not the play state: the copy starts stopped at 0
// and without a mixer, and joins one in its own OnEnable. Copying _mixer would make it remove
// itself from a mixer it never joined.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentBase(other), _clip(other._clip), _volume(other._volume), _pitch(other._pitch), _loop(other._loop),
      _mute(other._mute), _priority(other._priority), _playOnAwake(other._playOnAwake),
      _spatialBlend(other._spatialBlend)
{}

AudioSource::~AudioSource() { Detach(); }

void AudioSource::SetClip(AudioClipPtr clip)
{
    Stop();
    _clip = std::move(clip);
}

// A value that is not finite leaves the old volume in place, since clamping does not reliably stop
// a NaN.
void AudioSource::SetVolume(float volume) { _volume = Finite(volume) ? Mathf::Clamp01(volume) : _volume; }

void AudioSource::SetPitch(float pitch) { _pitch = Finite(pitch) ? Mathf::Clamp(pitch, -3.0f, 3.0f) : _pitch; }

void AudioSource::SetPriority(int priority) { _priority = std::clamp(priority, 0, 256); }

void AudioSource::SetSpatialBlend(float blend)
{
    _spatialBlend = Finite(blend) ? Mathf::Clamp01(blend) : _spatialBlend;
}

void AudioSource::SetTime(float seconds)
{
    if (!Finite(seconds)) {
        return;
    }
    // Without a clip the range is 0 to 0, so the position becomes 0. As SetClip rewinds too, the
    // clip has to be set before the time.
    const float length = _clip ? _clip->Length() : 0.0f;
    _time = Mathf::Clamp(seconds, 0.0f, length);
    _voice = NewVoice();
}

void AudioSource::Play()
{
    if (!_clip) {
        Log::Debug("AudioSource on '{}': Play without a clip", GetSceneObject().Name());
        return;
    }
    if (!IsActiveAndEnabled()) {
        return;
    }
    // Only a running source is rewound; a stopped one keeps _time, which lets SetTime before Play
    // start part-way in.
    if (_playing) {
        _time = 0.0f;
    }
    // A clip of length 0 has nothing to play; a source that does not loop then ends at once.
    if (_clip->Length() <= 0.0f && !_loop) {
        _playing = false;
        _time = 0.0f;
        return;
    }
    _playing = true;
    _voice = NewVoice();
}

void AudioSource::Stop()
{
    _playing = false;
    _time = 0.0f;
}

float AudioSource::EffectiveVolume() const
{
    if (_mute) {
        return 0.0f;
    }
    return _volume;
}

// Moves the position by time times pitch: 0.5 s at pitch 2 is a step of 1 s. A negative pitch
// gives a step of 0, so the source stays where it is and keeps playing.
void AudioSource::Advance(float seconds)
{
    const float step = seconds * std::max(0.0f, _pitch);
    if (_playing && _clip) {
        const float length = _clip->Length();
        _time += step;
        if (_time >= length) {
            if (_loop && length > 0.0f) {
                // Keeps the overshoot, so loops do not drift: in a clip of 2 s, 1.9 plus a step of
                // 0.3 gives 2.2 and goes on at 0.2. The length test guards fmod against a zero
                // divisor, which would make the position NaN; a looping clip of length 0 stops
                // below instead.
                _time = std::fmod(_time, length);
            } else {
                _playing = false;
                _time = 0.0f;
            }
        }
    }
}

void AudioSource::ReadFields(const FieldReader& fields)
{
    if (fields.Has("clip")) {
        const std::string name = fields.String("clip");
        const float length = fields.Float("clipLength", 0.0f);
        if (!Finite(length) || length < 0.0f) {
            fields.Fail("field 'clipLength' must be a length in seconds, 0 or more");
        }
        // This clip has a name and a length but no bytes: it is silent, yet the source runs for
        // that length.
        _clip = std::make_shared<AudioClip>(name, length);
    }
    // The current value is the default here and below, so a field the template leaves out changes
    // nothing.
    SetVolume(fields.Float("volume", _volume));
    SetPitch(fields.Float("pitch", _pitch));
    _loop = fields.Bool("loop", _loop);
    _mute = fields.Bool("mute", _mute);
    SetPriority(fields.Int("priority", _priority));
    _playOnAwake = fields.Bool("playOnAwake", _playOnAwake);
    SetSpatialBlend(fields.Float("spatialBlend", _spatialBlend));
}

void AudioSource::OnEnable()
{
    if (!_mixer) {
        _mixer = GetModule<AudioMixer>();
        if (_mixer) {
            _mixer->Add(*this);
        }
    }
    // Applies at every enable, not just the first: OnDisable stopped and rewound the source, so it
    // starts again from 0.
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable()
{
    Stop();
    Detach();
}

void AudioSource::OnDestroy() { Detach(); }

// Reached from OnDisable, OnDestroy and the destructor. Clearing _mixer makes the later calls do
// nothing, so the source is removed once for each time it was added.
void AudioSource::Detach()
{
    if (_mixer) {
        _mixer->Remove(*this);
        _mixer = nullptr;
    }
}

AudioListener::~AudioListener() { Detach(); }

void AudioListener::OnEnable()
{
    if (!_mixer) {
        _mixer = GetModule<AudioMixer>();
        if (_mixer) {
            _mixer->Add(*this);
        }
    }
}

void AudioListener::OnDisable() { Detach(); }

void AudioListener::OnDestroy() { Detach(); }

void AudioListener::Detach()
{
    if (_mixer) {
        _mixer->Remove(*this);
        _mixer = nullptr;
    }
}

void RegisterAudioComponents(ComponentRegistry& registry)
{
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

} // namespace Engine
