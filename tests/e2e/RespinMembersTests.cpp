// The respin family's members from the lobby against the stand-in: each opens from its tile,
// plays one paid spin whose result and balances the player sees (the versioned variant's
// requests pass the stand-in's key checks), shows its win in its own frame style, and goes
// back to the lobby, which shows the new balances.

#include "games/slots/payline/tests/GameViews.h"
#include "RespinGames.h"
#include "SlotGameTest.h"

#include "app/CompiledGames.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/AnimationSequence.h"
#include "tools/standin/PaylineBackend.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <fmt/format.h>

#include <algorithm>

using namespace Casino::Testing;

namespace {

bool RendererOn(Engine::SceneObject& frame, std::string_view path)
{
    Engine::Transform* t = frame.GetTransform().Find(path);
    auto* renderer = t ? t->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
    return renderer && renderer->Enabled() && t->GetSceneObject().ActiveInHierarchy();
}

bool Animating(Engine::SceneObject& frame)
{
    Engine::Transform* t = frame.GetTransform().Find("MaskIcon/IconAnim");
    auto* sequence = t ? t->GetSceneObject().GetComponent<Slots::AnimationSequence>() : nullptr;
    return sequence && Slots::AnimationSequenceTestAccess::IsStepping(*sequence);
}

} // namespace

