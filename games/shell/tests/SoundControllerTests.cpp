#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "games/shell/SoundController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Ondrith::Common;

namespace TestGame {

// A game's own sound enum, played by the name its SoundTypeName gives.
enum class SoundType { Click = 0, StopSpin = 1, Unnamed = 2 };

std::string_view SoundTypeName(SoundType type)
{
    switch (type) {
    case SoundType::Click: return "Click";
    case SoundType::StopSpin: return "StopSpin";
    default: return "";
    }
}

} // namespace TestGame

namespace {

constexpr float FRAME = 0.02f;

std::vector<std::string> Roster()
{
    return {"Background", "FreeGameBackground", "Click", "Spin", "StopSpin", "Win", "Bonus1", "Bonus2", "Bonus3", "OpenInfo"};
}

// A game scene, a lobby answering its volume, and clips by path.
struct SoundFixture {
    explicit SoundFixture(float lobbyVolume = 1.0f, std::vector<std::string> roster = Roster())
    {
        Engine::Scene& scene = engine.Scenes().CreateScene("Game");
        engine.Scenes().SetActiveScene(scene);
        host.answers[DataType::Sound] = Payload{lobbyVolume};
        for (const char* path : {"sounds/click", "sounds/spin", "sounds/win", "sounds/stopspin", "sounds/bonus1",
                                 "sounds/bonus3", "sounds/freegamebackground", "sounds/winframe/slotitem_layer3"}) {
            clips[path] = std::make_shared<Engine::AudioClip>(path, 1.0f);
        }
        sounds = std::make_unique<SoundController>(
            engine,
            [this](std::string_view path) -> Engine::AudioClipPtr {
                asked.emplace_back(path);
                auto it = clips.find(std::string(path));
                return it == clips.end() ? nullptr : it->second;
            },
            std::move(roster));
    }
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += FRAME) {
            engine.Step(FRAME);
            sounds->Update();
        }
    }
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> out;
        for (const auto& s : sounds->Sources()) out.push_back(s.SoundType);
        return out;
    }

    FakeGameHost host;
    Engine::Runtime engine;
    std::map<std::string, Engine::AudioClipPtr> clips;
    std::vector<std::string> asked;
    std::unique_ptr<SoundController> sounds;
};

TEST(SoundController, ClipPathIsSoundsAndTheLowerCaseNameWithItsSubName)
{
    struct Case {
        const char* name;
        std::vector<std::string> roster;
        const char* sound;
        const char* subName;
        const char* path;
    };
    const Case cases[] = {
        {"name in two words", Roster(), "FreeGameBackground", "", "sounds/freegamebackground"},
        {"numbered sound", Roster(), "Bonus1", "", "sounds/bonus1"},
        {"sub-name joins before lower-casing", {"WinFrame"}, "WinFrame", "/SlotItem_Layer3",
         "sounds/winframe/slotitem_layer3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f(1.0f, c.roster);
        f.sounds->PlaySound(c.sound, c.subName);
        ASSERT_EQ(f.asked, std::vector<std::string>{c.path});
        ASSERT_EQ(f.sounds->Sources().size(), 1u);
        EXPECT_EQ(f.sounds->Sources()[0].SoundType, c.sound);
        EXPECT_EQ(f.sounds->Sources()[0].SoundSourceObject->GetTransform().Parent(), f.sounds->SoundContainer());
    }
}

TEST(SoundController, AGamesEnumValuesPlayByTheNamesTheGameGivesThem)
{
    SoundFixture f;
    Engine::LogCapture log;
    f.sounds->PlaySound(TestGame::SoundType::StopSpin);
    f.sounds->PlayClickSound();
    f.sounds->PlaySound(TestGame::SoundType::Unnamed);
    EXPECT_EQ(f.asked, (std::vector<std::string>{"sounds/stopspin", "sounds/click"}));
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"StopSpin", "Click"}));
    f.sounds->StopSound(TestGame::SoundType::Click);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"StopSpin"});
    EXPECT_TRUE(log.Contains("'' is not a sound of this game", Engine::LogLevel::Error));
}

