// The tile-pick games from the lobby against the stand-in: each opens from its tile, plays a
// paid spin that the server flags, picks its tiles on the bonus page as the player would,
// plays the free games the pick hands over to the round's total and goes back.

#include "games/slots/payline/tests/GameViews.h"
#include "ScreenPicture.h"
#include "SlotGameTest.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/TilePickPage.h"
#include "tools/standin/PaylineBackend.h"
#include "games/slots/payline/testing/PaylineTestAccess.h"

#include <cmath>
#include <functional>

using namespace Casino::Testing;

namespace {

constexpr const char* FRONT = "Slots(Clone)/UIContainer/Canvas_Front/";

struct TileGame {
    ListedGame listed;
    const char* route;
    const char* code;
    // The tile to pick next on the page; -1 when none is left to pick.
    std::function<int(const Slots::TilePickPage&)> nextPick;
    // The free games and multiplier that pick hands over; a multiplier of 0: whichever the
    // deal left to it.
    int spins;
    int multiplier;
};

inline void PrintTo(const TileGame& game, std::ostream* out) { *out << game.listed.folder; }

// The first unopened tile holding `prize`.
int TileOf(const Slots::TilePickPage& page, const Slots::PickPrize& prize)
{
    for (int t = 0; t < page.TileCount(); ++t) {
        if (!page.TileOpen(t) && Slots::PaylineTestAccess::TilePrize(page, t) == prize) return t;
    }
    return -1;
}

const TileGame GAMES[] = {
    {{"36", "zirwel_quamble", "Tarvolim.zirwelQuamble.MainApp"},
     "backend_2",
     "zirwel-quamble",
     [](const Slots::TilePickPage& page) { return TileOf(page, Slots::MultiplierPrize(5)); },
     5,
     5},
    {{"37", "paluvo_sirrek", "Tarvolim.PaluvoSirrek.MainApp"},
     "backend_3",
     "paluvo-sirrek",
     [](const Slots::TilePickPage& page) {
         if (Slots::PaylineTestAccess::Stage(page) == 0) return TileOf(page, Slots::FreeGamesPrize(5));
         // The lowest multiplier left in play.
         for (int multiplier : {2, 5, 7}) {
             if (const int tile = TileOf(page, Slots::MultiplierPrize(multiplier)); tile >= 0) return tile;
         }
         return -1;
     },
     5,
     0},
    {{"38", "yeskaro_dunfel", "Tarvolim.IbrondSkivva.MainApp"},
     "backend_3",
     "yeskaro-dunfel",
     [](const Slots::TilePickPage&) { return 1; },
     10,
     5},
};

// Stops with the same index on every reel whose window pays and shows no bonus symbol.
std::vector<int> WinningStops(const Standin::PaylineGameData& game, int multiplier)
{
    for (int s = 0; s < 64; ++s) {
        const std::vector<int> stops(5, s);
        int shells = 0;
        for (std::size_t r = 0; r < 5; ++r) {
            for (int symbol : Standin::WindowOf(game.strips[r], s)) shells += symbol == game.bonusSymbol ? 1 : 0;
        }
        if (shells == 0 && !Standin::ComputeWinLines(game, stops, 0, multiplier).empty()) return stops;
    }
    return {};
}

double WinOf(const Standin::PaylineGameData& game, const std::vector<int>& stops, int multiplier)
{
    double win = 0.0;
    for (const auto& line : Standin::ComputeWinLines(game, stops, 0, multiplier)) win += line.winValue;
    return win;
}

class TilePickGame : public SlotGameTest, public testing::WithParamInterface<TileGame> {};

} // namespace

