#pragma once

#include "engine/audio/AudioDecode.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Fwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

// The headless mixer: advances the play position of every enabled source by the real
// time of each frame (the game's time scale does not slow sound). Sources and listeners
// register themselves while they are enabled in a scene of the engine.
//
// With an output each frame is also heard: before the positions move on, the mixer renders
// the frame's stretch of sound from the sources as they stand (clip, position, loop, volume
// with mute, pitch) and hands it to the output. At most MAX_VOICES
// clips sound at once; past that the sources of the lowest
// priority (the highest number) are not heard, while their positions still move.
//
// No sound begins, ends or changes its volume in one step: a clip that starts (or starts
// again, or is let in past the voice limit) rises over RAMP_SECONDS; one that is stopped,
// cut off by a new clip, muted, destroyed with its object or pushed out by the voice
// limit goes on from where it was and falls over RAMP_SECONDS; a clip that ends on its own
// falls over its last RAMP_SECONDS; a volume step is spread over as long. When a sound stops
// is not changed, only how. The sum then passes the limiter (AudioLimiter): a sum within its
// target, under a true-peak ceiling of -1 dBTP, is heard exactly as it is, and clips that overlap
// past it are scaled, never clipped, so that nothing reaches full scale, not even once a device
// has converted it; everything is heard the limiter's look-ahead (AudioLimiter::LookaheadFrames)
// after its frame.
// When the output goes (another takes its place, or the mixer itself goes), what sounds falls
// over RAMP_SECONDS into it first, and the limiter lets out all it holds, so that closing the
// device makes no click either.
class AudioMixer {
public:
    static constexpr std::size_t MAX_VOICES = 32;
    static constexpr float RAMP_SECONDS = 0.005f;

    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    ~AudioMixer();

    // One frame of `seconds` real time.
    void Advance(float seconds);

    // Takes the output that plays what the mixer renders; nullptr: silent, as headless. The
    // output it had hears what sounded fall to silence before it goes.
    void SetOutput(std::unique_ptr<IAudioOutput> output);
    IAudioOutput* Output() const { return _output.get(); }

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);

private:
    // One clip the output hears: followed from frame to frame by the source's number for it,
    // and kept after its source let go of it until it has faded out.
    struct Voice {
        std::uint64_t id = 0; // 0 once no source holds it: it only fades out
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<AudioStream> stream; // a streamed clip's, read as this voice plays
        double position = 0.0; // seconds into the clip
        float pitch = 1.0f;
        float wanted = 0.0f; // the source's volume in this frame
        float level = 0.0f;  // the volume heard, moving from `levelFrom` to `levelTo`
        float levelFrom = 0.0f;
        float levelTo = 0.0f;
        float levelRamp = 1.0f; // 0..1 of the way
        float envelope = 0.0f;  // 0..1, the rise and fall
        bool loop = false;
        bool held = false; // a source wants it heard in this frame
    };
    void Render(float seconds);
    // Mixes `frames` output frames of the voices as they stand, limits and writes them.
    void MixAndWrite(std::size_t frames, int rate);
    // Lets every voice fall over RAMP_SECONDS into the output, which then hears nothing more.
    void FadeOut();
    void FollowSources();
    static void MixVoice(Voice& voice, std::span<float> out, int outputRate, float rampFrames);

    std::vector<AudioSource*> _sources;
    std::vector<AudioListener*> _listeners;
    bool _warnedListeners = false;
    std::unique_ptr<IAudioOutput> _output;
    // Output frames owed to the clock but not yet rendered (less than one).
    double _pendingFrames = 0.0;
    std::vector<float> _mix;
    std::vector<Voice> _voices;
    AudioLimiter _limiter;
};

} // namespace Engine
