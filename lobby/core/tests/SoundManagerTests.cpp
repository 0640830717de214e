#include "lobby/core/services/SoundManager.h"
#include "engine/audio/testing/AudioTestAccess.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tarvolim::Ondrith;

namespace {

class Sounds : public ::testing::Test {
protected:
    Sounds()
    {
        clips["Sounds/CLICK/"] = {Clip("click", 0.5f)};
        clips["Sounds/BACKGROUND/"] = {Clip("lobby", 2.0f)};
        clips["Sounds/WHEELBACKGROUND/"] = {Clip("wheel", 3.0f)};
        clips["Sounds/JACKPOT/"] = {Clip("jackpot", 1.0f)};
        clips["Sounds/OTHER/"] = {Clip("first", 0.3f), Clip("second", 0.3f)};
        sounds.Init();
    }
    static Engine::AudioClipPtr Clip(const char* name, float length)
    {
        return std::make_shared<Engine::AudioClip>(name, length);
    }
    int Play(SoundType type, bool loop = false, bool playlist = false, bool drop = false, int priority = 128,
             float volume = 1.0f)
    {
        return sounds.PlaySound(
            type, priority, volume, nullptr,
            {.isLoop = loop, .isPlaylist = playlist, .dropOldBackgroundMusic = drop, .returnHashCode = true});
    }
    // The sounds' sources that stand under the sounds root, in the order they were started.
    std::vector<const Engine::AudioSource*> Sources() const
    {
        std::vector<const Engine::AudioSource*> sources;
        Engine::Transform* root = host.GetTransform().Find("SoundContainers");
        for (std::size_t i = 0; root && i < root->ChildCount(); ++i) {
            const Engine::SceneObject& container = root->GetChild(i)->GetSceneObject();
            if (container.IsDestroyed()) continue;
            if (const auto* source = container.GetComponent<Engine::AudioSource>()) sources.push_back(source);
        }
        return sources;
    }
    // Their kinds, by the names their objects carry ("AudioClip <kind>").
    std::vector<SoundType> Kinds() const
    {
        std::vector<SoundType> kinds;
        for (const Engine::AudioSource* source : Sources()) {
            const std::string& name = source->GetSceneObject().Name();
            kinds.push_back(Common::ParseEnumerator<SoundType>(name.substr(name.find(' ') + 1)).value());
        }
        return kinds;
    }
    void Frame(float seconds = 0.1f)
    {
        engine.Step(seconds);
        sounds.Update();
    }

    std::map<std::string, std::vector<Engine::AudioClipPtr>> clips;
    Engine::Runtime engine;
    Engine::SceneObject& host = engine.Scenes().CreateScene("Menu").CreateRoot("MainApp");
    // The folders the manager read its clips from, in order.
    std::vector<std::string> read;
    SoundManager sounds{&host, [this](const std::string& folder) {
                            read.push_back(folder);
                            return clips[folder];
                        }};
};

} // namespace

TEST_F(Sounds, TheListenerLivesOnTheSoundsRootUnderTheEntryObject)
{
    ASSERT_NE(sounds.Listener(), nullptr);
    EXPECT_EQ(sounds.Listener()->Path(), "MainApp/SoundContainers");
    EXPECT_NE(sounds.Listener()->GetComponent<Engine::AudioListener>(), nullptr);
    // The one listener that hears.
    const auto listeners = engine.Scenes().FindObjectsOfType<Engine::AudioListener>();
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_EQ(listeners[0], sounds.Listener()->GetComponent<Engine::AudioListener>());
    EXPECT_TRUE(listeners[0]->IsActiveAndEnabled());
}

TEST_F(Sounds, EverySoundPlaysAtPriority128AndTheGlobalVolumeWhateverItAsks)
{
    struct Case {
        const char* name;
        int priority;
        float volume;
    };
    const Case cases[] = {{"low priority asked", 0, 1.0f}, {"high priority asked", 256, 0.6f}, {"quiet asked", 128, 0.2f}};
    sounds.SetSoundVolume(0.8f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(SoundType::CLICK, false, false, false, c.priority, c.volume);
        const Engine::AudioSource& source = *Sources().back();
        EXPECT_EQ(Engine::AudioTestAccess::Priority(source), 128);
        EXPECT_FLOAT_EQ(source.Volume(), 0.8f);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_FLOAT_EQ(Engine::AudioTestAccess::SpatialBlend(source), 1.0f);
        EXPECT_EQ(source.GetSceneObject().Name(), "AudioClip CLICK");
    }
}