TEST_P(TilePickGame, PicksItsTilesAfterAFlaggedSpinAndPlaysTheRoundsPrizeToTheBalance)
{
    const TileGame& c = GetParam();
    const Standin::PaylineGameData backend = PaylineBackendOf(c.code);
    ASSERT_EQ(backend.gameUniqueCode, c.code);
    const std::vector<int> flaggedStops{5, 6, 0, 0, 0};
    const std::vector<int> winning = WinningStops(backend, 1);
    ASSERT_FALSE(winning.empty());

    Engine::LogCapture log;
    WatchTheLog();
    Slots::GameController* opened = EnterGame(c.listed.folder, c.listed.listId, c.listed.mainApp);
    ASSERT_NE(opened, nullptr);
    Slots::SlotsMachineController& machine = *opened->GetSlotsMachineController();
    Engine::Transform* front = FrontCanvasOf(*opened) ? &FrontCanvasOf(*opened)->GetTransform() : nullptr;
    ASSERT_NE(front, nullptr);
    Engine::Transform* page = front->Find("BonusGame");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->GetSceneObject().ActiveSelf()) << "the page waits for the flag";
    const auto [balance, win] = StoredBalances(ADA);

    // The flagged spin, then free games that pay.
    standin.server->State().With([&](Standin::StateData& d) {
        auto& spins = d.scriptedSpins[c.route];
        Standin::ScriptedSpin flagged;
        flagged.stops = flaggedStops;
        spins.push_back(flagged);
        Standin::ScriptedSpin paying;
        paying.stops = winning;
        for (int i = 0; i < c.spins; ++i) spins.push_back(paying);
    });
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    auto ran = Run(std::string("tap ") + HUD + machine.Def().hud.startButton + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const double stake = static_cast<double>(machine.TotalBet());
    ASSERT_TRUE(FramesUntil([&] { return page->GetSceneObject().ActiveSelf(); }, 60 * 30)) << TraceText();
    auto* pick = dynamic_cast<Slots::TilePickPage*>(Slots::PaylineTestAccess::Page(machine.BonusGames()));
    ASSERT_NE(pick, nullptr);
    ExpectBetweenTheLobbysPopupCanvases(*page);

    // Each tile tapped as the player would, once the page lets it be picked.
    Engine::Transform* items = page->Find("Panel_Items");
    ASSERT_NE(items, nullptr);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < items->ChildCount(); ++i) names.push_back(items->GetChild(i)->GetSceneObject().Name());
    for (int taps = 0; taps < 12 && !Slots::PaylineTestAccess::Decided(*pick); ++taps) {
        const int tile = c.nextPick(*pick);
        ASSERT_GE(tile, 0);
        auto* button = page->Find("Panel_Items/" + names[static_cast<std::size_t>(tile)])
                           ->GetSceneObject()
                           .GetComponent<Engine::Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(FramesUntil([&] { return button->Interactable(); }, 60 * 5)) << TraceText();
        ran =
            Run(std::string("tap ") + FRONT + "BonusGame/Panel_Items/" + names[static_cast<std::size_t>(tile)] + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
    ASSERT_TRUE(Slots::PaylineTestAccess::Decided(*pick));

    Engine::Transform* bonusWin = front->Find("BonusWinPopup");
    ASSERT_NE(bonusWin, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return bonusWin->GetSceneObject().ActiveSelf(); }, 60 * 10)) << TraceText();
    // The popup opens with the hand-over.
    const int multiplier = machine.Multiplier();
    EXPECT_EQ(machine.FreeSpinsLeft(), c.spins);
    if (c.multiplier > 0) {
        EXPECT_EQ(multiplier, c.multiplier);
    }
    const auto* games = bonusWin->Find("Container/Text_Freespins")->GetSceneObject().GetComponent<Engine::Text>();
    const auto* times = bonusWin->Find("Container/Text_Multiplier")->GetSceneObject().GetComponent<Engine::Text>();
    EXPECT_EQ(games->text, std::to_string(c.spins));
    EXPECT_EQ(times->text, std::to_string(multiplier) + "X");
    // The prize shows in front of the page, which stays open under it until the free games start.
    if (std::string(c.listed.folder) == "zirwel_quamble") {
        ASSERT_TRUE(Run("wait 1\n").Ok());
        ASSERT_TRUE(page->GetSceneObject().ActiveSelf());
        Casino::Testing::ExpectScreen(*session, "tilepick-prize");
    }

    Engine::Transform* popup = front->Find("WinnerPopup");
    ASSERT_TRUE(FramesUntil([&] { return popup && popup->GetSceneObject().ActiveSelf(); }, 60 * 300)) << TraceText();
    EXPECT_FALSE(page->GetSceneObject().ActiveSelf());
    EXPECT_EQ(earned.size(), static_cast<std::size_t>(1 + c.spins)) << "the flagged spin and the round";
    EXPECT_EQ(machine.FreeSpinsLeft(), -1);
    EXPECT_EQ(machine.Multiplier(), 1);
    // Only the flagged spin took a stake; every free game paid at the pick's multiplier, and the
    // client shows the balances the server keeps.
    const double roundWin = WinOf(backend, winning, multiplier);
    ASSERT_GT(roundWin, 0.0);
    const auto [balanceAfter, winAfter] = StoredBalances(ADA);
    EXPECT_EQ(balanceAfter, balance - static_cast<std::int64_t>(stake));
    EXPECT_EQ(winAfter, win + std::llround(WinOf(backend, flaggedStops, 1)) + c.spins * std::llround(roundWin));
    EXPECT_DOUBLE_EQ(opened->GetPlayerMoney().Money(), static_cast<double>(balanceAfter));
    ASSERT_TRUE(FramesUntil(
        [&, winAfter = winAfter] { return opened->GetPlayerMoney().TotalWinMoney() == static_cast<double>(winAfter); },
        60 * 10));
    EXPECT_EQ(AnimatorWarnings(log), "");

    EXPECT_TRUE(LeaveGame(c.listed.mainApp)) << TraceText();
    // Nothing the game showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

INSTANTIATE_TEST_SUITE_P(Games, TilePickGame, testing::ValuesIn(GAMES),
                         [](const testing::TestParamInfo<TileGame>& game) {
                             return std::string(game.param.listed.folder);
                         });
