/*
 * Checks audio playback by stepping an engine runtime by hand in fixed slices of time and then
 * reading the source's position, volume and playing state. The fixture supplies a runtime with one
 * scene, one object and one source. The table test and the template test build runtimes of their
 * own. Positions are in seconds, so an expected value is the number of steps times the step length
 * times the pitch, wrapped or reset at the clip's length. Values with no public getter are read
 * through AudioTestAccess.
 */
#include "engine/app/Engine.h"
#include "engine/audio/testing/AudioTestAccess.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTweens.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/tween/TweenManager.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The members depend on their order: `object` is made from `engine` and `source` from `object`,
// and C++ initialises members as declared. Both references point at things the engine's scene
// holds.
struct AudioFixture : ::testing::Test {
    ::Engine::Runtime engine;
    SceneObject& object = engine.Scenes().CreateScene("Test").CreateRoot("Sound");
    AudioSource& source = object.AddComponent<AudioSource>();

    void Start(float length, bool loop)
    {
        // Turned off so that the explicit Play below is what starts the clip.
        source.SetPlayOnAwake(false);
        source.SetClip(std::make_shared<AudioClip>("click", length));
        source.SetLoop(loop);
        source.Play();
    }
};

} // namespace

TEST_F(AudioFixture, ClipThatDoesNotLoopStopsAtItsLengthAndRewinds)
{
    Start(1.0f, false);
    engine.StepFrames(9, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.9f, 1e-4f);
    // The tenth step brings the total to 1.0, the clip's length. The position must then read 0,
    // not 1.0.
    engine.Step(0.1f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioFixture, PlayPositionFollowsRealTimeAndPitch)
{
    struct Case {
        const char* name;
        float pitch;
        float timeScale;
        bool loop;
        int frames;
        float expectedTime;
        bool playing;
    };
    // Each step is 0.1 s and the clip lasts 2 s. At double pitch 5 steps give 1.0 and 11 give 2.2,
    // past the end, so the source has stopped at 0. The loop runs 2.5 s and wraps to 0.5. With
    // time scale 0 the position still reaches 0.5.
    const Case cases[] = {
        {"real time, not the game's time scale", 1.0f, 0.0f, false, 5, 0.5f, true},
        {"double pitch plays twice as fast", 2.0f, 1.0f, false, 5, 1.0f, true},
        {"double pitch reaches the end sooner", 2.0f, 1.0f, false, 11, 0.0f, false},
        {"a loop wraps round", 1.0f, 1.0f, true, 25, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime e;
        // Set on this case's own runtime, so it does not carry over to the next case.
        e.GetTime().SetTimeScale(c.timeScale);
        AudioSource& s = e.Scenes().CreateScene("T").CreateRoot("S").AddComponent<AudioSource>();
        s.SetPlayOnAwake(false);
        s.SetClip(std::make_shared<AudioClip>("music", 2.0f));
        s.SetLoop(c.loop);
        s.SetPitch(c.pitch);
        s.Play();
        for (int i = 0; i < c.frames; ++i) {
            e.Step(0.1f);
        }
        EXPECT_NEAR(s.Time(), c.expectedTime, 1e-3f);
        EXPECT_EQ(s.IsPlaying(), c.playing);
    }
}

TEST_F(AudioFixture, StartPositionAndStop)
{
    source.SetPlayOnAwake(false);
    source.SetClip(std::make_shared<AudioClip>("spin", 2.0f));
    // A position set before Play is where playback starts: 0.3 plus a step of 0.2 gives 0.5.
    source.SetTime(0.3f);
    source.Play();
    engine.Step(0.2f);
    EXPECT_NEAR(source.Time(), 0.5f, 1e-4f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // Stop goes back to 0, not to the 0.3 that was set as the start.
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioFixture, DisablingTheObjectStopsItAndPlayOnAwakeStartsItAgain)
{
    Start(5.0f, true);
    // Switched on only after the first start, so that it acts when the object becomes active
    // again.
    source.SetPlayOnAwake(true);
    engine.Step(0.5f);
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    engine.Step(0.5f);
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    // The clip starts afresh: neither the 0.5 s played before nor the 0.5 s spent inactive counts.
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioFixture, VolumeMuteAndListeners)
{
    {
        // The mixer hears of each enabled listener: a second one is warned of, once.
        LogCapture log;
        object.AddComponent<AudioListener>();
        EXPECT_EQ(LogCount(log, LogLevel::Warning), 0);
        SceneObject& second = engine.Scenes().GetActiveScene()->CreateRoot("Ear");
        second.AddComponent<AudioListener>();
        // Going off and on enables the second listener again, which must not add another warning
        // to the count.
        second.SetActive(false);
        second.SetActive(true);
        EXPECT_EQ(LogCount(log, LogLevel::Warning), 1) << LogText(log);
    }
    source.SetVolume(0.6f);
    EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.6f);
    source.SetMute(true);
    EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.0f);
    // The source is still muted here, so the clamp from 4.0 to 1.0 shows in Volume() and not in
    // EffectiveVolume().
    source.SetVolume(4.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetPriority(900);
    // 256 is the upper bound that 900 is clamped to.
    EXPECT_EQ(AudioTestAccess::Priority(source), 256);
}

TEST_F(AudioFixture, DestroyedSourcesLeaveTheMixer)
{
    Start(5.0f, false);
    SceneObject& other = engine.Scenes().GetActiveScene()->CreateRoot("Other");
    AudioSource& kept = other.AddComponent<AudioSource>();
    kept.SetPlayOnAwake(false);
    kept.SetClip(std::make_shared<AudioClip>("music", 5.0f));
    kept.Play();
    // `source` belongs to this object, so the test reads only `kept` from here on.
    Destroy(object);
    // The mixer goes on with the source that is left and never reaches the one that went.
    engine.StepFrames(3, 0.1f);
    EXPECT_NEAR(kept.Time(), 0.3f, 1e-4f);
    EXPECT_TRUE(kept.IsPlaying());
}

TEST(Audio, TemplateFieldsMakeAPlayingSource)
{
    ::Engine::Runtime engine;
    // The fields leave out play-on-awake, and no step or Play call follows, so the source must
    // start by default once its object joins the scene.
    auto loaded = engine.Templates().LoadObject(R"({ "name": "Music", "components": [ { "type": "AudioSource",
        "fields": { "clip": "background", "clipLength": 3, "loop": true, "volume": 0.4, "priority": 64 } } ] })",
                                                "Music.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& music = engine.Scenes().CreateScene("T").AddRoot(std::move(loaded.Value()));
    AudioSource* source = music.GetComponent<AudioSource>();
    // ASSERT ends the test here on null, because the lines below dereference the pointer.
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(AudioTestAccess::ClipName(*source->Clip()), "background");
    EXPECT_FLOAT_EQ(source->Clip()->Length(), 3.0f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
    EXPECT_EQ(AudioTestAccess::Priority(*source), 64);
}

TEST_F(AudioFixture, VolumeFadesWithATweenThatEndsWithTheSource)
{
    Start(10.0f, true);
    source.SetVolume(1.0f);
    bool done = false;
    // `done` is captured by reference while the engine outlives this body, so the fade has to
    // finish inside it. Linear from 1 to 0 over 0.2 s gives 0.5 after the first 0.1 s.
    DOFade(engine.Tweens(), source, 0.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    engine.Step(0.1f);
    EXPECT_NEAR(source.Volume(), 0.5f, 1e-4f);
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
    EXPECT_TRUE(done);

    // A fade whose source goes first stops quietly, and kill by target finds a fade.
    Tween fade = DOFade(engine.Tweens(), source, 1.0f, 1.0f);
    // The count is 1 because the fade that completed above is no longer among the source's tweens.
    EXPECT_EQ(engine.Tweens().KillTweens(source), 1);
    EXPECT_FALSE(fade.IsActive());
    fade = DOFade(engine.Tweens(), source, 1.0f, 1.0f);
    Destroy(object);
    engine.StepFrames(3, 0.1f);
    EXPECT_FALSE(fade.IsActive());
}
