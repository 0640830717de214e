/*
 * Runs a SoundController in a small engine scene with a fake lobby host, and reads the outcome
 * back from the scene's objects and the captured log. SoundFixture gives the controller a clip
 * loader that notes each path asked for, so a test can check what was requested as well as what
 * came to play. Time moves only through Run, which steps the engine and then updates the
 * controller, so fades and the removal of ended sounds show only after it. The lobby volume is
 * whatever host.answers holds when the controller is built or UpdateSoundStatus is called.
 */
#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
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

// It stands in the enum's own namespace, so an unqualified call with a SoundType finds it by
// argument-dependent lookup.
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

// Seconds in one step, 50 steps to the second. Run(FRAME) is exactly one step and one update.
constexpr float FRAME = 0.02f;

// The spelling and the gaps matter to the tests: WinFrame is left out although the fixture has a
// clip for it, and Bonus2 is listed although it has none.
std::vector<std::string> Roster()
{
    return {"Background", "FreeGameBackground", "Click", "Spin", "StopSpin", "Win", "Bonus1", "Bonus2", "Bonus3", "OpenInfo"};
}

// A game scene, a lobby answering its volume, and clips by path.
struct SoundFixture {
    // The scene is made active and the volume answered before the controller is built, because the
    // controller takes its first volume and mute state from that answer: with 0, IsMute is true
    // before a sound is played.
    explicit SoundFixture(float lobbyVolume = 1.0f, std::vector<std::string> roster = Roster())
    {
        Engine::Scene& scene = engine.Scenes().CreateScene("Game");
        engine.Scenes().SetActiveScene(scene);
        host.answers[DataType::Sound] = Payload{lobbyVolume};
        // Each clip is 1 s long, which the tests of ended sounds count on. Background gets no clip
        // here; the tests that need it add a longer one.
        for (const char* path : {"sounds/click", "sounds/spin", "sounds/win", "sounds/stopspin", "sounds/bonus1",
                                 "sounds/bonus3", "sounds/freegamebackground", "sounds/winframe/slotitem_layer3"}) {
            clips[path] = std::make_shared<Engine::AudioClip>(path, 1.0f);
        }
        sounds = std::make_unique<SoundController>(
            engine,
            [this](std::string_view path) -> Engine::AudioClipPtr {
                // The path is noted before the lookup, so a missing clip shows in asked too. The
                // map is read at each call, so a test may add or erase clips after the controller
                // is built.
                asked.emplace_back(path);
                auto it = clips.find(std::string(path));
                return it == clips.end() ? nullptr : it->second;
            },
            std::move(roster));
    }
    void Run(float seconds)
    {
        // The small margin keeps rounding in the summed t from adding a step: Run(0.1f) makes five
        // steps, at t = 0 to 0.08, and stops when t reaches about 0.1.
        for (float t = 0.0f; t < seconds - 1e-4f; t += FRAME) {
            engine.Step(FRAME);
            // The update comes after the step, so the controller sees the sources as that step
            // left them.
            sounds->Update();
        }
    }
    // The sound container at the root of the game's scene.
    Engine::SceneObject* Container() const { return engine.Scenes().FindObjectIncludingInactive("[Sound Container]"); }
    // A sound as the scene has it: its object under the container, its kind (from its name)
    // and its audio source.
    struct Playing {
        std::string kind;
        Engine::SceneObject* object = nullptr;
        Engine::AudioSource* audio = nullptr;
    };
    // The listed sounds under the container, in start order (a replaced sound that still fades
    // out is there too, but no longer the one of its kind).
    std::vector<Playing> Listed() const
    {
        std::vector<Playing> out;
        Engine::SceneObject* container = Container();
        if (!container) return out;
        const std::string prefix = "[Sound] - ";
        const Engine::Transform& t = container->GetTransform();
        for (std::size_t i = 0; i < t.ChildCount(); ++i) {
            Engine::SceneObject& object = t.GetChild(i)->GetSceneObject();
            const std::string& name = object.Name();
            // The kind lies between the prefix and the next separator. In "[Sound] - Win - 0.5"
            // the prefix is 10 characters, the separator is found at 13, and the 3 characters
            // between are "Win".
            const auto end = name.find(" - ", prefix.size());
            // For a name shorter than the prefix the search starts past its end and gives npos, so
            // the object is skipped before substr is reached.
            if (object.IsDestroyed() || name.rfind(prefix, 0) != 0 || end == std::string::npos) continue;
            std::string kind = name.substr(prefix.size(), end - prefix.size());
            const SoundController::SoundSource* listed = sounds->Find(kind);
            // The comparison is by object, not by name, since a replaced sound and its successor
            // carry the same kind in their names.
            if (!listed || listed->SoundSourceObject.Get() != &object) continue;
            out.push_back({std::move(kind), &object, object.GetComponent<Engine::AudioSource>()});
        }
        return out;
    }
    std::vector<std::string> Kinds() const
    {
        std::vector<std::string> out;
        for (const Playing& s : Listed()) out.push_back(s.kind);
        return out;
    }

