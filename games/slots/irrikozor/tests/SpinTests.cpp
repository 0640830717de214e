#include "engine/assets/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/testing/TruePeak.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/assets/AssetBundle.h"
#include "games/shell/MainApp.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/irrikozor/IrrikOzorDef.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/testing/GameSession.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

using namespace SlotsMachineTesting;
using namespace Tarvolim;
using namespace Tarvolim::Ondrith::Common;

namespace {

// IrrikOzor as the program registers it, on its own bundles and stand-in backend.
GameSessionSetup IrrikOzorGame()
{
    GameSessionSetup setup;
    setup.def = IrrikOzor::IrrikOzorDef();
    setup.registerGame = &IrrikOzor::RegisterIrrikOzor;
    setup.bundleSources = "irrikozor";
    return setup;
}

// A started game, ready to spin.
void StartGame(GameSession& s)
{
    ASSERT_TRUE(s.StartGame());
    EXPECT_EQ(s.host.ReportsOf(EventType::GameLoaded).size(), 1u);
}

TEST(IrrikOzorSpin, AWinningSpinAppliesTheStakeAtOnceAndTheWinWhenTheReelsStop)
{
    GameSession s("spin_win", IrrikOzorGame());
    StartGame(s);
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    Shell::PlayerMoney& money = s.Game().GetPlayerMoney();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    // Symbol 8 on the stop line of every reel pays 250 on line 0 at bet level 0 (10 entries).
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    s.Script(spin);

    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(s.RunUntil([&] { return s.IndexOf("answer bet") >= 0; }));
    EXPECT_DOUBLE_EQ(money.Money(), 4990);       // the bet answer's balance, at once
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1250);
    ASSERT_TRUE(s.RunUntil([&] { return !earned.empty(); }, 1200));
    EXPECT_EQ(earned, std::vector<double>{250});
    EXPECT_DOUBLE_EQ(money.Money(), 4990);
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1500);  // the result's win balance, when the reels stop
    ASSERT_TRUE(machine.LastSpinResult().has_value());
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, (std::vector<int>{8, 7, 8, 9, 5}));
    EXPECT_EQ(machine.LastSpinResult()->winLines.size(), 1u);
}

