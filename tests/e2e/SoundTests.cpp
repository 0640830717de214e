// What a player hears: a slot game's sounds through SDL's disk writer, sample by sample, where
// the game started them, and silence where it muted them.

#include "SlotGameTest.h"
#include "engine/audio/testing/AudioTestAccess.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/device/AudioDevice.h"
#include "engine/scene/SceneManager.h"
#include "tools/standin/bundler/ClipGenerator.h"
#include "tools/standin/tests/ToneLevel.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <span>
#include <unistd.h>

using namespace Casino::Testing;

namespace {

// One voice the mixer plays in a frame, as the frame begins to sound.
struct Voice {
    std::string clip;
    float time = 0.0f;
    float length = 0.0f;
    float volume = 0.0f; // 0 when muted
};

// One frame's stretch of the written sound.
struct HeardFrame {
    std::size_t first = 0; // output frames before it
    std::size_t count = 0;
    std::vector<Voice> voices;
};

// Passes the mixer's frames on to the device and notes, for each, where it goes and which
// sources sound in it.
class RecordingOutput : public Engine::IAudioOutput {
public:
    RecordingOutput(std::unique_ptr<Engine::IAudioOutput> device, const Engine::SceneManager& scenes,
                    std::vector<HeardFrame>& frames)
        : _device(std::move(device)), _scenes(scenes), _frames(frames)
    {}
    int SampleRate() const override { return _device->SampleRate(); }
    void Write(std::span<const float> stereo) override
    {
        HeardFrame frame{_written, stereo.size() / 2, {}};
        for (const Engine::AudioSource* source : _scenes.FindObjectsOfType<Engine::AudioSource>()) {
            if (source->IsActiveAndEnabled() && source->IsPlaying() && source->Clip()) {
                NoteSteps(*source->Clip());
                frame.voices.push_back({Engine::AudioTestAccess::ClipName(*source->Clip()), source->Time(),
                                        source->Clip()->Length(), source->EffectiveVolume()});
            }
        }
        _written += frame.count;
        _frames.push_back(std::move(frame));
        _device->Write(stereo);
    }

    // The largest step between two neighbouring samples inside any one clip heard.
    float LargestClipStep() const { return _largestClipStep; }

private:
    void NoteSteps(const Engine::AudioClip& clip)
    {
        const Engine::AudioSamples* pcm = clip.Samples();
        if (!pcm || !_measured.insert(&clip).second) return;
        const auto channels = static_cast<std::size_t>(pcm->channels);
        for (std::size_t i = channels; i < pcm->samples.size(); ++i) {
            _largestClipStep = std::max(_largestClipStep, std::fabs(pcm->samples[i] - pcm->samples[i - channels]));
        }
    }

    std::unique_ptr<Engine::IAudioOutput> _device;
    std::set<const Engine::AudioClip*> _measured;
    float _largestClipStep = 0.0f;
    const Engine::SceneManager& _scenes;
    std::vector<HeardFrame>& _frames;
    std::size_t _written = 0;
};

// The stand-in voice's frequency `seconds` into its clip of `length` seconds.
double VoiceHz(const std::string& clip, double seconds, double length)
{
    const Standin::ClipVoice voice = Standin::StandInClipVoice(clip);
    return voice.startHz + (voice.endHz - voice.startHz) * seconds / length;
}

} // namespace