    // Members are destroyed in reverse order, so the controller goes first, while the engine it
    // was given and the clips and paths its loader uses still exist.
    FakeGameHost host;
    Engine::Runtime engine;
    std::map<std::string, Engine::AudioClipPtr> clips;
    // Paths in the order the loader was asked for them, found or not.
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
    // A new fixture for each case keeps asked down to that case's one path, so a second request
    // would fail as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFixture f(1.0f, c.roster);
        f.sounds->PlaySound(c.sound, c.subName);
        ASSERT_EQ(f.asked, std::vector<std::string>{c.path});
        // Only the path is lower-cased and extended; the kind stays the name as it was passed,
        // without the sub-name.
        EXPECT_EQ(f.Kinds(), std::vector<std::string>{c.sound});
    }
}

TEST(SoundController, AGamesEnumValuesPlayByTheNamesTheGameGivesThem)
{
    SoundFixture f;
    Engine::LogCapture log;
    f.sounds->PlaySound(TestGame::SoundType::StopSpin);
    f.sounds->PlayClickSound();
    f.sounds->PlaySound(TestGame::SoundType::Unnamed);
    // Three calls but two paths: the value without a name is refused before the loader is asked.
    EXPECT_EQ(f.asked, (std::vector<std::string>{"sounds/stopspin", "sounds/click"}));
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"StopSpin", "Click"}));
    f.sounds->StopSound(TestGame::SoundType::Click);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"StopSpin"});
    EXPECT_TRUE(LogContains(log, "'' is not a sound of this game", Engine::LogLevel::Error));
}

TEST(SoundController, ANameOutsideTheRosterIsRefusedByExactSpelling)
{
    SoundFixture f;
    Engine::LogCapture log;
    // Both names have a clip waiting, sounds/click and sounds/winframe/slotitem_layer3, so only
    // the roster check can stop them. It must compare the name before it is lower-cased, or
    // "click" would pass as "Click".
    f.sounds->PlaySound("click");
    f.sounds->PlaySound("WinFrame", "/SlotItem_Layer3");
    EXPECT_TRUE(f.asked.empty());
    EXPECT_TRUE(f.Listed().empty());
    // The container exists although no sound has started, and a refused one leaves nothing under
    // it.
    ASSERT_NE(f.Container(), nullptr);
    EXPECT_EQ(f.Container()->GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(LogContains(log, "'click' is not a sound of this game", Engine::LogLevel::Error));
}

TEST(SoundController, ContainerAtTheSceneRootAndSourceNamedByKindAndTime)
{
    SoundFixture f;
    // Half a second passes first, so that the time in the name differs from the 0 of a fresh
    // engine.
    f.Run(0.5f);
    f.sounds->PlaySound("Win");
    Engine::SceneObject* container = f.Container();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetTransform().Parent(), nullptr);
    const Engine::Scene& active = *f.engine.Scenes().GetActiveScene();
    bool inActiveScene = false;
    // Having no parent would hold for a root of another scene too, so the active scene's own roots
    // are searched.
    for (std::size_t r = 0; r < active.RootCount(); ++r) inActiveScene |= active.Root(r) == container;
    EXPECT_TRUE(inActiveScene);
    ASSERT_EQ(container->GetTransform().ChildCount(), 1u);
    const Engine::SceneObject& sound = container->GetTransform().GetChild(0)->GetSceneObject();
    const std::string& name = sound.Name();
    const std::string prefix = "[Sound] - Win - ";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    // The tolerance takes up the rounding of 25 added steps of 0.02.
    EXPECT_NEAR(std::stof(name.substr(prefix.size())), 0.5f, 1e-4f) << name;
    ASSERT_NE(sound.GetComponent<Engine::AudioSource>(), nullptr);
    EXPECT_TRUE(sound.GetComponent<Engine::AudioSource>()->IsPlaying());
}

