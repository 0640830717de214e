#include "games/shell/PlayerMoney.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "games/slots/payline/testing/GameSession.h"
#include "games/slots/payline/testing/NineSymbolGame.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace SlotsMachineTesting;
using namespace Tarvolim;

namespace {

// The nine-symbol game's backend: the server-trigger reference's strips with the symbols folded into nine ids,
// the bonus symbols where they were.
Standin::PaylineGameData NineSymbolBackend()
{
    Standin::PaylineGameData g = Standin::DrevixPaluvoBackendData();
    g.route = "backend_3";
    g.gameUniqueCode = "nine-symbols";
    for (auto& strip : g.strips) {
        for (int& s : strip) s = s == 12 ? 8 : s == 11 ? 7 : s == 10 ? 6 : s % 6;
    }
    g.pays = {
        {0, {{3, 5}, {4, 10}, {5, 25}}},  {1, {{3, 5}, {4, 10}, {5, 25}}},  {2, {{3, 10}, {4, 20}, {5, 40}}},
        {3, {{3, 10}, {4, 25}, {5, 50}}}, {4, {{3, 20}, {4, 40}, {5, 100}}}, {5, {{3, 50}, {4, 100}, {5, 250}}},
        {7, {{3, 100}, {4, 250}, {5, 1000}}},
    };
    g.wildSymbols = {7, 6};
    g.bonusSymbol = 8;
    return g;
}

// Stops that pay on a line with no bonus symbol in view.
std::vector<int> WinningStops(const Standin::PaylineGameData& game)
{
    const int length = static_cast<int>(game.strips[0].size());
    for (int s = 0; s < length; ++s) {
        const std::vector<int> stops{s, s, s, 0, 0};
        bool bonus = false;
        for (std::size_t r = 0; r < stops.size(); ++r) {
            const auto w = Standin::WindowOf(game.strips[r], stops[r]);
            bonus = bonus || std::count(w.begin(), w.end(), game.bonusSymbol) > 0;
        }
        if (!bonus && !Standin::ComputeWinLines(game, stops, 0, 1).empty()) return stops;
    }
    return {};
}

} // namespace

// The machine-level test of this game is PaylineFramework.AGameThatDiffersOnlyInValuesPlaysItsServersRound;
// here the whole game runs from its registration against a stand-in backend on its route.
TEST(PaylineValuesOnlyGame, TheNineSymbolGameRegisteredFromItsDefPaysAndPlaysTheServersFreeSpins)
{
    GameSessionSetup setup;
    setup.def = NineSymbolDef();
    setup.bundleSources = "drevix_paluvo";
    setup.backend = NineSymbolBackend();
    GameSession s("nine_symbols", setup);
    ASSERT_TRUE(s.StartGame()) << s.error;
    Slots::SlotsMachineController& machine = *s.Game().GetSlotsMachineController();
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    std::vector<int> freeSpinsShown;
    machine.OnFreeSpinsUpdated.Add([&](int left) { freeSpinsShown.push_back(left); });

    // A paying spin.
    const std::vector<int> winning = WinningStops(*setup.backend);
    ASSERT_FALSE(winning.empty());
    Standin::ScriptedSpin win;
    win.stops = winning;
    s.Script(win);
    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(s.RunUntil([&] { return !earned.empty(); }, 1200));
    EXPECT_GT(earned[0], 0.0);
    EXPECT_EQ(machine.LastSpinResult()->resultMatrix, winning);
    EXPECT_DOUBLE_EQ(s.Game().GetPlayerMoney().Money(), 5000 - machine.TotalBet());

    // Bonus symbols 8 on the stop lines of reels 0 to 2: the server grants ten free spins,
    // which play at multiplier 2 without a stake.
    Standin::ScriptedSpin flagged;
    flagged.stops = {5, 6, 7, 0, 0};
    s.Script(flagged);
    Standin::ScriptedSpin plain;
    plain.stops = {0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) s.Script(plain);
    ASSERT_TRUE(machine.Run(true));
    ASSERT_TRUE(s.RunUntil([&] { return earned.size() == 12 && machine.FreeSpinsLeft() == -1; }, 60 * 120));
    ASSERT_FALSE(freeSpinsShown.empty());
    EXPECT_EQ(*std::max_element(freeSpinsShown.begin(), freeSpinsShown.end()), 10);

    // Every request went to the game's own route under its own code and key set.
    for (const std::string& url : s.transport->urls) {
        EXPECT_TRUE(url.ends_with("/krelvanti/backend/backend_3/api-backend.php")) << url;
    }
    const auto bets = s.BodiesOf("bet");
    ASSERT_EQ(bets.size(), 12u);
    for (std::size_t i = 0; i < bets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bets[i].Find("game_unique_code")->AsString(), "nine-symbols");
        EXPECT_TRUE(bets[i].Find("resultLine")->IsNull());
        EXPECT_EQ(bets[i].Find("bonusLine"), nullptr);
        EXPECT_EQ(bets[i].Find("freeSpin")->AsBool(), i >= 2);
        EXPECT_EQ(bets[i].Find("multiplier")->AsInt64(), i >= 2 ? 2 : 1);
    }
}