TEST_F(SlotGameTest, TheDiskWriterHearsTheClickAndTheReelsWhereTheGameStartedThemAndSilenceWhereItMutedThem)
{
    const std::filesystem::path file = data.Path() / ("sound-" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);

    Slots::GameController* game = EnterGame("irrikozor", "1", "Tarvolim.IrrikOzor.MainApp");
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    int spins = 0;
    machine.OnSpinDone.Add([&](double) { ++spins; });

    std::vector<HeardFrame> heard;
    float largestClipStep = 0.0f;
    {
        auto device = Engine::OpenAudioDevice();
        ASSERT_TRUE(device.Ok()) << device.ErrorMessage();
        Engine::AudioMixer& mixer = session->GetEngine().Audio();
        auto recording =
            std::make_unique<RecordingOutput>(std::move(device).Value(), session->GetEngine().Scenes(), heard);
        const RecordingOutput& recorder = *recording;
        mixer.SetOutput(std::move(recording));

        // A bet button clicks; the spin button clicks and sets the reels going; then the
        // settings menu's sound button mutes the game, the menu closes (it lies over the spin
        // button) and a second spin is silent.
        auto ran = Run(std::string("wait 0.5\ntap ") + HUD +
                       "Panel_Bottom/LinesBlock/Image_TotalPlayed/Button_IncreaseTotalPlayed\n" + "wait 1\ntap " + HUD +
                       "Panel_Right/Button_StartSpin\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return spins == 1; })) << TraceText();
        ran = Run(std::string("wait-no-popup KindPopup within 15\nwait 3\ntap ") + HUD +
                  "Button_Settings\nwait 0.5\ntap " + HUD + "SettingsMenu/Button_Sound\nwait 0.5\ntap " + HUD +
                  "Button_CloseSettings\nwait 0.5\ntap " + HUD + "Panel_Right/Button_StartSpin\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return spins == 2; })) << TraceText();
        ran = Run("wait 1\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
        largestClipStep = recorder.LargestClipStep();
        // The device goes with the output: it writes what is left and closes.
        mixer.SetOutput(nullptr);
    }

    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> written(bytes.size() / sizeof(float));
    std::memcpy(written.data(), bytes.data(), written.size() * sizeof(float));
    ASSERT_FALSE(heard.empty());
    const std::size_t stream = heard.back().first + heard.back().count;
    const int rate = 44100;
    // What sounds in a frame is heard the limiter's look-ahead later.
    const std::size_t delay = Engine::AudioLimiter::LookaheadFrames(rate);

    // The game's own clips (the lobby plays none of its own while the game runs).
    const auto generated = [](const Voice& v) {
        for (const char* name : {"click", "spin", "stopspin", "win", "bonus1", "bonus2", "bonus3"}) {
            if (v.clip == name) return true;
        }
        return false;
    };
    const auto sounds = [&](const HeardFrame& f) {
        return std::any_of(f.voices.begin(), f.voices.end(),
                           [&](const Voice& v) { return generated(v) && v.volume > 0.0f; });
    };
    // The writer may start with whole silent buffers: the stream begins where the first clip
    // is heard, less its first frame's place and the delay, rounded down to a buffer.
    const auto firstSound = std::find_if(heard.begin(), heard.end(), sounds);
    ASSERT_NE(firstSound, heard.end()) << "no clip played";
    std::size_t firstNonZero = 0;
    while (firstNonZero < written.size() / 2 && written[firstNonZero * 2] == 0.0f) ++firstNonZero;
    ASSERT_GE(firstNonZero, firstSound->first + delay);
    const std::size_t lead = (firstNonZero - firstSound->first - delay) / 1024 * 1024;
    EXPECT_LT(firstNonZero - firstSound->first - delay - lead, 4u) << "the first clip starts where its frame does";
    ASSERT_GE(written.size() / 2, lead + stream);
    // A frame's sound, up to the end of the stream (whose last frames hold what the limiter
    // still held of the frames before).
    const auto left = [&](const HeardFrame& f) {
        const std::size_t end = std::min(f.first + f.count, stream - delay);
        std::vector<float> out(end > f.first ? end - f.first : 0);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = written[(lead + delay + f.first + i) * 2];
        return out;
    };

    int clickFrames = 0, spinFrames = 0, mutedFrames = 0;
    // What sounded in the frame before falls over the mixer's ramp.
    const auto fall = static_cast<std::size_t>(Engine::AudioMixer::RAMP_SECONDS * rate) + 1;
    for (const HeardFrame& frame : heard) {
        const std::vector<float> samples = left(frame);
        if (!sounds(frame)) {
            // Nothing plays, or all that plays is muted: silence, to the last sample, once
            // what sounded before has fallen.
            for (std::size_t i = fall; i < samples.size(); ++i) {
                ASSERT_EQ(samples[i], 0.0f) << "at output frame " << frame.first + i;
            }
            const bool muted = std::any_of(frame.voices.begin(), frame.voices.end(), generated);
            mutedFrames += muted ? 1 : 0;
            continue;
        }
        // A clip well inside its sound is heard at its volume, and its own voice is in it.
        for (const Voice& v : frame.voices) {
            if (!generated(v) || v.volume <= 0.0f || v.time < 0.02f || v.time > v.length - 0.04f) continue;
            double energy = 0.0;
            for (const float x : samples) energy += static_cast<double>(x) * x;
            const double rms = std::sqrt(energy / static_cast<double>(samples.size()));
            EXPECT_GT(rms, 0.1 * v.volume) << v.clip << " at output frame " << frame.first;
            const double hz = VoiceHz(v.clip, v.time + 0.5 / 60.0, v.length);
            EXPECT_GT(Standin::Testing::ToneLevel(samples, rate, hz), 0.05 * v.volume)
                << v.clip << " at output frame " << frame.first;
            clickFrames += v.clip == "click" ? 1 : 0;
            spinFrames += v.clip == "spin" ? 1 : 0;
        }
    }
    EXPECT_GT(clickFrames, 10);
    EXPECT_GT(spinFrames, 10);
    EXPECT_GT(mutedFrames, 30) << "the muted spin was not played at all";
    // Overlapping clips never pass the limiter's target, under its ceiling, and nothing starts,
    // stops or is muted with a click: no step is larger than the largest inside any one clip.
    ASSERT_GT(largestClipStep, 0.0f);
    float loudest = 0.0f, largestStep = 0.0f;
    for (std::size_t i = 0; i < written.size(); ++i) {
        loudest = std::max(loudest, std::fabs(written[i]));
        if (i >= 2) largestStep = std::max(largestStep, std::fabs(written[i] - written[i - 2]));
    }
    EXPECT_LE(loudest, Engine::AudioLimiter::TARGET);
    EXPECT_LE(largestStep, largestClipStep * 1.005f);
    // After the last frame, silence.
    for (std::size_t i = (lead + stream) * 2; i < written.size(); ++i) {
        ASSERT_EQ(written[i], 0.0f) << "past the end at " << i;
    }
}
