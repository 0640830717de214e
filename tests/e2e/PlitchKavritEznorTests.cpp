// PlitchKavritEznor from the lobby against the stand-in: a paid spin, the scatter flag through
// the free-spin choice to its series' total, and the bonus flag through the prize wheel.

#include "games/slots/payline/tests/GameViews.h"
#include "SlotGameTest.h"

#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "games/shell/PlayerMoney.h"
#include "tools/standin/PaylineBackend.h"

using namespace Casino::Testing;

namespace {

constexpr const char* MAIN_APP = "Tarvolim.PlitchKavritEznor.MainApp";
constexpr const char* FRONT = "Slots(Clone)/UIContainer/Canvas_Front/";

class PlitchKavritEznorGame : public SlotGameTest {
protected:
    void Open()
    {
        WatchTheLog();
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        game = OpenGame("4", MAIN_APP);
        ASSERT_NE(game, nullptr) << TraceText();
        machine = game->GetSlotsMachineController();
        machine->OnSpinDone.Add([this](double e) { earned.push_back(e); });
    }
    void Script(Standin::ScriptedSpin spin, int count = 1)
    {
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < count; ++i) d.scriptedSpins["backend_8"].push_back(spin);
        });
    }
    bool Shown(const char* name) const
    {
        Engine::Transform* view = FrontCanvasOf(*game) ? FrontCanvasOf(*game)->GetTransform().Find(name) : nullptr;
        return view && view->GetSceneObject().ActiveSelf();
    }
    void Tap(const std::string& path)
    {
        auto ran = Run("tap " + path + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    void Spin() { Tap(std::string(HUD) + "Panel_Right/Button_StartSpin"); }
    // Nothing the game showed or asked its bundle for was missing.
    void TearDown() override { EXPECT_EQ(LoggedProblems(), ""); }

    Slots::GameController* game = nullptr;
    Slots::SlotsMachineController* machine = nullptr;
    std::vector<double> earned;
};

// Three symbols 0 from the left on the stop line; the feature spins show nothing.
const std::vector<int> WINNING{0, 2, 1, 0, 0};
const std::vector<int> PLAIN{0, 0, 0, 0, 0};

} // namespace

TEST_F(PlitchKavritEznorGame, APaidSpinPaysItsLinesOnTheThirtyLineRoute)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto [balance, win] = StoredBalances(ADA);
    Standin::ScriptedSpin spin;
    spin.stops = WINNING;
    Script(spin);
    double expected = 0;
    for (const auto& line : Standin::ComputeWinLines(Standin::PlitchKavritEznorBackendData(), WINNING, 0, 1)) {
        expected += line.winValue;
    }
    ASSERT_GT(expected, 0);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    EXPECT_EQ(earned, std::vector<double>{expected});
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - static_cast<std::int64_t>(machine->TotalBet()),
                                                  win + static_cast<std::int64_t>(expected)));
}

TEST_F(PlitchKavritEznorGame, TheScatterFlagOpensTheChoiceAndItsPickPlaysToTheTotal)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto [balance, win] = StoredBalances(ADA);
    Standin::ScriptedSpin flagged;
    flagged.stops = PLAIN;
    flagged.isScatterBonus = 1;
    Script(flagged);
    Standin::ScriptedSpin plain;
    plain.stops = WINNING;
    Script(plain, 5);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return Shown("FreeSpinsPopup"); }, 60 * 10)) << TraceText();
    EXPECT_EQ(earned.size(), 1u);
    Tap(std::string(FRONT) + "FreeSpinsPopup/Container/Button_Layout/Button_5");
    ASSERT_TRUE(FramesUntil([&] { return machine->freeSpin; })) << TraceText();
    EXPECT_EQ(machine->Multiplier(), 10);
    ASSERT_TRUE(FramesUntil([&] { return Shown("WinnerPopup"); }, 60 * 90)) << TraceText();
    // The total's veil lies over the HUD, which the popup raises over the lobby's panels.
    const auto* hud =
        FrontCanvasOf(*game)->GetTransform().Find("GameInterfacePage")->GetSceneObject().GetComponent<Engine::Canvas>();
    const auto* veil =
        FrontCanvasOf(*game)->GetTransform().Find("WinnerPopup")->GetSceneObject().GetComponent<Engine::Canvas>();
    ASSERT_TRUE(hud && veil);
    EXPECT_GT(DrawingOrderOf(*veil), DrawingOrderOf(*hud));
    EXPECT_EQ(earned.size(), 6u) << "the flagged spin and five free games";
    EXPECT_EQ(machine->FreeSpinsLeft(), -1);
    EXPECT_EQ(machine->Multiplier(), 1);
    // Only the flagged spin took a stake; every free game paid its lines at multiplier 10.
    double paid = 0;
    for (const auto& line : Standin::ComputeWinLines(Standin::PlitchKavritEznorBackendData(), WINNING, 0, 10)) {
        paid += line.winValue;
    }
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - static_cast<std::int64_t>(machine->TotalBet()),
                                                  win + static_cast<std::int64_t>(5 * paid)));
}