TEST_F(Sounds, ABackgroundDropStopsEveryBackgroundKindAndNothingElse)
{
    Play(SoundType::WHEELBACKGROUND, true);
    Play(SoundType::CLICK);
    Play(SoundType::BACKGROUND, true, false, true);
    EXPECT_FALSE(Sources()[0]->IsPlaying());
    EXPECT_TRUE(Sources()[1]->IsPlaying());
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<SoundType>{SoundType::CLICK, SoundType::BACKGROUND}));
}

TEST_F(Sounds, AFinishedSoundLeavesAndALoopedOneStaysUntilStopped)
{
    Play(SoundType::CLICK);
    const int jackpot = Play(SoundType::JACKPOT, true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Kinds(), std::vector<SoundType>{SoundType::JACKPOT});
    EXPECT_EQ(host.GetTransform().Find("SoundContainers/AudioClip CLICK"), nullptr);
    sounds.StopPlaying(SoundType::JACKPOT, jackpot + 1);
    Frame();
    EXPECT_EQ(Kinds(), std::vector<SoundType>{SoundType::JACKPOT});
    sounds.StopPlaying(SoundType::JACKPOT, 0);
    Frame();
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(Sounds, VolumeZeroSilencesPlayingSoundsAndNewOnesStartSilent)
{
    Play(SoundType::BACKGROUND, true);
    sounds.SetSoundVolume(0.0f);
    EXPECT_FLOAT_EQ(Sources()[0]->EffectiveVolume(), 0.0f);
    Play(SoundType::CLICK);
    EXPECT_FLOAT_EQ(Sources()[1]->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 0.0f);
}

TEST_F(Sounds, APlaylistPlaysItsClipsInOrderAndThenLeaves)
{
    Play(SoundType::OTHER, false, true);
    EXPECT_EQ(Engine::AudioTestAccess::ClipName(*Sources()[0]->Clip()), "first");
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_EQ(Kinds(), std::vector<SoundType>{SoundType::OTHER});
    EXPECT_EQ(Engine::AudioTestAccess::ClipName(*Sources()[0]->Clip()), "second");
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(Sounds, ASoundDestroyedWithItsParentIsCleanedUpWithoutError)
{
    Engine::SceneObject& gameRoot = engine.Scenes().CreateScene("Game").CreateRoot("Slots");
    sounds.PlaySound(SoundType::JACKPOT, 128, 1.0f, &gameRoot.GetTransform(), {.isLoop = true, .returnHashCode = true});
    EXPECT_EQ(gameRoot.ChildCount(), 1u);
    engine.Scenes().DestroyImmediate(gameRoot);
    Frame();
    Frame();
    EXPECT_TRUE(Kinds().empty());
}

TEST_F(Sounds, AKindWithoutClipsIsReportedAndStartsNothing)
{
    Engine::LogCapture log;
    EXPECT_EQ(Play(SoundType::TAP), 0);
    EXPECT_TRUE(Kinds().empty());
    EXPECT_TRUE(LogContains(log, "TAP", Engine::LogLevel::Warning));
    sounds.StopPlaying(SoundType::TAP, 0);
}

TEST_F(Sounds, AKindsClipsAreReadAtItsFirstPlayAndOnlyOnce)
{
    EXPECT_TRUE(read.empty()) << "nothing is read at start";
    Play(SoundType::CLICK);
    Play(SoundType::CLICK);
    Play(SoundType::TAP);
    Play(SoundType::TAP);
    EXPECT_EQ(read, (std::vector<std::string>{"Sounds/CLICK/", "Sounds/TAP/"}));
    EXPECT_EQ(Kinds(), (std::vector<SoundType>{SoundType::CLICK, SoundType::CLICK}));
}
