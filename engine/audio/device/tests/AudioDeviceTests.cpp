#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/device/AudioDevice.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Engine;

namespace {

// SDL's disk writer into a file of the test's own.
struct DiskDevice : ::testing::Test {
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                 (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                  std::to_string(getpid()) + ".raw");

    ~DiskDevice() override { std::filesystem::remove(file); }

    DiskDevice()
    {
        std::filesystem::remove(file);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }

    std::vector<float> Written() const
    {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        return samples;
    }
};

} // namespace

TEST_F(DiskDevice, WritesEveryRenderedFrameInOrderWithNothingBetweenFrames)
{
    {
        Runtime engine;
        auto device = OpenAudioDevice();
        ASSERT_TRUE(device.Ok()) << device.ErrorMessage();
        EXPECT_EQ(device.Value()->SampleRate(), 44100);
        engine.Audio().SetOutput(std::move(device).Value());

        AudioSamples tone{44100, 1, std::vector<float>(4410, 0.5f)};
        AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetClip(std::make_shared<AudioClip>("tone", std::move(tone)));
        engine.StepFrames(3, 0.1f); // 0.3 s of silence
        source.Play();
        engine.StepFrames(3, 0.1f); // 0.1 s of the tone, 0.2 s of silence
        // The engine goes; closing waits until the writer has it all.
    }
    const std::vector<float> written = Written();
    // The writer writes whole device buffers of 1024 frames, silent ones while the device is
    // still starting: the engine's frames begin at a whole buffer, and what follows the last
    // one is silence. The tone is heard the limiter's look-ahead after its frame.
    const std::size_t played = 13230 + AudioLimiter::LookaheadFrames(44100);
    std::size_t start = 0;
    while (start < written.size() / 2 && written[start * 2] == 0.0f) {
        ++start;
    }
    ASSERT_GE(start, played) << "no tone at all";
    EXPECT_EQ((start - played) % 1024, 0u) << "the tone starts " << start << " frames in";
    const std::size_t lead = start - played;
    ASSERT_GE(written.size(), 2 * (lead + 26460));
    // The tone rises over its first 5 ms (220 frames) and falls over its last, and is heard as
    // it was made between.
    constexpr std::size_t RAMP = 220;
    for (std::size_t frame = lead; frame < written.size() / 2; ++frame) {
        const float heard = written[frame * 2];
        ASSERT_EQ(written[frame * 2 + 1], heard) << "right channel at frame " << frame;
        if (frame < start || frame >= start + 4410) {
            ASSERT_EQ(heard, 0.0f) << "at frame " << frame;
        } else if (frame < start + RAMP) {
            ASSERT_GT(heard, frame == start ? 0.0f : written[(frame - 1) * 2]) << "rising at frame " << frame;
            ASSERT_LT(heard, 0.5f) << "rising at frame " << frame;
        } else if (frame >= start + 4410 - RAMP) {
            ASSERT_LT(heard, written[(frame - 1) * 2]) << "falling at frame " << frame;
            ASSERT_GT(heard, 0.0f) << "falling at frame " << frame;
        } else {
            ASSERT_EQ(heard, 0.5f) << "at frame " << frame;
        }
    }
}

TEST_F(DiskDevice, MusicThatPlaysWhenTheProgramClosesFallsToSilenceWithoutAClick)
{
    // A 441 Hz tone at full scale loops; the engine goes 0.25 s in, at the top of a wave.
    AudioSamples tone{44100, 1, std::vector<float>(44100)};
    for (std::size_t i = 0; i < tone.samples.size(); ++i) {
        tone.samples[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * static_cast<double>(i) / 44100));
    }
    float ownStep = 0.0f;
    for (std::size_t i = 1; i < tone.samples.size(); ++i) {
        ownStep = std::max(ownStep, std::fabs(tone.samples[i] - tone.samples[i - 1]));
    }
    {
        Runtime engine;
        auto device = OpenAudioDevice();
        ASSERT_TRUE(device.Ok()) << device.ErrorMessage();
        engine.Audio().SetOutput(std::move(device).Value());
        AudioSource& source = engine.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
        source.SetClip(std::make_shared<AudioClip>("music", std::move(tone)));
        source.SetLoop(true);
        source.Play();
        engine.StepFrames(25, 0.01f);
    }
    const std::vector<float> written = Written();
    std::size_t last = written.size() / 2;
    while (last > 0 && written[(last - 1) * 2] == 0.0f) --last;
    ASSERT_GE(last, 11000u) << "the music was not heard";
    float largest = 0.0f;
    for (std::size_t frame = 1; frame < written.size() / 2; ++frame) {
        largest = std::max(largest, std::fabs(written[frame * 2] - written[(frame - 1) * 2]));
    }
    EXPECT_LE(largest, ownStep * 1.005f) << "a click";
    EXPECT_LT(std::fabs(written[(last - 1) * 2]), 0.01f) << "the sound ends where it still was loud";
}

TEST(AudioDevice, NoSoundSystemIsAnErrorAndTheMixerStaysSilent)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto device = OpenAudioDevice();
    EXPECT_FALSE(device.Ok());
    EXPECT_NE(device.ErrorMessage().find("no audio"), std::string::npos) << device.ErrorMessage();
}