TEST_F(PlitchKavritEznorGame, TheBonusFlagTurnsTheWheelWhoseSectorStartsTheAngelFreeGames)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Standin::ScriptedSpin flagged;
    flagged.stops = PLAIN;
    flagged.isBonusGame = 1;
    Script(flagged);
    Standin::ScriptedSpin plain;
    plain.stops = PLAIN;
    Script(plain, 30);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return Shown("BonusGame"); }, 60 * 10)) << TraceText();
    EXPECT_FALSE(Shown("GameInterfacePage"));
    Tap(std::string(FRONT) + "BonusGame/Button_TouchToSpin");
    ASSERT_TRUE(FramesUntil([&] { return Shown("FadePopup"); }, 60 * 20)) << TraceText();
    ExpectNoObjectNamesOnScreen(*session, "the fade after the wheel");
    // The fade that covers the wheel's opening ends; the one after the wheel's result follows.
    ASSERT_TRUE(FramesUntil([&] { return !Shown("FadePopup"); }, 60 * 20)) << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return Shown("FadePopup"); }, 60 * 20)) << TraceText();
    // It darkens the screen and clears it again within the 2 s it is shown (to a frame).
    const auto* shade =
        FrontCanvasOf(*game)->GetTransform().Find("FadePopup")->GetSceneObject().GetComponent<Engine::Image>();
    ASSERT_NE(shade, nullptr);
    struct Row {
        int frames;
        float alpha;
        bool shown;
    };
    const Row rows[] = {{0, 0.0f, true},  {12, 0.5f, true}, {24, 1.0f, true},  {30, 1.0f, true},  {48, 0.5f, true},
                        {60, 0.0f, true}, {90, 0.0f, true}, {114, 0.0f, true}, {126, 0.0f, false}};
    int at = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        for (; at < row.frames; ++at) session->Frame();
        EXPECT_EQ(Shown("FadePopup"), row.shown);
        if (row.shown) {
            EXPECT_NEAR(shade->EffectiveAlpha(), row.alpha, 0.05f);
        }
    }
    ASSERT_TRUE(FramesUntil([&] { return !Shown("BonusGame"); }, 60 * 20)) << TraceText();
    EXPECT_TRUE(Shown("GameInterfacePage"));
    // The wheel's prize put the angel on the screen.
    EXPECT_TRUE(Shown("GameInterfacePage/AvatarAngel"));
    EXPECT_FALSE(Shown("GameInterfacePage/Avatar"));
    ASSERT_TRUE(FramesUntil([&] { return machine->IsSpinning && machine->freeSpin; }, 60 * 5)) << TraceText();
    // One of the wheel's sectors: free spins (one already started) and multiplier.
    const std::pair<int, int> sector{machine->FreeSpinsLeft() + 1, machine->Multiplier()};
    const std::vector<std::pair<int, int>> sectors{{3, 30}, {5, 15}, {10, 8}, {20, 4}, {30, 2}};
    EXPECT_NE(std::find(sectors.begin(), sectors.end(), sector), sectors.end())
        << sector.first << " x" << sector.second;
    ASSERT_TRUE(FramesUntil([&] { return Shown("WinnerPopup"); }, 60 * 200)) << TraceText();
    EXPECT_EQ(earned.size(), static_cast<std::size_t>(1 + sector.first));
}

TEST_F(PlitchKavritEznorGame, ABigWinShowsTheGamesOwnPopupsInTurnAndPlayGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Symbol 8 on the stop line of every reel: five of a kind and an amount tier.
    const std::vector<int> stops{8, 7, 8, 9, 5};
    Standin::ScriptedSpin spin;
    spin.stops = stops;
    Script(spin);
    std::vector<Slots::WinLineSummary> lines;
    for (const auto& line : Standin::ComputeWinLines(Standin::PlitchKavritEznorBackendData(), stops, 0, 1)) {
        lines.push_back({static_cast<int>(line.icons.size()), line.winValue});
    }
    double reward = 0;
    for (const auto& line : lines) reward += line.winValue;
    const auto queue =
        Slots::QueueWinPopups(lines, reward, static_cast<double>(machine->TotalBet()), Slots::DefaultWinTiers());
    ASSERT_EQ(queue.size(), 2u);
    std::vector<std::string> names;
    for (const auto& [type, amount] : queue) {
        for (const auto& setup : Slots::DefaultWinPopups()) {
            if (setup.type == type) names.push_back(setup.name);
        }
    }
    ASSERT_EQ(names.size(), 2u);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    // The devil cheers the win.
    Engine::Transform* devil = FrontCanvasOf(*game)->GetTransform().Find("GameInterfacePage/Avatar");
    ASSERT_NE(devil, nullptr);
    ASSERT_NE(devil->GetSceneObject().GetComponent<Engine::Animator>(), nullptr);
    EXPECT_EQ(Engine::AnimatorTestAccess::StateName(*devil->GetSceneObject().GetComponent<Engine::Animator>()),
              "AvatarExcitedAnimation");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(FramesUntil([&] { return Shown(name.c_str()); }, 60 * 10)) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return !Shown(name.c_str()); }, 60 * 10)) << TraceText();
    }
    // Play goes back to the player: the next spin starts.
    Standin::ScriptedSpin plain;
    plain.stops = PLAIN;
    Script(plain);
    ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning; })) << TraceText();
    const std::size_t spins = earned.size();
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return earned.size() > spins; })) << TraceText();
}