TEST(SoundController, ParametersSetTheSourceAndTheLobbyVolumeScalesThem)
{
    SoundFixture f(0.5f);
    SoundController::SoundParameters spin;
    spin.Loop = true;
    spin.Time = 0.3f;
    spin.Volume = 0.8f;
    f.sounds->PlaySound("Spin", "", spin);
    ASSERT_EQ(f.Listed().size(), 1u);
    // Listed returns a temporary, but the reference is to the component in the scene, which
    // outlives it.
    const Engine::AudioSource& source = *f.Listed().at(0).audio;
    // The sound's 0.8 times the lobby's 0.5.
    EXPECT_FLOAT_EQ(source.Volume(), 0.4f);
    EXPECT_TRUE(source.Loop());
    EXPECT_FLOAT_EQ(source.Time(), 0.3f);
    EXPECT_FLOAT_EQ(source.EffectiveVolume(), 0.4f); // not muted
}

TEST(SoundController, SameKindTwiceFadesTheFirstOutOverAFifthOfASecondAtFullVolume)
{
    SoundFixture f;
    f.sounds->PlaySound("Win");
    ASSERT_EQ(f.Listed().size(), 1u);
    // A Ref can still be asked after its object is destroyed, when it tests false; a plain pointer
    // would dangle.
    Engine::Ref<Engine::SceneObject> first(f.Listed().at(0).object);
    Engine::Ref<Engine::AudioSource> firstAudio(f.Listed().at(0).audio);
    f.sounds->PlaySound("Win");
    ASSERT_EQ(f.Listed().size(), 1u);
    EXPECT_NE(f.Listed()[0].object, first.Get());
    EXPECT_EQ(f.Container()->GetTransform().ChildCount(), 2u) << "the first still fades out";

    // Half of the 0.2 s fade, so the volume must lie strictly between 1 and 0.
    f.Run(0.1f);
    ASSERT_TRUE(firstAudio);
    EXPECT_GT(firstAudio->Volume(), 0.0f);
    EXPECT_LT(firstAudio->Volume(), 1.0f);
    // A stop of the kind only finds the new sound; the fading one goes on.
    f.sounds->StopSound("Win");
    EXPECT_TRUE(f.Listed().empty());
    EXPECT_TRUE(firstAudio);
    // This makes 0.24 s since the replacement, past the end of the fade with two steps to spare
    // for the removal.
    f.Run(0.14f);
    EXPECT_FALSE(first);
}

TEST(SoundController, LobbyVolumeZeroMutesEverySoundAndCutsReplacedOnesAtOnce)
{
    SoundFixture f(0.0f);
    EXPECT_TRUE(f.sounds->IsMute());
    f.sounds->PlaySound("Win");
    ASSERT_EQ(f.Listed().size(), 1u);
    Engine::Ref<Engine::SceneObject> first(f.Listed().at(0).object);
    EXPECT_FLOAT_EQ(f.Listed()[0].audio->EffectiveVolume(), 0.0f);
    f.sounds->PlaySound("Win");
    // A single step removes the replaced sound here, where an unmuted one would take the 0.2 s
    // fade.
    f.Run(FRAME);
    EXPECT_FALSE(first);
    ASSERT_EQ(f.Listed().size(), 1u);
    EXPECT_FLOAT_EQ(f.Listed().at(0).audio->EffectiveVolume(), 0.0f);
}

