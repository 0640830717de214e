// Gilvoyundral and EfroskTolluVamri from the lobby against the stand-in: a paid spin, a big win
// with the game's own popups, and three bonus reels through the prize wheel to the free games it
// grants and their total.

#include "games/slots/payline/tests/GameViews.h"
#include "SlotGameTest.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/shell/PlayerMoney.h"
#include "tools/standin/PaylineBackend.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace Casino::Testing;

namespace {

constexpr const char* FRONT = "Slots(Clone)/UIContainer/Canvas_Front/";

struct WheelGame {
    const char* id;
    const char* mainApp;
    const char* code;
    const char* wheel;
    // The rest angle of each sector and the free games and multiplier the wheel hands over
    // after it (the six-sector wheel's one-more-turn sector then turns again).
    std::map<int, std::pair<int, int>> prizeByAngle;
};

const WheelGame GAMES[] = {
    {"34",
     "Tarvolim.Gilvoyundral.MainApp",
     "gilvo-yundral",
     "BonusGame/Panel_Weel/Image_BG/Image_Weel",
     {{0, {10, 8}}, {120, {5, 15}}, {180, {30, 3}}, {240, {30, 2}}, {300, {20, 4}}}},
    {"35",
     "Tarvolim.EfroskTolluVamri.MainApp",
     "efrosk-ruzzik",
     "BonusGame/Panel_Weel/Image_Weel",
     {{90, {5, 2}},
      {60, {25, 1}},
      {30, {5, 5}},
      {0, {38, 1}},
      {330, {15, 1}},
      {300, {10, 1}},
      {270, {5, 2}},
      {240, {25, 1}},
      {210, {5, 5}},
      {180, {38, 1}},
      {150, {15, 1}},
      {120, {10, 1}}}},
};

// Reels 1 to 3 each show one bonus symbol (the strips' symbol 10 on the stop line); the others none.
const std::vector<int> BONUS_REELS{11, 9, 6, 1, 1};
// Three symbols 0 from the left on the stop line.
const std::vector<int> WINNING{0, 2, 1, 0, 0};
const std::vector<int> PLAIN{0, 0, 0, 0, 0};

class PrizeWheelGames : public SlotGameTest {
protected:
    void Open(const WheelGame& g)
    {
        WatchTheLog();
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        game = OpenGame(g.id, g.mainApp);
        ASSERT_NE(game, nullptr) << TraceText();
        machine = game->GetSlotsMachineController();
        machine->OnSpinDone.Add([this](double e) { earned.push_back(e); });
    }
    void Script(const std::vector<int>& stops, int count = 1)
    {
        Standin::ScriptedSpin spin;
        spin.stops = stops;
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < count; ++i) d.scriptedSpins["backend_1"].push_back(spin);
        });
    }
    Engine::SceneObject* View(const std::string& name) const
    {
        Engine::Transform* view = FrontCanvasOf(*game) ? FrontCanvasOf(*game)->GetTransform().Find(name) : nullptr;
        return view ? &view->GetSceneObject() : nullptr;
    }
    bool Shown(const std::string& name) const
    {
        Engine::SceneObject* view = View(name);
        return view && view->ActiveInHierarchy();
    }
    void Tap(const std::string& path)
    {
        auto ran = Run("tap " + path + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    void Spin() { Tap(std::string(HUD) + "Panel_Right/Button_StartSpin"); }

    void PaidSpin(const WheelGame& g);
    void BigWin(const WheelGame& g);
    void WheelRound(const WheelGame& g);
    // Nothing the game showed or asked its bundle for was missing.
    void TearDown() override { EXPECT_EQ(LoggedProblems(), ""); }

    Slots::GameController* game = nullptr;
    Slots::SlotsMachineController* machine = nullptr;
    std::vector<double> earned;
};

} // namespace

void PrizeWheelGames::PaidSpin(const WheelGame& g)
{
    ASSERT_NO_FATAL_FAILURE(Open(g));
    const auto [balance, win] = StoredBalances(ADA);
    Script(WINNING);
    double expected = 0;
    for (const auto& line : Standin::ComputeWinLines(Standin::RespinBackendData(g.code), WINNING, 0, 1)) {
        expected += line.winValue;
    }
    ASSERT_GT(expected, 0);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    EXPECT_EQ(earned, std::vector<double>{expected});
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - static_cast<std::int64_t>(machine->TotalBet()),
                                                  win + static_cast<std::int64_t>(expected)));
}