TEST(SoundController, ANameOutsideTheRosterIsRefusedByExactSpelling)
{
    SoundFixture f;
    Engine::LogCapture log;
    f.sounds->PlaySound("click");
    f.sounds->PlaySound("WinFrame", "/SlotItem_Layer3");
    EXPECT_TRUE(f.asked.empty());
    EXPECT_TRUE(f.sounds->Sources().empty());
    EXPECT_TRUE(log.Contains("'click' is not a sound of this game", Engine::LogLevel::Error));
}

TEST(SoundController, ContainerAtTheSceneRootAndSourceNamedByKindAndTime)
{
    SoundFixture f;
    f.Run(0.5f);
    f.sounds->PlaySound("Win");
    Engine::Transform* container = f.sounds->SoundContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetSceneObject().Name(), "[Sound Container]");
    EXPECT_EQ(container->Parent(), nullptr);
    const auto& source = f.sounds->Sources().at(0);
    const std::string& name = source.SoundSourceObject->Name();
    const std::string prefix = "[Sound] - Win - ";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    EXPECT_NEAR(std::stof(name.substr(prefix.size())), 0.5f, 1e-4f) << name;
    EXPECT_TRUE(source.AudioSource->IsPlaying());
}

TEST(SoundController, ParametersSetTheSourceAndTheLobbyVolumeScalesThem)
{
    SoundFixture f(0.5f);
    SoundController::SoundParameters spin;
    spin.Loop = true;
    spin.Time = 0.3f;
    spin.Volume = 0.8f;
    f.sounds->PlaySound("Spin", "", spin);
    const auto& source = f.sounds->Sources().at(0);
    EXPECT_FLOAT_EQ(source.Parameters.AffectedVolume, 0.4f);
    EXPECT_FLOAT_EQ(source.AudioSource->Volume(), 0.4f);
    EXPECT_TRUE(source.AudioSource->Loop());
    EXPECT_FLOAT_EQ(source.AudioSource->Time(), 0.3f);
    EXPECT_FLOAT_EQ(source.AudioSource->EffectiveVolume(), 0.4f); // not muted
}

TEST(SoundController, SameKindTwiceFadesTheFirstOutOverAFifthOfASecondAtFullVolume)
{
    SoundFixture f;
    f.sounds->PlaySound("Win");
    Engine::Ref<Engine::SceneObject> first = f.sounds->Sources().at(0).SoundSourceObject;
    Engine::Ref<Engine::AudioSource> firstAudio = f.sounds->Sources().at(0).AudioSource;
    f.sounds->PlaySound("Win");
    ASSERT_EQ(f.sounds->Sources().size(), 1u);
    EXPECT_NE(f.sounds->Sources()[0].SoundSourceObject, first.Get());

    f.Run(0.1f);
    ASSERT_TRUE(firstAudio);
    EXPECT_GT(firstAudio->Volume(), 0.0f);
    EXPECT_LT(firstAudio->Volume(), 1.0f);
    // A stop of the kind only finds the new sound; the fading one goes on.
    f.sounds->StopSound("Win");
    EXPECT_TRUE(f.sounds->Sources().empty());
    EXPECT_TRUE(firstAudio);
    f.Run(0.14f);
    EXPECT_FALSE(first);
}

TEST(SoundController, LobbyVolumeZeroMutesEverySoundAndCutsReplacedOnesAtOnce)
{
    SoundFixture f(0.0f);
    EXPECT_TRUE(f.sounds->IsMute());
    f.sounds->PlaySound("Win");
    Engine::Ref<Engine::SceneObject> first = f.sounds->Sources().at(0).SoundSourceObject;
    EXPECT_FLOAT_EQ(f.sounds->Sources()[0].AudioSource->EffectiveVolume(), 0.0f);
    f.sounds->PlaySound("Win");
    f.Run(FRAME);
    EXPECT_FALSE(first);
    EXPECT_FLOAT_EQ(f.sounds->Sources().at(0).AudioSource->EffectiveVolume(), 0.0f);
}