TEST_F(SlotGameTest, EveryRespinMemberOpensFromItsTileSpinsOnceAndReturns)
{
    // The games' bundles are the build's, from tools/standin/bundles.
    Engine::LogCapture log;
    WatchTheLog();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    auto [balance, win] = StoredBalances(ADA);
    // Three symbols 0 from the left on the stop line: a small win, no big-win popup.
    const std::vector<int> stops{0, 2, 1, 0, 0};

    for (const RespinGame& g : RESPIN_MEMBERS) {
        SCOPED_TRACE(g.tile);
        ran = TapTile(g.tile);
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        Slots::GameController* game = nullptr;
        ASSERT_TRUE(FramesUntilItComes([&] {
            game = states.GetAppState() == Lobby::AppState::GAME && Game(g.mainApp)
                       ? Game(g.mainApp)->GetGameControllerAs<Slots::GameController>()
                       : nullptr;
            return game && game->IsStarted() && game->GetSlotsMachineController() &&
                   !game->GetSlotsMachineController()->bets.empty();
        })) << TraceText();
        Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
        EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(balance));

        double expected = 0;
        for (const auto& line : Standin::ComputeWinLines(Standin::RespinBackendData(g.code), stops, 0, 1)) {
            expected += line.winValue;
        }
        ASSERT_GT(expected, 0);
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins["backend_1"].push_back(spin); });
        std::vector<double> earned;
        machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
        ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
        EXPECT_EQ(earned, std::vector<double>{expected});
        ASSERT_TRUE(machine.LastSpinResult());
        EXPECT_EQ(machine.LastSpinResult()->resultMatrix, stops);
        balance -= WholeEntries(machine.TotalBet());
        win += WholeEntries(expected);
        EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win)) << "the bet was taken under " << g.code;
        if (g.frameByFrame) {
            // The panel's first blink step: its frames lit, their symbols animating, the still
            // symbol hidden.
            ran = Run("wait 0.5\n");
            ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
            const std::vector<Engine::SceneObject*> frames = WinFrameObjects(machine);
            ASSERT_FALSE(frames.empty());
            for (Engine::SceneObject* object : frames) {
                EXPECT_TRUE(RendererOn(*object, "Frame"));
                EXPECT_TRUE(RendererOn(*object, "MaskIcon/IconAnim"));
                EXPECT_FALSE(RendererOn(*object, "MaskIcon/Icon"));
                EXPECT_TRUE(Animating(*object));
            }
        }
        // The HUD shows the balance after the stake and the win balance with the win counted in.
        ran = Run(std::string("wait 2\nexpect-text-at ") + HUD + "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue " +
                  std::to_string(balance) + "\nexpect-text-at " + HUD +
                  "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue " + fmt::format("{:.2f}", static_cast<double>(win)) +
                  "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

        ran = Run(std::string("tap ") + HUD + "Button_BackToLobby\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && !Game(g.mainApp); }))
            << TraceText();
        ran = Run(std::string("wait-page SceneLobbyPage within 5\nwait 2\nexpect-text-at ") + ENTRIES + " " +
                  std::to_string(balance) + "\nexpect-text-at " + WIN + " " + MoneyText(win) + "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        // The lobby offers its phone bonus again on the way back; the player closes it.
        ran = ClosePhoneBonusOffer();
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    EXPECT_EQ(AnimatorWarnings(log), "");
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

// Each game of the respin family from its tile: a paid spin with a bonus symbol on the stop
// line of reels 0 to 2 starts its fifteen free spins, which play to the round's total popup
// (their stops show no bonus symbol), with a frame a second drawn; nothing it shows or asks its
// bundle for is missing.
namespace {

class RespinFreeSpins : public SlotGameTest, public testing::WithParamInterface<RespinGame> {};

// A stop of `strip` whose window shows `symbol` on its stop line (`shown`), or shows none of it.
int StopShowing(const std::vector<int>& strip, int symbol, bool shown)
{
    for (int stop = 0; stop < static_cast<int>(strip.size()); ++stop) {
        const auto window = Standin::WindowOf(strip, stop);
        const bool any = std::find(window.begin(), window.end(), symbol) != window.end();
        if (shown ? strip[static_cast<std::size_t>(stop)] == symbol : !any) return stop;
    }
    return -1;
}

} // namespace

TEST_P(RespinFreeSpins, AFlaggedSpinPlaysTheFreeSpinRoundToItsTotal)
{
    const RespinGame& g = GetParam();
    const Standin::PaylineGameData backend = PaylineBackendOf(g.code);
    ASSERT_EQ(backend.gameUniqueCode, g.code);
    std::vector<int> trigger, plain;
    for (std::size_t r = 0; r < backend.strips.size(); ++r) {
        trigger.push_back(StopShowing(backend.strips[r], backend.bonusSymbol, r < 3));
        plain.push_back(StopShowing(backend.strips[r], backend.bonusSymbol, false));
    }
    ASSERT_EQ(std::count(trigger.begin(), trigger.end(), -1) + std::count(plain.begin(), plain.end(), -1), 0);

    WatchTheLog();
    ASSERT_TRUE(EnterTheLobby());
    Slots::GameController* game = TapSlotTile(g.tile, g.mainApp);
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();

    QueueSpins(backend.route, trigger);
    QueueSpins(backend.route, plain, 15);
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    int most = -1;
    machine.OnFreeSpinsUpdated.Add([&](int left) { most = std::max(most, left); });
    auto ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Engine::Transform* popup = nullptr;
    ASSERT_TRUE(FramesUntil(
        [&] {
            popup = FrontCanvasOf(*game) ? FrontCanvasOf(*game)->GetTransform().Find("WinnerPopup") : nullptr;
            return popup && popup->GetSceneObject().ActiveSelf();
        },
        60 * 180))
        << TraceText();
    EXPECT_EQ(most, 15);
    EXPECT_EQ(earned.size(), 16u) << "the trigger and fifteen free spins";
    ASSERT_TRUE(FramesUntil([&] { return machine.FreeSpinsLeft() == -1; }, 60 * 20)) << TraceText();
    EXPECT_TRUE(LeaveGame(g.mainApp)) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, RespinFreeSpins, testing::ValuesIn(EveryRespinGame()),
                         [](const testing::TestParamInfo<RespinGame>& game) {
                             std::string name = game.param.mainApp;
                             name = name.substr(name.find('.') + 1);
                             return name.substr(0, name.find('.'));
                         });

// The family's win frame declares the animator parameters its frame strategies set (the layer
// of the frame's symbol, and the start switch cleared as a frame goes off), so that no frame
// sets one its animator lacks.
TEST(RespinWinFrame, ItsAnimatorDeclaresTheParametersTheFrameStrategiesSet)
{
    Engine::Runtime engine;
    Casino::RegisterCompiledGames(engine.Components());
    auto bundle = StandinDataBundle(engine, "irrikozor");
    ASSERT_NE(bundle, nullptr);
    const Engine::SceneObject* frame = bundle->LoadTemplate("prefabs/gameplay/framewinner");
    ASSERT_NE(frame, nullptr);
    const auto* animator = frame->GetComponent<Engine::Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    const std::pair<const char*, Engine::AnimatorParameterType> wanted[] = {
        {"LayerIndex", Engine::AnimatorParameterType::Float},
        {"IsStart", Engine::AnimatorParameterType::Bool},
    };
    for (const auto& [name, type] : wanted) {
        const int at = animator->Controller()->FindParameter(name);
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(animator->Controller()->parameters[static_cast<std::size_t>(at)].type, type) << name;
    }
}