TEST(IrrikOzorSpin, TheHudSpinsFromItsButtonAndCountsTheWinIntoTheTotal)
{
    GameSession s("hud_spin", IrrikOzorGame());
    Engine::LogCapture log;
    StartGame(s);
    EXPECT_FALSE(LogContains(log, "missing from the game template")) << LogText(log);
    const std::string page = "Slots(Clone)/Canvas_Front/GameInterfacePage/";
    const std::string block = page + "Panel_Bottom/LinesBlock/";
    auto text = [&](const std::string& path) {
        auto read = s.engine.Ui().ReadText(path);
        return read.Ok() ? read.Value() : "<" + read.ErrorMessage() + ">";
    };
    EXPECT_EQ(text(block + "Image_Entries/Text_EntriesValue"), "5000");
    EXPECT_EQ(text(block + "Image_TotalWin/Text_TotalWinValue"), "1250.00");
    EXPECT_EQ(text(block + "Image_TotalPlayed/Text_TotalPlayedValue"), "10");
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    s.Script(spin);

    ASSERT_TRUE(s.engine.Ui().Click(page + "Panel_Right/Button_StartSpin").Ok());
    EXPECT_TRUE(s.Game().GetSlotsMachineController()->IsSpinning);
    ASSERT_TRUE(s.RunUntil([&] { return text(block + "Image_Entries/Text_EntriesValue") == "4990"; }));
    // 25 times the bet: the lobby shows its big-win popup, and the count follows its closing.
    ASSERT_TRUE(s.RunUntil([&] { return !s.host.RequestsOf(DataType::GameWinPopup).empty(); }, 1200));
    GameHolderTool::SetGameAction(EventType::GameWinPopupClosed);
    ASSERT_TRUE(s.RunUntil([&] { return text(block + "Image_TotalWin/Text_TotalWinValue") == "1500.00"; }))
        << text(block + "Image_TotalWin/Text_TotalWinValue");
    EXPECT_TRUE(s.RunUntil([&] { return text(block + "Image_Win/Text_WinVaue") == "250"; }));
    // The win frames' animated icons step through their frames while the lines are shown.
    auto framesStep = [&] {
        for (auto* sequence : s.engine.Scenes().FindObjectsOfType<Slots::AnimationSequence>()) {
            if (Slots::AnimationSequenceTestAccess::IsStepping(*sequence) &&
                Slots::AnimationSequenceTestAccess::Frames(*sequence).size() == 3)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(s.RunUntil(framesStep));
}

// Keeps all the mixer renders, at the sound device's rate, as a device would play it.
class HeardOutput : public Engine::IAudioOutput {
public:
    explicit HeardOutput(std::vector<float>& heard) : _heard(heard) {}
    int SampleRate() const override { return 44100; }
    void Write(std::span<const float> stereo) override { _heard.insert(_heard.end(), stereo.begin(), stereo.end()); }

private:
    std::vector<float>& _heard;
};

TEST(IrrikOzorSpin, AWinningSpinsSoundWithTheGamesLoudestClipsAtOnceNeverReachesTheCeiling)
{
    GameSession s("spin_mix", IrrikOzorGame());
    std::vector<float> heard;
    s.engine.Audio().SetOutput(std::make_unique<HeardOutput>(heard));
    StartGame(s);
    // The game's loudest clips: every clip of its data bundle that peaks within a percent of the
    // loudest one. Together, in step, they would pass full scale many times over.
    std::vector<Engine::AudioClipPtr> clips;
    float loudestClip = 0.0f;
    const auto peakOf = [](const Engine::AudioClip& clip) {
        float peak = 0.0f;
        if (const Engine::AudioSamples* pcm = clip.Samples()) {
            for (const float x : pcm->samples) peak = std::max(peak, std::fabs(x));
        }
        return peak;
    };
    // The game's data bundle as the stand-in serves it.
    auto bundle =
        Engine::AssetBundle::LoadFromFile(s.work / "bundles" / s.Folder() / "databundle", s.engine.Templates());
    ASSERT_TRUE(bundle) << bundle.ErrorMessage();
    for (const std::string& name : bundle.Value()->GetAllAssetNames()) {
        if (name.find("sounds/") == std::string::npos) continue;
        const auto* asset = bundle.Value()->LoadAsset<Engine::AudioClipAsset>(name);
        if (!asset) continue;
        clips.push_back(asset->Clip());
        loudestClip = std::max(loudestClip, peakOf(*asset->Clip()));
    }
    std::erase_if(clips, [&](const Engine::AudioClipPtr& c) { return peakOf(*c) < loudestClip * 0.99f; });
    clips.resize(std::min(clips.size(), Engine::AudioMixer::MAX_VOICES / 2));
    ASSERT_GE(clips.size(), 4u);
    ASSERT_GT(loudestClip * static_cast<float>(clips.size()), 2.0f) << "they would not pass full scale";
    Engine::Scene& scene = *s.engine.Scenes().GetActiveScene();
    const auto allAtOnce = [&] {
        for (const Engine::AudioClipPtr& clip : clips) {
            auto& source = scene.CreateRoot("Loud").AddComponent<Engine::AudioSource>();
            source.SetPlayOnAwake(false);
            source.SetClip(clip);
            source.Play();
        }
    };

    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    Standin::ScriptedSpin spin;
    spin.stops = {8, 7, 8, 9, 5};
    s.Script(spin);
    const std::size_t from = heard.size();
    // The spin's own sounds, the loudest clips at once as it starts, as the reels turn and as
    // they stop on the win, and the win's sounds after.
    ASSERT_TRUE(machine.Run(true));
    allAtOnce();
    s.engine.StepFrames(40);
    allAtOnce();
    ASSERT_TRUE(s.RunUntil([&] { return !earned.empty(); }, 1200));
    allAtOnce();
    s.engine.StepFrames(90);
    ASSERT_GT(heard.size() - from, 2u * 44100u);

    const std::span<const float> spinSound(heard.data() + from, heard.size() - from);
    float loudest = 0.0f;
    for (const float x : spinSound) loudest = std::max(loudest, std::fabs(x));
    EXPECT_GT(loudest, Engine::AudioLimiter::TARGET * 0.9f) << "brought down by no more than it needs";
    EXPECT_LT(Engine::Testing::TruePeak(spinSound, 0.5), Engine::AudioLimiter::CEILING);
    EXPECT_LT(Engine::AudioLimiter::CEILING, 1.0f);
}

TEST(IrrikOzorSpin, ABetAnswerLaterThanTheWatchdogIsDroppedAndTheNextSpinGetsItsOwn)
{
    GameSession s("spin_late", IrrikOzorGame());
    StartGame(s);
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    Shell::PlayerMoney& money = s.Game().GetPlayerMoney();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    Standin::Fault hold;
    hold.kind = Standin::FaultKind::Delay;
    hold.requestType = "bet";
    s.standin.server->Faults().Add(hold);
    Standin::ScriptedSpin win;
    win.stops = {8, 7, 8, 9, 5};
    s.Script(win);

    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(s.RunUntil([&] { return s.standin.server->Faults().Held() == 1; }));
    // 30 s of game time pass without an answer: the watchdog ends the spin with a losing result.
    for (int i = 0; i < 62 && earned.empty(); ++i) s.engine.Step(0.5f);
    ASSERT_TRUE(s.RunUntil([&] { return !earned.empty(); }, 1200));
    EXPECT_EQ(earned, std::vector<double>{0});
    const std::vector<int> losing = machine.LastSpinResult()->resultMatrix;
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1250);

    // The late answer (a win) changes nothing of the ended spin; the balances are asked for again.
    s.standin.server->Faults().ReleaseDelays();
    ASSERT_TRUE(s.RunUntil([&] { return s.IndexOf("answer bet") >= 0 && s.timeline.back() == "answer userInfo"; }));
    s.engine.StepFrames(10);
    EXPECT_EQ(earned.size(), 1u);
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, losing);
    EXPECT_DOUBLE_EQ(money.Money(), 4990);         // the server's, from the refresh
    EXPECT_DOUBLE_EQ(money.TotalWinMoney(), 1500);

    // The next spin stops on its own answer, not on the late one.
    Standin::ScriptedSpin next;
    next.stops = {1, 2, 3, 4, 6};
    s.Script(next);
    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(s.RunUntil([&] { return earned.size() == 2; }, 1200));
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, (std::vector<int>{1, 2, 3, 4, 6}));
}

} // namespace