void PrizeWheelGames::BigWin(const WheelGame& g)
{
    ASSERT_NO_FATAL_FAILURE(Open(g));
    const Standin::PaylineGameData backend = Standin::RespinBackendData(g.code);
    // The first reel's stop-0 symbol on the stop line of every reel: five of a kind.
    std::vector<int> stops{0};
    for (std::size_t r = 1; r < backend.strips.size(); ++r) {
        const auto& strip = backend.strips[r];
        const auto at = std::find(strip.begin(), strip.end(), backend.strips[0][0]);
        ASSERT_NE(at, strip.end()) << "reel " << r;
        stops.push_back(static_cast<int>(at - strip.begin()));
    }
    std::vector<Slots::WinLineSummary> lines;
    double reward = 0;
    for (const auto& line : Standin::ComputeWinLines(backend, stops, 0, 1)) {
        lines.push_back({static_cast<int>(line.icons.size()), line.winValue});
        reward += line.winValue;
    }
    std::vector<std::string> names;
    for (const auto& [type, amount] :
         Slots::QueueWinPopups(lines, reward, machine->TotalBet(), Slots::DefaultWinTiers())) {
        for (const auto& setup : Slots::DefaultWinPopups()) {
            if (setup.type == type) names.push_back(setup.name);
        }
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "KindPopup");
    Script(stops);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    // Each page of the game's bundle in turn, closed by its own animation.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(FramesUntil([&] { return Shown(name); }, 60 * 10)) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return !Shown(name); }, 60 * 10)) << TraceText();
    }
    // Play goes back to the player.
    Script(PLAIN);
    ASSERT_TRUE(FramesUntil([&] { return Shown("GameInterfacePage/Panel_Right/Button_StartSpin"); }, 60 * 10))
        << TraceText();
    const std::size_t spins = earned.size();
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return earned.size() > spins; })) << TraceText();
}

void PrizeWheelGames::WheelRound(const WheelGame& g)
{
    ASSERT_NO_FATAL_FAILURE(Open(g));
    const auto [balance, win] = StoredBalances(ADA);
    Script(BONUS_REELS);
    Script(PLAIN, 60);
    Spin();
    ASSERT_TRUE(FramesUntil([&] { return Shown("BonusGame"); }, 60 * 15)) << TraceText();
    EXPECT_FALSE(Shown("GameInterfacePage"));
    EXPECT_EQ(earned.size(), 1u);
    // Each turn ends with the start button back (one more turn) or the bonus-win popup; the
    // angle the wheel rests at names the sector the draw chose.
    int rest = -1;
    for (int turn = 0; turn < 5 && !Shown("BonusWinPopup"); ++turn) {
        Tap(std::string(FRONT) + "BonusGame/Panel_Weel/Button_Spin");
        ASSERT_TRUE(
            FramesUntil([&] { return Shown("BonusGame/Panel_Weel/Button_Spin") || Shown("BonusWinPopup"); }, 60 * 40))
            << TraceText();
        Engine::SceneObject* wheel = View(g.wheel);
        ASSERT_NE(wheel, nullptr);
        rest = static_cast<int>(std::lround(wheel->GetTransform().LocalEulerAngles().z));
    }
    ASSERT_TRUE(Shown("BonusWinPopup"));
    ASSERT_EQ(g.prizeByAngle.count(rest), 1u) << "rest angle " << rest;
    const std::pair<int, int> expected = g.prizeByAngle.at(rest);
    ASSERT_TRUE(FramesUntil([&] { return machine->IsSpinning && machine->freeSpin; }, 60 * 10)) << TraceText();
    EXPECT_FALSE(Shown("BonusGame"));
    EXPECT_TRUE(Shown("GameInterfacePage"));
    EXPECT_EQ(std::make_pair(machine->FreeSpinsLeft() + 1, machine->Multiplier()), expected);
    ASSERT_TRUE(FramesUntil([&] { return Shown("WinnerPopup"); }, 60 * 600)) << TraceText();
    EXPECT_EQ(earned.size(), static_cast<std::size_t>(1 + expected.first));
    EXPECT_EQ(machine->FreeSpinsLeft(), -1);
    EXPECT_EQ(machine->Multiplier(), 1);
    // Only the triggering spin took a stake; the plain free games won nothing.
    EXPECT_EQ(StoredBalances(ADA).first, balance - static_cast<std::int64_t>(machine->TotalBet()));
    EXPECT_GE(StoredBalances(ADA).second, win);
}

TEST_F(PrizeWheelGames, GilvoyundralPaysAPaidSpinOnTheRespinRoute) { PaidSpin(GAMES[0]); }
TEST_F(PrizeWheelGames, GilvoyundralTurnsTheWheelAndPlaysItsPrizeToTheTotal) { WheelRound(GAMES[0]); }
TEST_F(PrizeWheelGames, GilvoyundralShowsItsOwnPopupsForABigWin) { BigWin(GAMES[0]); }
TEST_F(PrizeWheelGames, EfroskTolluVamriShowsItsOwnPopupsForABigWin) { BigWin(GAMES[1]); }
TEST_F(PrizeWheelGames, EfroskTolluVamriPaysAPaidSpinOnTheRespinRoute) { PaidSpin(GAMES[1]); }
TEST_F(PrizeWheelGames, EfroskTolluVamriTurnsTheWheelAndPlaysItsPrizeToTheTotal) { WheelRound(GAMES[1]); }