TEST(SoundController, WithoutRemoveSameSoundTheNewOneIsDropped)
{
    SoundFixture f;
    f.sounds->PlaySound("Click");
    const Engine::SceneObject* first = f.sounds->Sources().at(0).SoundSourceObject.Get();
    f.sounds->PlaySound("Click", "", std::nullopt, false, true);
    ASSERT_EQ(f.sounds->Sources().size(), 1u);
    EXPECT_EQ(f.sounds->Sources()[0].SoundSourceObject.Get(), first);
}

TEST(SoundController, AMissingClipChangesNothing)
{
    SoundFixture f;
    f.clips.erase("sounds/win");
    f.sounds->PlaySound("Spin");
    f.sounds->PlaySound("Bonus2");
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
    f.clips.erase("sounds/spin");
    f.sounds->PlaySound("Spin");
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
    EXPECT_TRUE(f.sounds->Sources()[0].AudioSource->IsPlaying());
}

TEST(SoundController, FinishedSoundsLeaveAtTheNextStepAndLoopsStay)
{
    SoundFixture f;
    SoundController::SoundParameters loop;
    loop.Loop = true;
    f.sounds->PlaySound("Spin", "", loop);
    f.sounds->PlaySound("Win");
    Engine::Ref<Engine::SceneObject> win = f.sounds->Sources().at(1).SoundSourceObject;
    f.Run(0.9f);
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"Spin", "Win"}));
    f.Run(0.2f);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
    f.Run(FRAME);
    EXPECT_FALSE(win);
    f.Run(3.0f);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
}

TEST(SoundController, StopSoundEndsThatKindOnly)
{
    SoundFixture f;
    f.sounds->PlaySound("Spin");
    f.sounds->PlaySound("FreeGameBackground");
    Engine::Ref<Engine::SceneObject> spin = f.sounds->Sources().at(0).SoundSourceObject;
    f.sounds->StopSound("Spin");
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"FreeGameBackground"});
    f.Run(FRAME);
    EXPECT_FALSE(spin);
}

TEST(SoundController, MuteAppliesToEverySourceAndToNewOnes)
{
    SoundFixture f;
    f.sounds->PlaySound("Spin");
    f.sounds->SetIsMute(true);
    f.sounds->PlaySound("Win");
    for (const auto& s : f.sounds->Sources()) EXPECT_FLOAT_EQ(s.AudioSource->EffectiveVolume(), 0.0f) << s.SoundType;
    f.sounds->SetIsMute(false);
    for (const auto& s : f.sounds->Sources()) {
        EXPECT_GT(s.AudioSource->Volume(), 0.0f) << s.SoundType;
        EXPECT_FLOAT_EQ(s.AudioSource->EffectiveVolume(), s.AudioSource->Volume()) << s.SoundType;
    }
}

