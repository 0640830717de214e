#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDecode.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioTweens.h"
#include "engine/audio/testing/TruePeak.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <memory>
#include <vector>

using namespace Engine;

namespace {

constexpr int RATE = 1000;
// Everything is heard this many output frames after the frame it sounds in.
const std::size_t DELAY = AudioLimiter::LookaheadFrames(RATE);

// Keeps every stereo sample the mixer writes; `written` outlives the engine, whose mixer writes
// the fall of what still sounds as it goes.
class CaptureOutput : public IAudioOutput {
public:
    explicit CaptureOutput(std::vector<float>& written, int rate = RATE) : _written(written), _rate(rate) {}
    int SampleRate() const override { return _rate; }
    void Write(std::span<const float> stereo) override
    {
        _written.insert(_written.end(), stereo.begin(), stereo.end());
    }

private:
    std::vector<float>& _written;
    int _rate;
};

// A mono clip whose every sample is `level`, `seconds` long at the output's rate.
AudioClipPtr Level(float level, float seconds, const char* name = "level")
{
    AudioSamples samples{RATE, 1, std::vector<float>(static_cast<std::size_t>(seconds * RATE), level)};
    return std::make_shared<AudioClip>(name, std::move(samples));
}

// A mono clip rising from 0 by 1/1000 a sample, so a sample tells where in the clip it came from.
AudioClipPtr Ramp(float seconds)
{
    AudioSamples samples{RATE, 1, {}};
    for (int i = 0; i < static_cast<int>(seconds * RATE); ++i) {
        samples.samples.push_back(static_cast<float>(i) / 1000.0f);
    }
    return std::make_shared<AudioClip>("ramp", std::move(samples));
}

struct OutputFixture : ::testing::Test {
    std::vector<float> written;
    Runtime engine;
    Scene& scene = engine.Scenes().CreateScene("Test");

    OutputFixture() { engine.Audio().SetOutput(std::make_unique<CaptureOutput>(written)); }

    AudioSource& Source(AudioClipPtr clip, const char* name = "Sound")
    {
        SceneObject& object = scene.CreateRoot(name);
        AudioSource& source = object.AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(std::move(clip));
        return source;
    }

    // The left channel of what output frame `frame` sounds, as it is heard.
    float Left(std::size_t frame) const { return written.at((frame + DELAY) * 2); }
};

} // namespace

TEST_F(OutputFixture, EachFrameWritesItsStretchOfTimeAndSilenceWhenNothingPlays)
{
    // 1/60 s at 1000 Hz is 16.67 frames: the remainder carries over, so 60 frames are a second.
    engine.StepFrames(60, 1.0f / 60.0f);
    EXPECT_EQ(written.size(), 2u * RATE);
    for (const float sample : written) {
        ASSERT_EQ(sample, 0.0f);
    }
}

