// The total win a slot game shows once a round is over (a paid spin with its re-spin, its free
// spins or its bonus game): the win balance of the round's last answer, whichever way the
// round ended (a big-win popup over its last spin, no win at its end).

#include "RespinGames.h"
#include "SlotGameTest.h"

#include "bridge/Money.h"
#include "games/shell/PlayerMoney.h"
#include "tools/standin/PaylineBackend.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

using namespace Casino::Testing;

namespace {

constexpr const char* TOTAL_WIN = "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";

std::string HudText(Slots::GameController& game, const std::string& path)
{
    Engine::SceneObject* front = game.FrontCanvas();
    Engine::Transform* t = front ? front->GetTransform().Find("GameInterfacePage/" + path) : nullptr;
    auto* text = t ? t->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
    return text ? text->text.str() : "<no " + path + ">";
}

// The number of `symbol` in the window of `strip` at `stop`.
int Showing(const std::vector<int>& strip, int stop, int symbol)
{
    const auto window = Standin::WindowOf(strip, stop);
    return static_cast<int>(std::count(window.begin(), window.end(), symbol));
}

// The stops of a re-spin round: a paid spin whose reels 0 and 1 each show one bonus symbol (the
// others none) and which pays a line, and the re-spin of reels 2 to 4 that pays nothing. Empty
// when the strips give none.
std::pair<std::vector<int>, std::vector<int>> RespinRound(const Standin::PaylineGameData& game)
{
    const int bonus = game.bonusSymbol;
    auto stopsWith = [&](std::size_t reel, int count) {
        std::vector<int> stops;
        for (int stop = 0; stop < static_cast<int>(game.strips[reel].size()); ++stop) {
            if (Showing(game.strips[reel], stop, bonus) == count) stops.push_back(stop);
        }
        return stops;
    };
    if (game.strips.size() != 5) return {};
    const auto held0 = stopsWith(0, 1), held1 = stopsWith(1, 1);
    const auto free2 = stopsWith(2, 0), free3 = stopsWith(3, 0), free4 = stopsWith(4, 0);
    if (held0.empty() || held1.empty() || free2.empty() || free3.empty() || free4.empty()) return {};
    for (int a : held0) {
        for (int b : held1) {
            std::vector<int> arming, respin;
            for (int c : free2) {
                const std::vector<int> stops{a, b, c, free3[0], free4[0]};
                const bool pays = !Standin::ComputeWinLines(game, stops, 0, 1).empty();
                if (pays && arming.empty()) arming = stops;
                if (!pays && respin.empty()) respin = stops;
            }
            if (!arming.empty() && !respin.empty()) return {arming, respin};
        }
    }
    return {};
}

} // namespace

class RoundEndWin : public SlotGameTest {};

// Irrik Ozor, ten paid spins at the stand-in's stops: the eighth wins 20 and brings the bonus
// re-spin, which wins 190 under a big-win popup. Each bet's answer is taken before the next
// spin, and the total win shown afterwards is the win balance the server holds.
TEST_F(RoundEndWin, IrrikOzorShowsTheBooksWinBalanceAfterItsRespin)
{
    ServeIrrikOzorBundles();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    Slots::GameController* game = OpenGame("1", "Tarvolim.IrrikOzor.MainApp");
    ASSERT_NE(game, nullptr) << TraceText();
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();

    const std::vector<std::vector<int>> stops = {
        {4, 18, 2, 8, 3},  {15, 14, 15, 12, 6}, {3, 15, 0, 12, 13}, {19, 0, 14, 8, 7}, {18, 3, 10, 0, 0},
        {0, 17, 0, 12, 6}, {13, 0, 16, 7, 14},  {15, 17, 7, 11, 7}, {7, 14, 9, 0, 13}, {17, 3, 5, 9, 3},
    };
    standin.server->State().With([&](Standin::StateData& d) {
        for (const auto& s : stops) {
            Standin::ScriptedSpin spin;
            spin.stops = s;
            d.scriptedSpins["backend_1"].push_back(spin);
        }
    });
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    const std::string spinKey = std::string(HUD) + "Panel_Right/Button_StartSpin";
    // The player presses spin whenever the game takes it, as a player would.
    const bool played = FramesUntil(
        [&] {
            if (earned.size() >= stops.size()) return true;
            if (!machine.IsSpinning && machine.endedSpining && !machine.BonusFeatureOn()) TapAtCentreOf(spinKey);
            return false;
        },
        60 * 300);
    ASSERT_TRUE(played) << earned.size() << " spins\n" << TraceText();
    EXPECT_EQ(earned[7], 20);
    EXPECT_EQ(earned[8], 170) << "the re-spin, 190 with the spin that brought it";
    // The round's last counts have ended.
    ran = Run("wait 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    const std::int64_t books = StoredBalances(ADA).second;
    EXPECT_DOUBLE_EQ(game->GetPlayerMoney().TotalWinMoney(), static_cast<double>(books));
    EXPECT_EQ(HudText(*game, TOTAL_WIN), fmt::format("{}.00", books)) << TraceText();
}

namespace {
class RespinRoundEnd : public SlotGameTest, public testing::WithParamInterface<RespinGame> {};
} // namespace

// Each game of the respin family: a paid spin that wins and brings the re-spin, whose result
// wins nothing. Once the re-spin's round is over the total win shown is the win balance of its
// answer, the one the server holds.
TEST_P(RespinRoundEnd, TheRespinThatWinsNothingEndsOnTheBooksWinBalance)
{
    const RespinGame& g = GetParam();
    const Standin::PaylineGameData backend = PaylineBackendOf(g.code);
    ASSERT_EQ(backend.gameUniqueCode, g.code);
    const auto [arming, respin] = RespinRound(backend);
    ASSERT_FALSE(arming.empty());

    StartSession();
    auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(ClosePhoneBonusOffer().Ok()) << TraceText();
    Slots::GameController* game = TapSlotTile(g.tile, g.mainApp);
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    standin.server->State().With([&, &arming = arming, &respin = respin](Standin::StateData& d) {
        for (const auto* stops : {&arming, &respin}) {
            Standin::ScriptedSpin spin;
            spin.stops = *stops;
            d.scriptedSpins[backend.route].push_back(spin);
        }
    });
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return earned.size() == 2 && !machine.BonusFeatureOn(); }, 60 * 60)) << TraceText();
    EXPECT_GT(earned[0], 0.0);
    EXPECT_EQ(earned[1], 0.0);
    ran = Run("wait 3\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    const std::int64_t books = StoredBalances(ADA).second;
    EXPECT_DOUBLE_EQ(game->GetPlayerMoney().TotalWinMoney(), static_cast<double>(books));
    EXPECT_EQ(HudText(*game, TOTAL_WIN), Lobby::Common::TwoDecimalMoneyText(game->GetPlayerMoney().TotalWinMoney()))
        << TraceText();
}

INSTANTIATE_TEST_SUITE_P(Games, RespinRoundEnd, testing::ValuesIn(EveryRespinGame()),
                         [](const testing::TestParamInfo<RespinGame>& game) {
                             std::string name = game.param.mainApp;
                             name = name.substr(name.find('.') + 1);
                             return name.substr(0, name.find('.'));
                         });