TEST(SoundController, WithoutRemoveSameSoundTheNewOneIsDropped)
{
    SoundFixture f;
    f.sounds->PlaySound("Click");
    ASSERT_EQ(f.Listed().size(), 1u);
    const Engine::SceneObject* first = f.Listed().at(0).object;
    // The false is what keeps the running Click; left at its default, the second call would
    // replace the first, as the two Win sounds show.
    f.sounds->PlaySound("Click", "", std::nullopt, false, true);
    ASSERT_EQ(f.Listed().size(), 1u);
    EXPECT_EQ(f.Listed()[0].object, first);
    // The count covers objects that Listed leaves out, so it also rules out a second source that
    // is fading.
    EXPECT_EQ(f.Container()->GetTransform().ChildCount(), 1u);
}

TEST(SoundController, AMissingClipChangesNothing)
{
    SoundFixture f;
    f.clips.erase("sounds/win");
    f.sounds->PlaySound("Spin");
    // Bonus2 passes the roster check, so this fails at the loader and not before it.
    f.sounds->PlaySound("Bonus2");
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
    f.clips.erase("sounds/spin");
    // A second Spin would replace the first by default. The clip must therefore be loaded before
    // the running sound is touched, or a missing clip would end in silence.
    f.sounds->PlaySound("Spin");
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
    EXPECT_TRUE(f.Listed()[0].audio->IsPlaying());
}

TEST(SoundController, FinishedSoundsLeaveAtTheNextStepAndLoopsStay)
{
    SoundFixture f;
    SoundController::SoundParameters loop;
    loop.Loop = true;
    f.sounds->PlaySound("Spin", "", loop);
    f.sounds->PlaySound("Win");
    ASSERT_EQ(f.Listed().size(), 2u);
    Engine::Ref<Engine::SceneObject> win(f.Listed().at(1).object);
    // With clips of 1 s both still play at 0.9 s; at 1.1 s the Win is over, while the looped Spin
    // has begun again.
    f.Run(0.9f);
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"Spin", "Win"}));
    f.Run(0.2f);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Spin"});
    // Leaving the list and being destroyed are checked apart: the object is asked for one step
    // later.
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
    ASSERT_EQ(f.Listed().size(), 2u);
    Engine::Ref<Engine::SceneObject> spin(f.Listed().at(0).object);
    f.sounds->StopSound("Spin");
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"FreeGameBackground"});
    // One step of 0.02 s is enough, so a stopped sound does not get the fade of a replaced one.
    f.Run(FRAME);
    EXPECT_FALSE(spin);
}

TEST(SoundController, MuteAppliesToEverySourceAndToNewOnes)
{
    SoundFixture f;
    f.sounds->PlaySound("Spin");
    f.sounds->SetIsMute(true);
    f.sounds->PlaySound("Win");
    ASSERT_EQ(f.Listed().size(), 2u);
    for (const auto& s : f.Listed()) EXPECT_FLOAT_EQ(s.audio->EffectiveVolume(), 0.0f) << s.kind;
    f.sounds->SetIsMute(false);
    for (const auto& s : f.Listed()) {
        // Without this a volume left at 0 would satisfy the comparison below and hide a sound that
        // stayed silent.
        EXPECT_GT(s.audio->Volume(), 0.0f) << s.kind;
        EXPECT_FLOAT_EQ(s.audio->EffectiveVolume(), s.audio->Volume()) << s.kind;
    }
}

TEST(SoundController, UpdateSoundStatusRereadsTheLobbyVolume)
{
    struct Case {
        const char* name;
        float volume;
        bool mutedBefore;
        bool muted;
        // Expected on the source: the sound's own 0.5 times the lobby volume, so 0.2 gives 0.1.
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
        // In each case the flag starts as the opposite of the expected one, so an update that left
        // it alone would fail.
        f.sounds->SetIsMute(c.mutedBefore);
        f.host.answers[DataType::Sound] = Payload{c.volume};
        f.sounds->UpdateSoundStatus();
        EXPECT_EQ(f.sounds->IsMute(), c.muted);
        ASSERT_EQ(f.Listed().size(), 1u);
        const Engine::AudioSource& s = *f.Listed().at(0).audio;
        EXPECT_FLOAT_EQ(s.Volume(), c.applied);
        EXPECT_FLOAT_EQ(s.EffectiveVolume(), c.muted ? 0.0f : c.applied);
    }
}