TEST_F(OutputFixture, APlayingClipIsHeardFromItsPositionInBothChannelsUntilItsEnd)
{
    AudioSource& source = Source(Ramp(0.5f));
    engine.Step(0.1f);
    source.Play();
    engine.StepFrames(7, 0.1f);
    ASSERT_EQ(written.size(), 2u * 800);
    EXPECT_EQ(Left(99), 0.0f);        // before Play
    EXPECT_FLOAT_EQ(Left(100), 0.0f); // the clip's first sample
    EXPECT_NEAR(Left(150), 0.050f, 1e-6f);
    EXPECT_FLOAT_EQ(written[(150 + DELAY) * 2 + 1], Left(150)); // a mono clip sounds in both channels
    EXPECT_NEAR(Left(595), 0.495f, 1e-6f);            // as it was made up to its last ramp,
    EXPECT_LT(Left(599), 0.499f * 0.2f);              // then it falls over 5 ms to its end
    EXPECT_EQ(Left(600), 0.0f);                       // it ended at its length
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(OutputFixture, LoopPitchVolumeAndMuteShapeWhatIsHeard)
{
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        float volume;
        bool mute;
        std::vector<std::pair<std::size_t, float>> expected; // output frame, left sample
    };
    const Case cases[] = {
        {"plays the ramp", 1.0f, false, 1.0f, false, {{0, 0.0f}, {250, 0.25f}, {495, 0.495f}, {500, 0.0f}}},
        {"double pitch runs twice as fast and ends sooner",
         2.0f,
         false,
         1.0f,
         false,
         {{100, 0.2f}, {245, 0.49f}, {250, 0.0f}}},
        {"half pitch interpolates between samples", 0.5f, false, 1.0f, false, {{101, 0.0505f}, {900, 0.45f}}},
        {"a loop starts over", 1.0f, true, 1.0f, false, {{499, 0.499f}, {500, 0.0f}, {730, 0.23f}}},
        {"volume scales", 1.0f, false, 0.5f, false, {{400, 0.2f}}},
        {"mute silences", 1.0f, false, 1.0f, true, {{250, 0.0f}, {400, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out;
        Runtime e;
        e.Audio().SetOutput(std::make_unique<CaptureOutput>(out));
        AudioSource& s = e.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetClip(Ramp(0.5f));
        s.SetPitch(c.pitch);
        s.SetLoop(c.loop);
        s.SetVolume(c.volume);
        s.SetMute(c.mute);
        s.Play();
        e.StepFrames(10, 0.1f);
        ASSERT_EQ(out.size(), 2u * 1000);
        for (const auto& [frame, sample] : c.expected) {
            EXPECT_NEAR(out[(frame + DELAY) * 2], sample, 1e-5f) << "at frame " << frame;
        }
    }
}

TEST_F(OutputFixture, ASoundStartedOverAnotherAddsToItAtItsVolume)
{
    AudioSource& source = Source(Level(0.25f, 1.0f, "music"));
    source.SetLoop(true);
    source.Play();
    engine.Step(0.1f);
    AudioSource& click = Source(Level(0.5f, 0.1f, "click"), "Click");
    click.SetVolume(0.5f);
    click.Play();
    engine.StepFrames(2, 0.1f);
    EXPECT_FLOAT_EQ(Left(50), 0.25f);
    EXPECT_FLOAT_EQ(Left(150), 0.5f);  // 0.25 + 0.5 × 0.5
    EXPECT_FLOAT_EQ(Left(250), 0.25f); // the click is over
}

TEST_F(OutputFixture, VolumeFadesAreHeardFrameByFrame)
{
    AudioSource& source = Source(Level(0.5f, 2.0f));
    source.Play();
    DOFade(engine.Tweens(), source, 0.0f, 1.0f).SetEase(Ease::Linear);
    engine.StepFrames(12, 0.1f);
    // Tweens run before the mixer: each frame sounds at the volume the fade reached in it.
    EXPECT_NEAR(Left(50), 0.45f, 1e-4f);
    EXPECT_NEAR(Left(550), 0.2f, 1e-4f);
    EXPECT_NEAR(Left(950), 0.0f, 1e-4f);
    EXPECT_EQ(Left(1150), 0.0f);
}

TEST_F(OutputFixture, PastTheVoiceLimitTheLowestPrioritiesAreNotHeard)
{
    std::vector<AudioSource*> sources;
    for (std::size_t i = 0; i < AudioMixer::MAX_VOICES; ++i) {
        sources.push_back(&Source(Level(0.005f, 1.0f)));
        sources.back()->SetPriority(128);
    }
    AudioSource& important = Source(Level(0.3f, 1.0f));
    important.SetPriority(0);
    for (AudioSource* source : sources) {
        source->Play();
    }
    important.Play();
    engine.Step(0.1f);
    // The important one takes the place of the last-registered priority-128 voice.
    EXPECT_NEAR(Left(50), 0.3f + 0.005f * static_cast<float>(AudioMixer::MAX_VOICES - 1), 1e-5f);
    EXPECT_TRUE(sources.back()->IsPlaying());
}

TEST(AudioDecode, WavFilesOfEveryPcmWidthAndFloatDecode)
{
    const AudioSamples original{8000, 2, {0.0f, 0.5f, -0.5f, 0.25f, 1.0f, -1.0f}};
    const std::vector<std::uint8_t> wav = EncodeWav(original);
    auto decoded = DecodeAudio(wav);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
    EXPECT_EQ(decoded->sampleRate, 8000);
    EXPECT_EQ(decoded->channels, 2);
    ASSERT_EQ(decoded->samples.size(), original.samples.size());
    for (std::size_t i = 0; i < original.samples.size(); ++i) {
        EXPECT_NEAR(decoded->samples[i], original.samples[i], 1.0f / 32000.0f);
    }
    EXPECT_NEAR(EncodedAudioLength(wav), 3.0f / 8000.0f, 1e-7f);

    // The same header with other sample formats: format tag at 20, bits at 34.
    struct Case {
        const char* name;
        std::uint16_t format;
        std::uint16_t bits;
        std::vector<std::uint8_t> data;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"8-bit unsigned", 1, 8, {128, 192, 64, 255}, {0.0f, 0.5f, -0.5f, 127.0f / 128.0f}},
        {"24-bit", 1, 24, {0, 0, 0x40, 0, 0, 0xC0}, {0.5f, -0.5f}},
        {"32-bit float", 3, 32, {0, 0, 0, 0x3F, 0, 0, 0x80, 0xBE}, {0.5f, -0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file = EncodeWav(AudioSamples{8000, 1, {}});
        file[20] = static_cast<std::uint8_t>(c.format);
        file[34] = static_cast<std::uint8_t>(c.bits);
        file[40] = static_cast<std::uint8_t>(c.data.size());
        file.insert(file.end(), c.data.begin(), c.data.end());
        auto samples = DecodeAudio(file);
        ASSERT_TRUE(samples.Ok()) << samples.ErrorMessage();
        ASSERT_EQ(samples->samples.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(samples->samples[i], c.expected[i], 1e-6f);
        }
    }
}

TEST(AudioDecode, AClipThatDoesNotDecodeIsSilentAndSaysSoOnce)
{
    // The stand-in's old placeholder: a RIFF header and nothing else.
    const std::vector<std::uint8_t> placeholder{'R', 'I', 'F', 'F', '0', '0', '0', '0', 'W', 'A', 'V', 'E'};
    const std::vector<std::uint8_t> mp3{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    const std::vector<std::uint8_t> truncatedOgg{'O', 'g', 'g', 'S', 0, 2, 0, 0};
    for (const std::vector<std::uint8_t>* bytes : {&placeholder, &mp3, &truncatedOgg}) {
        EXPECT_FALSE(DecodeAudio(*bytes).Ok());
        EXPECT_EQ(EncodedAudioLength(*bytes), 0.0f);
    }

    std::vector<float> written;
    Runtime engine;
    engine.Audio().SetOutput(std::make_unique<CaptureOutput>(written));
    LogCapture log;
    AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(std::make_shared<AudioClip>("broken", 1.0f, placeholder));
    source.Play();
    engine.StepFrames(3, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(LogCount(log, LogLevel::Error), 1) << LogText(log);
    EXPECT_TRUE(LogContains(log, "broken", LogLevel::Error));
    for (const float sample : written) {
        ASSERT_EQ(sample, 0.0f);
    }
}

namespace {

constexpr int DEVICE_RATE = 44100;

// A 440 Hz tone of `peak` at the device's rate whose first sample is 0.6 of its peak (a sound
// that does not start from silence), `frames` long.
AudioClipPtr Tone(float peak, std::size_t frames, const char* name = "tone")
{
    AudioSamples samples{DEVICE_RATE, 1, std::vector<float>(frames)};
    const double start = std::asin(0.6);
    for (std::size_t i = 0; i < frames; ++i) {
        samples.samples[i] = static_cast<float>(
            peak * std::sin(start + 2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / DEVICE_RATE));
    }
    return std::make_shared<AudioClip>(name, std::move(samples));
}

// The largest step between two neighbouring samples of the clip itself.
float LargestStep(const AudioClip& clip)
{
    const std::vector<float>& x = clip.Samples()->samples;
    float largest = 0.0f;
    for (std::size_t i = 1; i < x.size(); ++i) {
        largest = std::max(largest, std::fabs(x[i] - x[i - 1]));
    }
    return largest;
}

} // namespace

namespace {

// The largest size of the left channel's samples from frame `from` on.
float Loudest(const std::vector<float>& stereo, std::size_t from = 0)
{
    float loudest = 0.0f;
    for (std::size_t i = from * 2; i < stereo.size(); i += 2) loudest = std::max(loudest, std::fabs(stereo[i]));
    return loudest;
}

// What a clip alone sounds like at `volume`, `frames` of it at the device's rate from its first.
std::vector<float> Alone(const AudioClipPtr& clip, float volume, std::size_t frames)
{
    const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
    std::vector<float> heard;
    Runtime engine;
    engine.Audio().SetOutput(std::make_unique<CaptureOutput>(heard, DEVICE_RATE));
    AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(clip);
    source.SetVolume(volume);
    source.Play();
    while (heard.size() < (delay + frames) * 2) engine.Step(0.01f);
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(delay * 2));
    heard.resize(frames * 2);
    return heard;
}

} // namespace

TEST(AudioLimiter, ASumWithinItsTargetPassesExactlyAndALouderOneFullScaleTooIsBroughtDownToIt)
{
    // The ceiling is -1 dBTP, under full scale, and the target a fifth of a decibel under that.
    EXPECT_NEAR(20.0 * std::log10(AudioLimiter::CEILING), -1.0, 1e-4);
    EXPECT_NEAR(20.0 * std::log10(AudioLimiter::TARGET), -1.2, 1e-4);
    // Blocks of 100 frames at 1000 Hz: each case is what one block holds.
    struct Case {
        const char* name;
        float level; // every sample of the block, both channels
        float heard; // what the last sample of the block is
    };
    const Case cases[] = {
        {"silence", 0.0f, 0.0f},
        {"quiet", 0.25f, 0.25f},
        {"at the target", AudioLimiter::TARGET, AudioLimiter::TARGET},
        {"at the target below", -AudioLimiter::TARGET, -AudioLimiter::TARGET},
        {"just past it", AudioLimiter::TARGET * 1.01f, AudioLimiter::TARGET},
        {"full scale", 1.0f, AudioLimiter::TARGET},
        {"twice full scale", 2.0f, AudioLimiter::TARGET},
        {"far past it", -3e38f, -AudioLimiter::TARGET},
        {"infinite", INFINITY, 0.0f},
        {"not a number", NAN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioLimiter limiter;
        std::vector<float> block(200, c.level);
        limiter.Process(block, 1000);
        for (const float sample : block) {
            ASSERT_LE(std::fabs(sample), AudioLimiter::TARGET);
            ASSERT_FALSE(std::isnan(sample));
        }
        EXPECT_FLOAT_EQ(block.back(), c.heard);
        if (!std::isfinite(c.level)) {
            // What is no number is dropped without turning the limiter down: what follows is
            // heard as it is.
            std::vector<float> after(200, 0.25f);
            limiter.Process(after, 1000);
            EXPECT_FLOAT_EQ(after.back(), 0.25f);
        }
    }
}

namespace {

// A wave of `hz` at the device's rate, `frames` long, that begins `cycles` into its first wave
// and decays by e each `decay` seconds (0: it does not), made to peak at exactly full scale.
std::vector<float> Wave(double hz, std::size_t frames, double cycles = 0.0, double decay = 0.0)
{
    std::vector<float> wave(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / DEVICE_RATE;
        wave[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * (hz * t + cycles)) *
                                     (decay > 0.0 ? std::exp(-t / decay) : 1.0));
    }
    const float peak = std::fabs(
        *std::max_element(wave.begin(), wave.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
    for (float& x : wave) x /= peak;
    return wave;
}

// A full-scale 440 Hz tone from frame `at`, in step with one that began at frame 0 and then
// `cycles` of a wave on.
std::vector<float> ToneFrom(std::size_t at, std::size_t frames, double cycles = 0.0)
{
    return Wave(440.0, frames, 440.0 * static_cast<double>(at) / DEVICE_RATE + cycles);
}

// A key's click: 5 ms of 2 kHz that dies away within a few milliseconds.
std::vector<float> Click() { return Wave(2000.0, DEVICE_RATE / 200, 0.1, 0.0015); }

// One clip of a sum: where it begins, and the channels it sounds in.
struct Placed {
    std::vector<float> clip;
    std::size_t at = 0;
    float volume = 1.0f;
    bool left = true;
    bool right = true;
};

// The interleaved stereo sum of the clips, `frames` long.
std::vector<float> Sum(const std::vector<Placed>& clips, std::size_t frames)
{
    std::vector<float> sum(frames * 2, 0.0f);
    for (const Placed& p : clips) {
        for (std::size_t i = 0; i < p.clip.size() && p.at + i < frames; ++i) {
            sum[(p.at + i) * 2] += p.left ? p.clip[i] * p.volume : 0.0f;
            sum[(p.at + i) * 2 + 1] += p.right ? p.clip[i] * p.volume : 0.0f;
        }
    }
    return sum;
}

// The frames of a block the mixer hands on at 60 frames a second.
constexpr std::size_t FRAME_BLOCK = DEVICE_RATE / 60;

// What the limiter makes of `sum`, taken in blocks of `block` frames (0: in one piece), with as
// many silent frames after it as it looks ahead, so that all of it comes out.
std::vector<float> Limited(std::vector<float> sum, std::size_t block = FRAME_BLOCK)
{
    const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
    sum.resize(sum.size() + delay * 2, 0.0f);
    AudioLimiter limiter;
    const std::size_t step = block == 0 ? sum.size() : block * 2;
    for (std::size_t at = 0; at < sum.size(); at += step) {
        limiter.Process(std::span<float>(sum).subspan(at, std::min(step, sum.size() - at)), DEVICE_RATE);
    }
    return sum;
}

// The volume at which a clip made at full scale peaks just within the limiter's target, so that
// it is heard as it was made.
constexpr float WITHIN = AudioLimiter::TARGET * 0.98f;
// A sample from which a sum counts as past the target: above WITHIN, and near enough to it that
// nothing between two samples of these sounds passes the target before a sample has.
constexpr float NEAR_TARGET = AudioLimiter::TARGET * 0.985f;

// Overlaps of the kinds the games make: tones that ring on (reel stops, balls, music) and short
// clicks (keys, shots), alone and together, at full scale or just within the target, in step, a
// little apart and far apart, some across the start of a block (every FRAME_BLOCK frames).
const std::size_t SUM_FRAMES = DEVICE_RATE / 5;
const struct LimiterCase {
    const char* name;
    std::vector<Placed> clips;
    bool loud; // the sum passes full scale somewhere
} LIMITER_CASES[] = {
    {"a lone tone just within the target", {{ToneFrom(100, 4000), 100, WITHIN}}, false},
    {"a lone click just within the target", {{Click(), 100, WITHIN}}, false},
    {"two tones in step that add up to just within the target",
     {{ToneFrom(0, 6000), 0, WITHIN * 0.5f}, {ToneFrom(2000, 2000), 2000, WITHIN * 0.4999f}},
     false},
    {"a click on the left and a tone on the right, each just within the target",
     {{Click(), 1000, WITHIN, true, false}, {ToneFrom(0, 4000), 0, WITHIN, false, true}},
     false},
    {"a lone full-scale tone", {{ToneFrom(100, 4000), 100}}, true},
    {"a lone full-scale click", {{Click(), 100}}, true},
    {"two full-scale tones in step", {{ToneFrom(0, 6000), 0}, {ToneFrom(1000, 3000), 1000}}, true},
    {"two full-scale tones an eighth of a wave apart",
     {{ToneFrom(0, 6000), 0}, {ToneFrom(1000, 3000, 0.125), 1000}},
     true},
    {"three full-scale tones, each a little apart",
     {{ToneFrom(0, 8000), 0}, {ToneFrom(1000, 5000, 0.05), 1000}, {ToneFrom(2500, 3000, 0.1), 2500}},
     true},
    {"two full-scale clicks 3 frames apart", {{Click(), 1000}, {Click(), 1003}}, true},
    {"two full-scale clicks 20 frames apart, across a block's start", {{Click(), 1450}, {Click(), 1470}}, true},
    {"three full-scale clicks a burst", {{Click(), 1000}, {Click(), 1007}, {Click(), 1090}}, true},
    {"a click on a full-scale tone", {{ToneFrom(0, 6000), 0}, {Click(), 2000}}, true},
    {"a loud click in one channel, across a block's start",
     {{ToneFrom(0, 6000), 0, 0.8f}, {Click(), 2195, 1.0f, true, false}},
     true},
};

} // namespace

TEST(AudioLimiter, ASumPastItsTargetIsScaledUnderTheCeilingNotSquaredOffAndAnyOtherPassesExactlyOnlyLater)
{
    const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
    EXPECT_LE(delay, static_cast<std::size_t>(DEVICE_RATE / 200)) << "no more than a few milliseconds late";
    for (const LimiterCase& c : LIMITER_CASES) {
        SCOPED_TRACE(c.name);
        const std::vector<float> sum = Sum(c.clips, SUM_FRAMES);
        const std::vector<float> out = Limited(sum);
        for (std::size_t i = 0; i < delay * 2; ++i) {
            ASSERT_EQ(out[i], 0.0f) << "before the first frame, at " << i;
        }
        // Up to the look-ahead before the sum first nears its target (or throughout, when it
        // never does), every sample as it came, only later.
        std::size_t firstLoud = sum.size();
        for (std::size_t i = 0; i < sum.size(); ++i) {
            if (std::fabs(sum[i]) > NEAR_TARGET) {
                firstLoud = i;
                break;
            }
        }
        EXPECT_EQ(firstLoud < sum.size(), c.loud) << "the case is not what it says";
        const std::size_t exactUpTo = !c.loud ? sum.size() : firstLoud / 2 > delay ? (firstLoud / 2 - delay) * 2 : 0;
        for (std::size_t i = 0; i < exactUpTo; ++i) {
            ASSERT_EQ(out[delay * 2 + i], sum[i]) << "frame " << i / 2;
        }
        // Between the samples too, nothing reaches the ceiling.
        EXPECT_LT(Testing::TruePeak(out), AudioLimiter::CEILING);
        if (!c.loud) {
            continue;
        }
        // Past the target: every sample is the sum's times one gain for both channels, which
        // moves by little from frame to frame, so the sum keeps its shape; its loudest samples
        // sit at the target (brought down no more than they need), never two side by side. The
        // gain shows where the sum is not near 0.
        float loudest = 0.0f, lastGain = 1.0f;
        std::size_t lastFrame = SUM_FRAMES;
        for (std::size_t frame = 0; frame < SUM_FRAMES; ++frame) {
            const float* heard = &out[(delay + frame) * 2];
            const float* own = &sum[frame * 2];
            for (int ch = 0; ch < 2; ++ch) {
                ASSERT_LE(std::fabs(heard[ch]), AudioLimiter::TARGET) << "frame " << frame;
                loudest = std::max(loudest, std::fabs(heard[ch]));
            }
            const int ch = std::fabs(own[0]) >= std::fabs(own[1]) ? 0 : 1;
            if (std::fabs(own[ch]) < 0.05f) continue;
            const float gain = heard[ch] / own[ch];
            ASSERT_GT(gain, 0.0f) << "frame " << frame;
            ASSERT_NEAR(heard[1 - ch], own[1 - ch] * gain, 1e-5f) << "the other channel at frame " << frame;
            if (lastFrame + 1 == frame) {
                ASSERT_NEAR(gain, lastGain, 0.03f) << "a step of the gain at frame " << frame;
            }
            lastGain = gain;
            lastFrame = frame;
            for (int side = 0; side < 2 && frame > 0; ++side) {
                const bool here = std::fabs(heard[side]) >= AudioLimiter::TARGET;
                const bool before = std::fabs(heard[side - 2]) >= AudioLimiter::TARGET;
                ASSERT_FALSE(here && before) << "squared off at frame " << frame;
            }
        }
        EXPECT_GE(loudest, AudioLimiter::TARGET * 0.98f);
    }
}

TEST(AudioLimiter, APeakBetweenTheSamplesIsHeldUnderTheCeilingToo)
{
    // High tones whose samples all stay under the target while the wave they draw, as a device
    // converts it, rises past the ceiling between them.
    struct Case {
        const char* name;
        double hz;
        double cycles; // where the first wave begins
        float volume;
    };
    const Case cases[] = {
        {"a quarter of the rate, its peaks halfway between two samples", DEVICE_RATE / 4.0, 0.125, 0.8f},
        {"a sixth of the rate, its peaks halfway", DEVICE_RATE / 6.0, 0.0, 0.82f},
        {"an eighth of the rate, its peaks halfway", DEVICE_RATE / 8.0, 0.0625, 0.85f},
        {"a twelfth of the rate, its peaks halfway", DEVICE_RATE / 12.0, 15.0 / 360.0, 0.865f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> tone = Wave(c.hz, SUM_FRAMES, c.cycles);
        const std::vector<float> sum = Sum({{tone, 0, c.volume}}, SUM_FRAMES);
        float sampled = 0.0f;
        for (const float x : sum) sampled = std::max(sampled, std::fabs(x));
        ASSERT_LT(sampled, AudioLimiter::TARGET) << "the case is not what it says";
        ASSERT_GT(Testing::TruePeak(sum), AudioLimiter::CEILING) << "the case is not what it says";
        const std::vector<float> out = Limited(sum);
        const double peak = Testing::TruePeak(out);
        EXPECT_LT(peak, AudioLimiter::CEILING);
        EXPECT_GT(peak, AudioLimiter::TARGET * 0.97) << "brought down by no more than it needs";
    }
}

TEST(AudioLimiter, WhereTheBlocksBeginAndEndChangesNothingOfWhatIsHeard)
{
    // The mixer hands the limiter one block a frame: a loud stretch cut anywhere, even right at
    // its loudest sample or into single frames, comes out as it does in one piece.
    const std::vector<float> sum =
        Sum({{ToneFrom(0, 8000), 0}, {ToneFrom(1000, 5000, 0.05), 1000}, {Click(), 1500}, {Click(), 1507}}, SUM_FRAMES);
    const std::vector<float> whole = Limited(sum, 0);
    std::size_t firstLoud = 0, loudest = 0;
    for (std::size_t frame = 0; frame < SUM_FRAMES; ++frame) {
        const float x = std::fabs(sum[frame * 2]);
        firstLoud = firstLoud == 0 && x > AudioLimiter::TARGET ? frame : firstLoud;
        loudest = x > std::fabs(sum[loudest * 2]) ? frame : loudest;
    }
    ASSERT_GT(firstLoud, 0u);
    const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
    for (const std::size_t block : {FRAME_BLOCK, std::size_t{1}, delay, delay + 1, firstLoud, firstLoud + 1, loudest,
                                    loudest + 1, std::size_t{1024}}) {
        SCOPED_TRACE(block);
        const std::vector<float> cut = Limited(sum, block);
        for (std::size_t i = 0; i < whole.size(); ++i) {
            ASSERT_EQ(cut[i], whole[i]) << "frame " << i / 2;
        }
    }
}

TEST(AudioMix, ALoneClipWithinTheTargetSoundsAsItWasMadeAndVolumesScaleItAndAFullScaleOneStaysUnderTheCeiling)
{
    const AudioClipPtr tone = Tone(WITHIN, DEVICE_RATE / 4, "within");
    const std::vector<float> within = Alone(tone, 1.0f, 8000);
    const std::vector<float> lower = Alone(tone, 0.8f, 8000);
    const std::vector<float>& made = tone->Samples()->samples;
    EXPECT_NEAR(Loudest(within), WITHIN, 1e-4f) << "the tone's own peak";
    // Once it has risen: sample for sample as it was made, and at 0.8 exactly 0.8 of it.
    for (std::size_t i = 300; i < 8000; ++i) {
        ASSERT_NEAR(within[i * 2], made[i], 1e-6f) << "at frame " << i;
        ASSERT_NEAR(lower[i * 2], 0.8f * made[i], 1e-6f) << "at frame " << i;
    }
    EXPECT_NEAR(Loudest(lower, 300) / Loudest(within, 300), 0.8f, 1e-6f);

    // Made at full scale it is brought down to the target, by about one gain throughout once it
    // has risen (each wave's peak, read between the samples, wants a little more or less), and
    // nothing of it reaches the ceiling.
    const AudioClipPtr fullTone = Tone(1.0f, DEVICE_RATE / 4, "full");
    const std::vector<float> full = Alone(fullTone, 1.0f, 8000);
    const std::vector<float>& fullMade = fullTone->Samples()->samples;
    EXPECT_LT(Testing::TruePeak(full), AudioLimiter::CEILING);
    EXPECT_GT(Loudest(full, 300), AudioLimiter::TARGET * 0.999f);
    const float gain = full[1000 * 2] / fullMade[1000];
    for (std::size_t i = 300; i < 8000; ++i) {
        ASSERT_NEAR(full[i * 2], fullMade[i] * gain, 1e-3f) << "at frame " << i;
    }
}

TEST(AudioMix, OverlappingClipsNeverReachTheCeilingAndTheGainComesBackAfterThem)
{
    // Music and eight overlapping reel stops, every clip a tone made just within the target and
    // all in step (a stop every 11 waves of the tone), so that nine of them add up. The stops are
    // over 0.43 s in; the music alone is then brought back to as it was made, by 0.5 s.
    std::vector<float> out;
    Runtime engine;
    engine.Audio().SetOutput(std::make_unique<CaptureOutput>(out, DEVICE_RATE));
    Scene& scene = engine.Scenes().CreateScene("T");
    const AudioClipPtr musicClip = Tone(WITHIN, DEVICE_RATE, "music");
    AudioSource& music = scene.CreateRoot("Music").AddComponent<AudioSource>();
    music.SetPlayOnAwake(false);
    music.SetClip(musicClip);
    music.SetLoop(true);
    music.Play();
    const AudioClipPtr stop = Tone(WITHIN, DEVICE_RATE / 4, "stop");
    for (int reel = 0; reel < 8; ++reel) {
        AudioSource& source = scene.CreateRoot("Reel").AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(stop);
        source.Play();
        engine.Step(0.025f);
    }
    engine.StepFrames(70, 0.01f);
    ASSERT_GE(out.size() / 2, DEVICE_RATE * 89 / 100);
    EXPECT_LE(Loudest(out), AudioLimiter::TARGET);
    EXPECT_LT(Testing::TruePeak(out), AudioLimiter::CEILING);
    EXPECT_GT(Loudest(out), AudioLimiter::TARGET * 0.95f) << "brought down by no more than it needs";
    for (std::size_t i = 1; i < out.size() / 2; ++i) {
        ASSERT_FALSE(std::fabs(out[i * 2]) >= AudioLimiter::TARGET &&
                     std::fabs(out[(i - 1) * 2]) >= AudioLimiter::TARGET)
            << "squared off at frame " << i;
    }
    // Each frame of the music as it is heard, the limiter's look-ahead later.
    const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
    const std::vector<float>& made = musicClip->Samples()->samples;
    const auto ratio = [&](std::size_t from, std::size_t to) {
        float heard = 0.0f, own = 0.0f;
        for (std::size_t i = from; i < to; ++i) {
            heard = std::max(heard, std::fabs(out[(i + delay) * 2]));
            own = std::max(own, std::fabs(made[i % made.size()]));
        }
        return heard / own;
    };
    // While all nine sound their sum is brought down to full scale, each of them to about a
    // ninth; the gain holds after the last stop ends and rises back over tens of milliseconds,
    // without a step larger than the tone's own twice over (a click would be a step of the
    // whole sound).
    EXPECT_NEAR(ratio(DEVICE_RATE * 20 / 100, DEVICE_RATE * 21 / 100), 1.0f, 0.05f);
    const float held = ratio(DEVICE_RATE * 43 / 100, DEVICE_RATE * 44 / 100);
    EXPECT_LT(held, 0.7f);
    EXPECT_GT(ratio(DEVICE_RATE * 45 / 100, DEVICE_RATE * 46 / 100), held + 0.1f);
    const float allowed = LargestStep(*musicClip) * 2.0f;
    for (std::size_t i = 1; i < out.size() / 2; ++i) {
        ASSERT_LE(std::fabs(out[i * 2] - out[(i - 1) * 2]), allowed) << "a click at frame " << i;
    }
    for (std::size_t i = DEVICE_RATE / 2; i + delay < out.size() / 2; ++i) {
        ASSERT_NEAR(out[(i + delay) * 2], made[i], 1e-6f) << "at frame " << i;
    }
}

TEST(AudioMix, EveryStartStopAndCutIsRampedAndKeepsItsTime)
{
    // A tone plays from 0.1 s; at 0.2 s something happens to it. The output is checked for steps
    // larger than the tone's own largest one, and for silence 5 ms after a stop.
    struct Case {
        const char* name;
        std::function<void(AudioSource&, Runtime&, std::vector<AudioSource*>&)> act;
        bool silentAfter; // nothing is heard from 5 ms after the act
    };
    const auto stop = [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) { s.Stop(); };
    const Case cases[] = {
        {"it only starts", [](AudioSource&, Runtime&, std::vector<AudioSource*>&) {}, false},
        {"it stops", stop, true},
        {"it is muted", [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) { s.SetMute(true); }, true},
        {"its object is destroyed",
         [](AudioSource& s, Runtime& e, std::vector<AudioSource*>&) {
             e.Scenes().DestroyImmediate(s.GetSceneObject());
         },
         true},
        {"its object is switched off",
         [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) { s.GetSceneObject().SetActive(false); }, true},
        {"another clip cuts it",
         [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) {
             s.SetClip(Tone(0.5f, DEVICE_RATE, "other"));
             s.Play();
         },
         false},
        {"it starts again", [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) { s.Play(); }, false},
        {"its position jumps", [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) { s.SetTime(0.0123f); }, false},
        {"its volume drops", [](AudioSource& s, Runtime&, std::vector<AudioSource*>&) { s.SetVolume(0.2f); }, false},
        {"sounds of a higher priority push it out",
         [](AudioSource&, Runtime&, std::vector<AudioSource*>& others) {
             for (AudioSource* other : others) other->Play();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out;
        Runtime engine;
        engine.Audio().SetOutput(std::make_unique<CaptureOutput>(out, DEVICE_RATE));
        Scene& scene = engine.Scenes().CreateScene("T");
        const AudioClipPtr tone = Tone(0.5f, DEVICE_RATE / 2 + 25);
        AudioSource& source = scene.CreateRoot("S").AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(tone);
        std::vector<AudioSource*> others;
        for (std::size_t i = 0; i < AudioMixer::MAX_VOICES; ++i) {
            AudioSource& other = scene.CreateRoot("Other").AddComponent<AudioSource>();
            other.SetPlayOnAwake(false);
            other.SetClip(Tone(0.0f, DEVICE_RATE, "silence"));
            other.SetPriority(0);
            others.push_back(&other);
        }
        engine.Step(0.1f);
        source.Play();
        engine.Step(0.1f);
        c.act(source, engine, others);
        engine.StepFrames(6, 0.1f); // past the tone's end, 0.5 s and a quarter wave after its start
        ASSERT_EQ(out.size(), 2u * DEVICE_RATE * 8 / 10);

        // Heard the limiter's look-ahead after the frames it sounds in.
        const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
        EXPECT_EQ(out[(delay + 4409) * 2], 0.0f);
        EXPECT_NE(out[(delay + 4410) * 2], 0.0f) << "the tone is heard from its first frame";
        const float allowed = LargestStep(*tone) * 1.005f;
        for (std::size_t i = 1; i < out.size() / 2; ++i) {
            ASSERT_LE(std::fabs(out[i * 2] - out[(i - 1) * 2]), allowed) << "a click at frame " << i;
        }
        if (c.silentAfter) {
            for (std::size_t i = delay + 8820 + 221; i < out.size() / 2; ++i) {
                ASSERT_EQ(out[i * 2], 0.0f) << "still heard at frame " << i;
            }
            EXPECT_NE(out[(delay + 8820) * 2 + 100], 0.0f) << "it fell at once";
        }
    }
}

TEST(AudioMix, WhenTheOutputGoesWhatSoundsFallsToSilenceIntoItFirst)
{
    // A tone made at full scale loops (or ends on its own 1 ms before); 0.1 s in the output goes:
    // with the engine, for no output, or for another one.
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<Runtime>&, std::vector<float>&)> close;
        bool ends = false;
    };
    const auto engineGoes = [](std::unique_ptr<Runtime>& e, std::vector<float>&) { e.reset(); };
    const Case cases[] = {
        {"the engine goes", engineGoes},
        {"no output", [](std::unique_ptr<Runtime>& e, std::vector<float>&) { e->Audio().SetOutput(nullptr); }},
        {"another output",
         [](std::unique_ptr<Runtime>& e, std::vector<float>& next) {
             e->Audio().SetOutput(std::make_unique<CaptureOutput>(next, DEVICE_RATE));
             e->Step(0.1f);
         }},
        {"the engine goes just after the tone's own end", engineGoes, true},
    };
    const AudioClipPtr tone = Tone(1.0f, DEVICE_RATE, "music");
    const AudioClipPtr shortTone = Tone(1.0f, DEVICE_RATE / 10 - DEVICE_RATE / 1000, "short");
    const float allowed = LargestStep(*tone) * 1.005f;
    const std::size_t delay = AudioLimiter::LookaheadFrames(DEVICE_RATE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out;
        std::vector<float> next;
        auto engine = std::make_unique<Runtime>();
        engine->Audio().SetOutput(std::make_unique<CaptureOutput>(out, DEVICE_RATE));
        AudioSource& source = engine->Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(c.ends ? shortTone : tone);
        source.SetLoop(!c.ends);
        source.Play();
        engine->Step(0.1f);
        const std::size_t played = out.size() / 2;
        c.close(engine, next);
        // What the limiter still held, then about 5 ms more, falling without a click to silence.
        ASSERT_GE(out.size() / 2, played + delay + 220);
        ASSERT_LE(out.size() / 2, played + delay + 224);
        if (c.ends) {
            EXPECT_NE(out[played * 2], 0.0f) << "the end of its own fall was not heard";
        } else {
            EXPECT_NE(out[(played + delay + 100) * 2], 0.0f) << "it fell at once";
        }
        EXPECT_EQ(out[out.size() - 2], 0.0f);
        for (std::size_t i = 1; i < out.size() / 2; ++i) {
            ASSERT_LE(std::fabs(out[i * 2] - out[(i - 1) * 2]), allowed) << "a click at frame " << i;
        }
        // A new output hears what still plays rise again from silence.
        if (!next.empty()) {
            EXPECT_LT(std::fabs(next[0]), 1e-3f);
            EXPECT_GT(Loudest(next, 300), AudioLimiter::TARGET * 0.99f);
        }
    }
}

namespace {

// A 16-bit mono WAV at 8000 Hz of `frames` frames, its header then changed by `change`.
std::vector<std::uint8_t> Wav(std::size_t frames, const std::function<void(std::vector<std::uint8_t>&)>& change = {})
{
    std::vector<std::uint8_t> file = EncodeWav(AudioSamples{8000, 1, std::vector<float>(frames, 0.25f)});
    if (change) change(file);
    return file;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// An Ogg Vorbis stream at 8000 Hz of `seconds` of quiet noise (noise, so that it spans many
// pages), or of silence; `serial` tells the links of a chained stream apart.
std::vector<std::uint8_t> Ogg(float seconds, int channels = 1, bool silent = false, int serial = 1)
{
    vorbis_info info;
    vorbis_info_init(&info);
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, 8000, 0.1f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    std::vector<std::uint8_t> out;
    ogg_page page;
    const auto write = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) write();
    std::uint32_t noise = 1;
    const auto total = static_cast<int>(seconds * 8000);
    for (int done = 0; done <= total;) {
        const int count = std::min(1024, total - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                noise = noise * 1664525u + 1013904223u;
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = silent ? 0.0f : static_cast<float>(noise >> 8) / 16777216.0f * 0.2f - 0.1f;
                }
            }
        }
        vorbis_analysis_wrote(&dsp, count); // 0: the end of the stream
        done += count > 0 ? count : 1;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) write();
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) write();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Where each page of an Ogg stream begins.
std::vector<std::size_t> OggPages(const std::vector<std::uint8_t>& ogg)
{
    std::vector<std::size_t> pages;
    for (std::size_t at = 0; at + 27 <= ogg.size();) {
        EXPECT_EQ(std::memcmp(&ogg[at], "OggS", 4), 0);
        pages.push_back(at);
        std::size_t body = 0;
        for (std::size_t i = 0; i < ogg[at + 26]; ++i) body += ogg[at + 27 + i];
        at += 27 + ogg[at + 26] + body;
    }
    return pages;
}

// The stream without the page `fraction` of the way through it: decoding that reaches the gap
// fails.
std::vector<std::uint8_t> WithoutAPage(std::vector<std::uint8_t> ogg, double fraction)
{
    const std::vector<std::size_t> pages = OggPages(ogg);
    EXPECT_GT(pages.size(), 8u);
    const auto page = static_cast<std::size_t>(static_cast<double>(pages.size()) * fraction);
    ogg.erase(ogg.begin() + static_cast<std::ptrdiff_t>(pages[page]),
              ogg.begin() + static_cast<std::ptrdiff_t>(pages[page + 1]));
    return ogg;
}

} // namespace

TEST(AudioDecode, AWavsLengthIsWhatItsFileHoldsWhateverItsHeaderSays)
{
    // The header: format at 20, channels at 22, rate at 24, byte rate at 28, bits at 34, data
    // size at 40; 100 frames of 2 bytes follow.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
        float seconds;
    };
    const Case cases[] = {
        {"as written", {}, 100.0f / 8000.0f},
        {"a data size past the end of the file", [](auto& b) { Put32(b, 40, 0xFFFFFFF0u); }, 100.0f / 8000.0f},
        {"a byte rate of 1", [](auto& b) { Put32(b, 28, 1); }, 100.0f / 8000.0f},
        {"a byte rate of 0", [](auto& b) { Put32(b, 28, 0); }, 100.0f / 8000.0f},
        {"half a frame at the end", [](auto& b) { b.push_back(0); }, 100.0f / 8000.0f},
        {"a data size of 20 bytes", [](auto& b) { Put32(b, 40, 20); }, 10.0f / 8000.0f},
        {"no channels", [](auto& b) { b[22] = 0; }, 0.0f},
        {"a format that does not decode", [](auto& b) { b[20] = 2; }, 0.0f},
        {"a rate of 0", [](auto& b) { Put32(b, 24, 0); }, 0.0f},
        {"the data cut off after its header", [](auto& b) { b.resize(44); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> file = Wav(100, c.change);
        EXPECT_FLOAT_EQ(EncodedAudioLength(file), c.seconds);
        // What decodes is as long.
        auto decoded = DecodeAudio(file);
        const float heard = decoded.Ok() ? static_cast<float>(decoded->Frames()) / 8000.0f : 0.0f;
        EXPECT_FLOAT_EQ(heard, c.seconds);
    }

    // A clip whose header claimed a long time ends when its sound is over.
    Runtime engine;
    const std::vector<std::uint8_t> claimsMore = Wav(100, [](auto& b) {
        Put32(b, 40, 0xFFFFFFF0u);
        Put32(b, 28, 1);
    });
    AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
    source.SetClip(std::make_shared<AudioClip>("claims", EncodedAudioLength(claimsMore), claimsMore));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    engine.StepFrames(2, 0.01f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST(AudioDecode, DecodingStopsAtItsLimitInWholeFramesAndSaysItCut)
{
    const std::vector<std::uint8_t> stereo = EncodeWav(AudioSamples{8000, 2, std::vector<float>(200, 0.5f)});
    struct Case {
        const char* name;
        std::size_t limit;
        std::size_t samples;
        bool cut;
    };
    const Case cases[] = {
        {"room for all", 1000, 200, false},
        {"room for exactly all", 200, 200, false},
        {"room for half", 100, 100, true},
        {"half a frame is no frame", 3, 2, true},
        {"no room", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeNotes notes;
        notes.cut = !c.cut;
        auto decoded = DecodeAudio(stereo, c.limit, &notes);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
        EXPECT_EQ(decoded->samples.size(), c.samples);
        EXPECT_EQ(notes.cut, c.cut);
    }

    // An Ogg Vorbis stream of 10 s with a page missing in its second half: decoding one second
    // of it stops before it reaches the gap.
    std::vector<std::uint8_t> ogg = Ogg(10.0f);
    EXPECT_NEAR(EncodedAudioLength(ogg), 10.0f, 0.01f);
    ogg = WithoutAPage(std::move(ogg), 2.0 / 3.0);
    DecodeNotes notes;
    auto second = DecodeAudio(ogg, 8000, &notes);
    ASSERT_TRUE(second.Ok()) << second.ErrorMessage();
    EXPECT_EQ(second->samples.size(), 8000u);
    EXPECT_TRUE(notes.cut);
    auto whole = DecodeAudio(ogg);
    EXPECT_FALSE(whole.Ok()) << "the damage does not show when the whole stream is read";
}

TEST(AudioClip, TheClipsOfABundleHoldNoMoreDecodedSoundThanItsBudgetAndTheRestPlayFromTheirFiles)
{
    const auto budget = std::make_shared<SoundBudget>(150);
    const std::vector<std::uint8_t> file = Wav(100);
    LogCapture log;
    auto first = std::make_shared<AudioClip>("first", 1.0f, file, budget);
    auto second = std::make_shared<AudioClip>("second", 1.0f, file, budget);
    ASSERT_NE(first->Samples(), nullptr);
    EXPECT_EQ(first->Samples()->samples.size(), 100u);
    EXPECT_FALSE(first->Streamed());
    // No room for all of it: nothing is decoded, it is played from its file, whole.
    EXPECT_EQ(second->Samples(), nullptr);
    EXPECT_TRUE(second->Streamed());
    EXPECT_EQ(budget->Held(), 100u);
    auto stream = second->OpenStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Format().frames, 100u);
    ASSERT_NE(stream->Frame(99), nullptr);
    EXPECT_NEAR(stream->Frame(99)[0], 0.25f, 1e-4f);
    EXPECT_EQ(stream->Frame(100), nullptr);
    EXPECT_EQ(first->OpenStream(), nullptr) << "a decoded clip has no stream";
    EXPECT_EQ(LogCount(log, LogLevel::Warning) + LogCount(log, LogLevel::Error), 0) << LogText(log);
    // A clip that goes gives its share back.
    first.reset();
    EXPECT_EQ(budget->Held(), 0u);
    auto third = std::make_shared<AudioClip>("third", 1.0f, file, budget);
    ASSERT_NE(third->Samples(), nullptr);
    EXPECT_EQ(third->Samples()->samples.size(), 100u);
    // Without a budget only a clip's own limit counts.
    EXPECT_EQ(AudioClip("free", 1.0f, file).Samples()->samples.size(), 100u);
}

TEST(AudioDecode, AChainedStreamEndsWhereItsFormatChangesAndNothingOfTheRestIsRead)
{
    // A second of mono noise, then a minute of stereo silence as a second link, with a page
    // missing in the middle of it: decoding that went on into it would fail there.
    std::vector<std::uint8_t> chained = Ogg(1.0f);
    const std::vector<std::uint8_t> rest = WithoutAPage(Ogg(60.0f, 2, true, 2), 0.5);
    chained.insert(chained.end(), rest.begin(), rest.end());

    auto format = ReadAudioFormat(chained);
    ASSERT_TRUE(format.Ok()) << format.ErrorMessage();
    EXPECT_EQ(format->channels, 1);
    EXPECT_EQ(format->frames, 8000u);
    EXPECT_TRUE(format->formatChanges);
    EXPECT_FLOAT_EQ(EncodedAudioLength(chained), 1.0f);
    DecodeNotes notes;
    auto decoded = DecodeAudio(chained, MAX_CLIP_SAMPLES, &notes);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
    EXPECT_EQ(decoded->samples.size(), 8000u);
    EXPECT_TRUE(notes.formatChanges);
    EXPECT_FALSE(notes.cut);

    // As a clip: its first second, said once, and played from its file it ends there too.
    for (const std::size_t budget : {SoundBudget::DEFAULT_SAMPLES, std::size_t{0}}) {
        SCOPED_TRACE(budget);
        LogCapture log;
        const AudioClip clip("chained", EncodedAudioLength(chained), chained, std::make_shared<SoundBudget>(budget));
        const std::size_t heard = clip.Streamed() ? clip.OpenStream()->Format().frames : clip.Samples()->Frames();
        EXPECT_EQ(heard, 8000u);
        EXPECT_EQ(clip.Streamed(), budget == 0);
        clip.Samples();
        EXPECT_EQ(LogCount(log, LogLevel::Warning), 1) << LogText(log);
        EXPECT_TRUE(LogContains(log, "chained", LogLevel::Warning)) << LogText(log);
    }
}

TEST(AudioMix, AClipOfSamplesThatAreNoNumberIsSilentBesideATone)
{
    std::vector<float> written;
    Runtime engine;
    engine.Audio().SetOutput(std::make_unique<CaptureOutput>(written));
    LogCapture log;
    std::vector<float> broken(1000, NAN);
    broken[10] = INFINITY;
    const AudioClipPtr nan = std::make_shared<AudioClip>("nan", AudioSamples{RATE, 1, std::move(broken)});
    Scene& scene = engine.Scenes().CreateScene("T");
    for (const AudioClipPtr& clip : {Level(0.25f, 1.0f, "tone"), nan}) {
        AudioSource& source = scene.CreateRoot("S").AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(clip);
        source.Play();
    }
    engine.StepFrames(5, 0.1f);
    ASSERT_EQ(written.size(), 2u * 500);
    for (std::size_t frame = 10; frame < 500; ++frame) {
        ASSERT_FLOAT_EQ(written[frame * 2], 0.25f) << "at frame " << frame;
    }
    EXPECT_EQ(LogCount(log, LogLevel::Warning), 1) << LogText(log);
    EXPECT_TRUE(LogContains(log, "nan", LogLevel::Warning)) << LogText(log);
}

TEST(AudioMix, AStreamedClipSoundsSampleForSampleAsTheDecodedOne)
{
    // Three seconds of Ogg Vorbis noise and of a WAV ramp, each played once held decoded and
    // once from its file (a budget with no room): looping at a pitch that reads each frame more
    // than once, jumping ahead, and wrapping round its end.
    std::vector<float> ramp(24000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i % 2000) / 2000.0f - 0.5f;
    const std::vector<std::uint8_t> files[] = {Ogg(3.0f), EncodeWav(AudioSamples{8000, 1, ramp})};
    for (const std::vector<std::uint8_t>& file : files) {
        SCOPED_TRACE(file.size());
        std::vector<float> heard[2];
        for (const std::size_t budget : {SoundBudget::DEFAULT_SAMPLES, std::size_t{0}}) {
            std::vector<float>& out = heard[budget == 0 ? 1 : 0];
            Runtime engine;
            engine.Audio().SetOutput(std::make_unique<CaptureOutput>(out, DEVICE_RATE));
            const auto clip = std::make_shared<AudioClip>("noise", EncodedAudioLength(file), file,
                                                          std::make_shared<SoundBudget>(budget));
            ASSERT_EQ(clip->Streamed(), budget == 0);
            AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
            source.SetPlayOnAwake(false);
            source.SetClip(clip);
            source.SetLoop(true);
            source.SetPitch(0.75f);
            source.Play();
            engine.StepFrames(30, 1.0f / 60.0f);
            source.SetTime(2.5f);
            engine.StepFrames(60, 1.0f / 60.0f);
        }
        ASSERT_EQ(heard[0].size(), heard[1].size());
        EXPECT_GT(Loudest(heard[0]), 0.05f);
        for (std::size_t i = 0; i < heard[0].size(); ++i) {
            ASSERT_EQ(heard[1][i], heard[0][i]) << "at sample " << i;
        }
    }
}

TEST(AudioClip, AClipTooLongToHoldDecodedIsPlayedWholeFromItsFile)
{
    // 200 s of 44100 Hz stereo, 17.6 M samples, as a 16-bit WAV: each second holds its number
    // times 100 on the left and the negative on the right.
    constexpr std::size_t SECONDS = 200;
    std::vector<std::uint8_t> wav = EncodeWav(AudioSamples{DEVICE_RATE, 2, {}});
    const std::size_t frames = SECONDS * DEVICE_RATE;
    wav.resize(44 + frames * 4);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const auto left = static_cast<std::int16_t>(frame / DEVICE_RATE * 100);
        const auto right = static_cast<std::int16_t>(-left);
        std::memcpy(&wav[44 + frame * 4], &left, 2);
        std::memcpy(&wav[44 + frame * 4 + 2], &right, 2);
    }
    Put32(wav, 40, static_cast<std::uint32_t>(frames * 4));
    Put32(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
    EXPECT_FLOAT_EQ(EncodedAudioLength(wav), 200.0f);

    std::vector<float> out;
    Runtime engine;
    engine.Audio().SetOutput(std::make_unique<CaptureOutput>(out, DEVICE_RATE));
    LogCapture log;
    const auto clip = std::make_shared<AudioClip>("music", EncodedAudioLength(wav), wav);
    EXPECT_TRUE(clip->Streamed());
    EXPECT_EQ(clip->Samples(), nullptr);
    AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(clip);
    source.SetTime(199.0f);
    source.Play();
    engine.StepFrames(12, 0.1f);
    ASSERT_EQ(out.size(), 2u * DEVICE_RATE * 12 / 10);
    EXPECT_FALSE(source.IsPlaying()) << "it ended at its end";
    // Its last second as it was made, then its end.
    EXPECT_FLOAT_EQ(out[DEVICE_RATE / 2 * 2], 19900.0f / 32768.0f);
    EXPECT_FLOAT_EQ(out[DEVICE_RATE / 2 * 2 + 1], -19900.0f / 32768.0f);
    EXPECT_EQ(out[DEVICE_RATE * 11 / 10 * 2], 0.0f);
    EXPECT_EQ(LogCount(log, LogLevel::Warning) + LogCount(log, LogLevel::Error), 0) << LogText(log);
}