TEST(SoundController, UpdateSoundStatusRereadsTheLobbyVolume)
{
    struct Case {
        const char* name;
        float volume;
        bool mutedBefore;
        bool muted;
        float applied;
    };
    const Case cases[] = {
        {"volume 0 mutes whatever the flag was", 0.0f, false, true, 0.0f},
        {"any other volume unmutes", 0.2f, true, false, 0.1f},
        {"full volume", 1.0f, true, false, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        SoundController::SoundParameters half;
        half.Volume = 0.5f;
        f.sounds->PlaySound("Spin", "", half);
        f.sounds->SetIsMute(c.mutedBefore);
        f.host.answers[DataType::Sound] = Payload{c.volume};
        f.sounds->UpdateSoundStatus();
        EXPECT_EQ(f.sounds->IsMute(), c.muted);
        const auto& s = f.sounds->Sources().at(0);
        EXPECT_FLOAT_EQ(s.Parameters.AffectedVolume, c.applied);
        EXPECT_FLOAT_EQ(s.AudioSource->Volume(), c.applied);
        EXPECT_FLOAT_EQ(s.AudioSource->EffectiveVolume(), c.muted ? 0.0f : c.applied);
    }
}

TEST(SoundController, AnUnreadableLobbyVolumeKeepsTheLastOne)
{
    SoundFixture f(0.6f);
    Engine::LogCapture log;
    f.host.answers[DataType::Sound] = Payload{"loud"};
    f.sounds->UpdateSoundStatus();
    EXPECT_FLOAT_EQ(f.sounds->SoundVolume(), 0.6f);
    EXPECT_FALSE(f.sounds->IsMute());
    f.host.answers[DataType::Sound] = Payload{2.5f};
    f.sounds->UpdateSoundStatus();
    EXPECT_FLOAT_EQ(f.sounds->SoundVolume(), 1.0f);
}

} // namespace

TEST(SoundController, AWinSoundPausesTheBackgroundWhichResumesWhereItStopped)
{
    SoundFixture f;
    f.clips["sounds/background"] = std::make_shared<Engine::AudioClip>("sounds/background", 10.0f);
    f.sounds->SetBackgroundRule("Background", {"Win"});
    // The first update starts the loop from its beginning.
    f.Run(FRAME);
    ASSERT_EQ(f.Kinds(), std::vector<std::string>{"Background"});
    EXPECT_TRUE(f.sounds->Sources().front().Parameters.Loop);
    f.Run(2.0f);
    f.sounds->PlaySound("Win");
    f.Run(FRAME);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Win"});
    // Other sounds do not hold it off: stopped under them, it is back at the next update.
    f.Run(1.2f);
    ASSERT_EQ(f.Kinds(), std::vector<std::string>{"Background"});
    const float resumedAt = f.sounds->Sources().front().Parameters.Time;
    EXPECT_NEAR(resumedAt, 2.0f, 2 * FRAME);
    f.sounds->PlaySound("Spin");
    f.sounds->StopSound("Background");
    f.Run(FRAME);
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"Spin", "Background"}));
    EXPECT_FLOAT_EQ(f.sounds->Sources().back().Parameters.Time, resumedAt);
}

TEST(SoundController, WithoutTheRuleNothingStartsTheBackground)
{
    SoundFixture f;
    f.clips["sounds/background"] = std::make_shared<Engine::AudioClip>("sounds/background", 10.0f);
    f.Run(0.5f);
    EXPECT_TRUE(f.Kinds().empty());
}

TEST(SoundController, AFadeInRisesFromSilenceToTheSoundsVolumeOnlyWhenAskedFor)
{
    struct Case {
        const char* name;
        bool parametersAskFadeIn, fadeIn;
        float atStart;
    };
    // Lobby volume 0.5, sound volume 0.8: the sound plays at 0.4.
    const Case cases[] = {{"asked for", false, true, 0.0f}, {"set in the parameters only", true, false, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f(0.5f);
        SoundController::SoundParameters parameters;
        parameters.Volume = 0.8f;
        parameters.FadeIn = c.parametersAskFadeIn;
        f.sounds->PlaySound("Spin", "", parameters, true, true, c.fadeIn);
        ASSERT_EQ(f.sounds->Sources().size(), 1u);
        const auto& source = f.sounds->Sources()[0];
        EXPECT_EQ(source.Parameters.FadeIn, c.fadeIn);
        EXPECT_FLOAT_EQ(source.AudioSource->Volume(), c.atStart);
        f.Run(0.1f);
        if (c.fadeIn) {
            EXPECT_GT(source.AudioSource->Volume(), 0.0f);
            EXPECT_LT(source.AudioSource->Volume(), 0.4f);
        }
        f.Run(0.12f);
        EXPECT_FLOAT_EQ(source.AudioSource->Volume(), 0.4f);
    }
}