TEST(SoundController, AnUnreadableLobbyVolumeKeepsTheLastOne)
{
    SoundFixture f(0.6f);
    Engine::LogCapture log;
    // A sound at its full volume plays at the lobby volume.
    SoundController::SoundParameters loop;
    loop.Loop = true;
    f.sounds->PlaySound("Spin", "", loop);
    ASSERT_EQ(f.Listed().size(), 1u);
    const Engine::AudioSource& spin = *f.Listed().at(0).audio;
    EXPECT_FLOAT_EQ(spin.Volume(), 0.6f);
    // A text where a number is due. The last volume must stay, since falling back to 0 would mute
    // the game.
    f.host.answers[DataType::Sound] = Payload{"loud"};
    f.sounds->UpdateSoundStatus();
    EXPECT_FLOAT_EQ(spin.Volume(), 0.6f);
    EXPECT_FALSE(f.sounds->IsMute());
    EXPECT_FLOAT_EQ(spin.EffectiveVolume(), spin.Volume());
    // A number out of range is still taken, but the sound ends at 1, not at 2.5.
    f.host.answers[DataType::Sound] = Payload{2.5f};
    f.sounds->UpdateSoundStatus();
    EXPECT_FLOAT_EQ(spin.Volume(), 1.0f);
}

} // namespace

TEST(SoundController, AWinSoundPausesTheBackgroundWhichResumesWhereItStopped)
{
    SoundFixture f;
    // At 10 s the loop does not wrap during the test, so its position tells plainly whether it
    // resumed or began again.
    f.clips["sounds/background"] = std::make_shared<Engine::AudioClip>("sounds/background", 10.0f);
    f.sounds->SetBackgroundRule("Background", {"Win"});
    // The first update starts the loop from its beginning.
    f.Run(FRAME);
    ASSERT_EQ(f.Kinds(), std::vector<std::string>{"Background"});
    EXPECT_TRUE(f.Listed().front().audio->Loop());
    f.Run(2.0f);
    f.sounds->PlaySound("Win");
    f.Run(FRAME);
    EXPECT_EQ(f.Kinds(), std::vector<std::string>{"Win"});
    // Other sounds do not hold it off: stopped under them, it is back at the next update once the
    // win has ended, from where it stopped (read in the update that starts it again).
    for (float t = 0.0f; t < 1.2f && f.Kinds() != std::vector<std::string>{"Background"}; t += FRAME) f.Run(FRAME);
    ASSERT_EQ(f.Kinds(), std::vector<std::string>{"Background"});
    const float resumedAt = f.Listed().front().audio->Time();
    // It had played for about 2 s when the win came; two steps of leeway cover which step sees the
    // pause and the return.
    EXPECT_NEAR(resumedAt, 2.0f, 2 * FRAME);
    f.sounds->PlaySound("Spin");
    f.sounds->StopSound("Background");
    f.Run(FRAME);
    EXPECT_EQ(f.Kinds(), (std::vector<std::string>{"Spin", "Background"}));
    // No step ran between reading resumedAt and the stop, so the position must match exactly. The
    // background is listed last because it comes back as a new source, started after Spin.
    EXPECT_FLOAT_EQ(f.Listed().back().audio->Time(), resumedAt);
}

TEST(SoundController, WithoutTheRuleNothingStartsTheBackground)
{
    SoundFixture f;
    f.clips["sounds/background"] = std::make_shared<Engine::AudioClip>("sounds/background", 10.0f);
    // The clip is there and 25 updates pass, so only the rule that was not set keeps the
    // background from starting.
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
        // The last argument alone decides. FadeIn set in the parameters has no effect by itself,
        // so the second case is at 0.4 before the first step.
        f.sounds->PlaySound("Spin", "", parameters, true, true, c.fadeIn);
        ASSERT_EQ(f.Listed().size(), 1u);
        const Engine::AudioSource& source = *f.Listed()[0].audio;
        EXPECT_FLOAT_EQ(source.Volume(), c.atStart);
        f.Run(0.1f);
        if (c.fadeIn) {
            EXPECT_GT(source.Volume(), 0.0f);
            EXPECT_LT(source.Volume(), 0.4f);
        }
        // By 0.22 s the rise is over and the volume rests at its target, without passing it.
        f.Run(0.12f);
        EXPECT_FLOAT_EQ(source.Volume(), 0.4f);
    }
}
