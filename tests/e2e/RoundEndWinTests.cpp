// The total win a slot game shows once a round is over (a paid spin with its re-spin, its free
// spins or its bonus game): the win balance of the round's last answer, whichever way the
// round ended (a big-win popup over its last spin, no win at its end).

#include "games/slots/payline/tests/GameViews.h"
#include "CascadeGameTest.h"
#include "CascadeStops.h"
#include "RespinGames.h"

#include "bridge/Money.h"
#include "engine/ui/Selectable.h"
#include "games/shell/PlayerMoney.h"
#include "tools/standin/CascadeBackend.h"
#include "tools/standin/PaylineBackend.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Casino::Testing;

namespace {

constexpr const char* TOTAL_WIN = "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";

std::string HudText(Slots::GameController& game, const std::string& path)
{
    Engine::SceneObject* front = FrontCanvasOf(game);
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

    ASSERT_TRUE(EnterTheLobby());
    Slots::GameController* game = TapSlotTile(g.tile, g.mainApp);
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    QueueSpins(backend.route, arming);
    QueueSpins(backend.route, respin);
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    auto ran = Run(std::string("tap ") + HUD + "Panel_Right/Button_StartSpin\n");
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

namespace {

// How a game's paid spin brings its free spins, and what the player does on the way.
enum class Bonus {
    // Three reels that each show one bonus symbol: fifteen free spins the client starts itself.
    CountedReels,
    // The same reels open the prize wheel, whose sector gives the free games.
    PrizeWheel,
    // Bonus symbols on the first reels: the server flags its free spins.
    ServerFlag,
    // The server's flag opens the pick page, whose pick gives the free spins.
    PickPage,
    // The server's scatter flag opens the free-spin choice; the player takes five games.
    ScatterChoice,
    // The cascade games: the server's scatter bonus, the bonus wheel and its announcement.
    Cascade,
};

struct BonusRoundGame {
    const char* tile;
    const char* mainApp;
    const char* code;
    Bonus bonus;
};
void PrintTo(const BonusRoundGame& game, std::ostream* out) { *out << game.code; }

std::vector<BonusRoundGame> EveryBonusRoundGame()
{
    std::vector<BonusRoundGame> games;
    for (const RespinGame& g : EveryRespinGame()) games.push_back({g.tile, g.mainApp, g.code, Bonus::CountedReels});
    const BonusRoundGame others[] = {
        {"Drevix Paluvo", "Tarvolim.DrevixPaluvo.MainApp", "drevix-paluvo", Bonus::ServerFlag},
        {"Zandrel Ekwin", "Tarvolim.ZandrelEkwin.MainApp", "zandrel-ekwin", Bonus::ServerFlag},
        {"Anthrok Wivvel", "Tarvolim.AnthrokWivvel.MainApp", "anthrok-wivvel", Bonus::ServerFlag},
        {"Drimbarel", "Tarvolim.Drimbarel.MainApp", "drimbarel", Bonus::ServerFlag},
        {"Fennu Oxmet Bilsto", "Tarvolim.FennuOxmetBilsto.MainApp", "fennu-oxmet-bilsto", Bonus::ServerFlag},
        {"Efrosk Tollu Ruzzik", "Tarvolim.EfroskTolluRuzzik.MainApp", "efrosk-tollu-ruzzik", Bonus::ServerFlag},
        {"Brisu Kavrit Tembold", "Tarvolim.BrisuKavritTembold.MainApp", "brisu-kavrit-tembold", Bonus::ServerFlag},
        {"Zirwel Ombrik", "Tarvolim.ZirwelOmbrik.MainApp", "zirwel-ombrik", Bonus::ServerFlag},
        {"Gorvash Yavro", "Tarvolim.GorvashYavro.MainApp", "gorvash-yavro", Bonus::ServerFlag},
        {"Pryzzola", "Tarvolim.Pryzzola.MainApp", "pryzzola", Bonus::ServerFlag},
        {"Zovik And Zovik", "Tarvolim.ZovikAndZovik.MainApp", "zovik-and-zovik", Bonus::ServerFlag},
        {"Quendrilo", "Tarvolim.Quendrilo.MainApp", "quendrilo", Bonus::PickPage},
        {"Ibrond Velsu Quenza", "Tarvolim.IbrondVelsuQuenza.MainApp", "ibrond-velsu-quenza", Bonus::PickPage},
        {"Kelmira Sotrivo", "Tarvolim.KelmiraSotrivo.MainApp", "kelmira-sotrivo", Bonus::PickPage},
        {"Oskival Nurbeth", "Tarvolim.OskivalNurbeth.MainApp", "oskival-nurbeth", Bonus::PickPage},
        {"Gundrel Pirvane", "Tarvolim.GundrelPirvane.MainApp", "gundrel-pirvane", Bonus::PickPage},
        {"Zirwel Quamble", "Tarvolim.zirwelQuamble.MainApp", "zirwel-quamble", Bonus::PickPage},
        {"Paluvo Sirrek", "Tarvolim.PaluvoSirrek.MainApp", "paluvo-sirrek", Bonus::PickPage},
        {"Ibrond Skivva", "Tarvolim.IbrondSkivva.MainApp", "yeskaro-dunfel", Bonus::PickPage},
        {"Gilvoyundral", "Tarvolim.Gilvoyundral.MainApp", "gilvo-yundral", Bonus::PrizeWheel},
        {"Efrosk Tollu Vamri", "Tarvolim.EfroskTolluVamri.MainApp", "efrosk-ruzzik", Bonus::PrizeWheel},
        {"Plitch Kavrit Eznor", "Tarvolim.PlitchKavritEznor.MainApp", "kavrit-plitch-eznor", Bonus::ScatterChoice},
        {"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", "wumbri-hastel", Bonus::Cascade},
        {"Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp", "ismorel-vantu-quobel", Bonus::Cascade},
    };
    games.insert(games.end(), std::begin(others), std::end(others));
    return games;
}

constexpr const char* FRONT = "Slots(Clone)/UIContainer/Canvas_Front/";

// The first stops of a fixed walk over the strips that satisfy `wanted`; empty when none does.
template <class F>
std::vector<int> WalkStops(const Standin::PaylineGameData& game, F wanted)
{
    for (int i = 0; i < 100000; ++i) {
        std::vector<int> stops;
        for (std::size_t r = 0; r < game.strips.size(); ++r) {
            stops.push_back((i * (5 + 2 * static_cast<int>(r)) + i / (3 + static_cast<int>(r))) %
                            static_cast<int>(game.strips[r].size()));
        }
        if (wanted(stops)) return stops;
    }
    return {};
}

// No reel shows a bonus or scatter symbol anywhere in its window.
bool ShowsNoFeatureSymbol(const Standin::PaylineGameData& game, const std::vector<int>& stops)
{
    for (std::size_t r = 0; r < stops.size(); ++r) {
        for (int symbol : {game.bonusSymbol, game.scatterSymbol}) {
            if (symbol >= 0 && Showing(game.strips[r], stops[r], symbol) > 0) return false;
        }
    }
    return true;
}

// The paid spin that brings the round.
std::vector<int> TriggerStops(const Standin::PaylineGameData& game, Bonus bonus)
{
    if (bonus == Bonus::ServerFlag || bonus == Bonus::PickPage) return {5, 6, 0, 0, 0};
    if (bonus == Bonus::ScatterChoice) {
        return WalkStops(game, [&](const std::vector<int>& s) { return ShowsNoFeatureSymbol(game, s); });
    }
    // Reels 0 to 2 each show exactly one bonus symbol, the others none.
    std::vector<int> stops;
    for (std::size_t r = 0; r < game.strips.size(); ++r) {
        const int wanted = r < 3 ? 1 : 0;
        int found = -1;
        for (int stop = 0; stop < static_cast<int>(game.strips[r].size()) && found < 0; ++stop) {
            if (Showing(game.strips[r], stop, game.bonusSymbol) == wanted) found = stop;
        }
        if (found < 0) return {};
        stops.push_back(found);
    }
    return stops;
}

// A cascade game's backend and its HUD's and popups' paths.
struct CascadeScreen {
    Standin::CascadeGameData backend;
    std::string hud, spinKey, win, totalWin, wheelOk, wheelSpin, roundStart;
};

CascadeScreen CascadeScreenOf(const BonusRoundGame& g)
{
    const std::string front = FRONT;
    if (std::string(g.code) == "wumbri-hastel") {
        const std::string hud = front + "Panel_GameInterface/";
        return {Standin::WumbriHastelBackendData(),
                hud,
                hud + "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin",
                hud + "Panel_Bottom/Panel_Label/Label_Win/Text_WinValue",
                hud + "Panel_Bottom/Panel_Label/Label_TotalWin/Text_TotalWinValue",
                front + "Popup_BonusGame/Panel_StartBonus/Button_Ok",
                front + "Popup_BonusGame/Panel_BonusGame/Panel_Title/Button_StartWheel",
                front + "Popup_BonusWin/Container/Button_StartSpin"};
    }
    const std::string hud = front + "GameInterfacePage/";
    return {Standin::IsmorelVantuQuobelBackendData(),
            hud,
            hud + "Panel_Right/Button_StartSpin",
            hud + "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue",
            hud + "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue",
            front + "BonusGamePopup/StartBonusPanel/Button_Ok",
            front + "BonusGamePopup/Panel_BonusGame/Background/Button_StartWheelSpin",
            front + "BonusWinPopup/Container/Button_StartSpin"};
}

// Stops that show no bonus or scatter symbol and pay (`pays`) or win nothing.
std::vector<int> PlainStops(const Standin::PaylineGameData& game, bool pays)
{
    return WalkStops(game, [&](const std::vector<int>& s) {
        return ShowsNoFeatureSymbol(game, s) && Standin::ComputeWinLines(game, s, 0, 1).empty() != pays;
    });
}

std::string TestNameOf(const testing::TestParamInfo<BonusRoundGame>& game)
{
    std::string name = game.param.mainApp;
    name = name.substr(name.find('.') + 1);
    return name.substr(0, name.find('.'));
}

} // namespace

// Each slot game with free spins or a bonus round, from its tile: a paid spin brings the round,
// whose first free spin pays and whose others (the last among them) win nothing; the player
// takes the pick, the wheel or the choice on the way. Once the round is over the total win the
// HUD shows is the win balance of the round's last answer, the one the server holds, and the
// win the HUD shows is the round's.
class BonusRoundEnd : public CascadeGameTest, public testing::WithParamInterface<BonusRoundGame> {
protected:
    struct Shown {
        double totalWinMoney = 0.0;
        std::string totalWin, win;
        double roundWin = 0.0;
        int mostFreeSpins = -1;
        // Reads the values above from the game once its round is over.
        std::function<void(Shown&)> read;
    };
    void PlayPaylineRound(const BonusRoundGame& g, Shown& shown);
    void PlayCascadeRound(const BonusRoundGame& g, Shown& shown);

    bool ShownAt(const std::string& path)
    {
        Engine::SceneObject* object = session->GetEngine().Scenes().FindObjectIncludingInactive(path);
        return object && object->ActiveInHierarchy();
    }
    // Taps the button at `path` when it shows and takes a tap.
    bool TapWhenItTakes(const std::string& path)
    {
        Engine::SceneObject* object = session->GetEngine().Scenes().FindObjectIncludingInactive(path);
        auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<Engine::Button>() : nullptr;
        if (!button || !button->IsInteractable()) return false;
        TapAtCentreOf(path);
        return true;
    }
    std::string TextAt(const std::string& path)
    {
        Engine::SceneObject* object = session->GetEngine().Scenes().FindObjectIncludingInactive(path);
        auto* text = object ? object->GetComponent<Engine::Text>() : nullptr;
        return text ? text->text.str() : "<no " + path + ">";
    }
};

void BonusRoundEnd::PlayPaylineRound(const BonusRoundGame& g, Shown& shown)
{
    const Standin::PaylineGameData backend = PaylineBackendOf(g.code);
    ASSERT_EQ(backend.gameUniqueCode, g.code);
    const std::vector<int> trigger = TriggerStops(backend, g.bonus);
    const std::vector<int> paying = PlainStops(backend, true);
    const std::vector<int> plain = PlainStops(backend, false);
    ASSERT_FALSE(trigger.empty() || paying.empty() || plain.empty());

    Slots::GameController* game = TapSlotTile(g.tile, g.mainApp);
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    Standin::ScriptedSpin flags;
    flags.isScatterBonus = g.bonus == Bonus::ScatterChoice ? 1 : 0;
    QueueSpins(backend.route, trigger, 1, flags);
    QueueSpins(backend.route, paying);
    // More than any round of these games plays; the last free spin wins nothing.
    QueueSpins(backend.route, plain, 80);
    machine.OnFreeSpinsUpdated.Add([&](int left) { shown.mostFreeSpins = std::max(shown.mostFreeSpins, left); });
    const std::string page = std::string(FRONT);
    auto ran = Run("tap " + std::string(HUD) + machine.Def().hud.startButton + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    bool totalShown = false;
    int frame = 0;
    const bool over = FramesUntil(
        [&] {
            const bool total = ShownAt(page + "WinnerPopup");
            totalShown = totalShown || total;
            if (totalShown) {
                return !total && machine.FreeSpinsLeft() == -1 && !machine.IsSpinning && machine.endedSpining &&
                       !machine.BonusFeatureOn();
            }
            // The player's part, a tap at a time once the page takes it.
            if (++frame % 20 != 0) return false;
            if (TapWhenItTakes(page + "FreeSpinsPopup/Container/Button_Layout/Button_5")) return false;
            if (TapWhenItTakes(page + "BonusGame/Panel_Weel/Button_Spin")) return false;
            Engine::SceneObject* items =
                session->GetEngine().Scenes().FindObjectIncludingInactive(page + "BonusGame/Panel_Items");
            if (items && items->ActiveInHierarchy()) {
                for (std::size_t i = 0; i < items->GetTransform().ChildCount(); ++i) {
                    const std::string name = items->GetTransform().GetChild(i)->GetSceneObject().Name();
                    if (TapWhenItTakes(page + "BonusGame/Panel_Items/" + name)) break;
                }
            }
            return false;
        },
        60 * 60 * 10);
    ASSERT_TRUE(over) << TraceText();
    shown.read = [this, game, &machine](Shown& s) {
        s.totalWinMoney = game->GetPlayerMoney().TotalWinMoney();
        s.totalWin = TextAt(std::string(HUD) + machine.Def().hud.totalWinText);
        s.win = TextAt(std::string(HUD) + machine.Def().hud.winText);
        s.roundWin = machine.AccumulatedMoney();
    };
}

void BonusRoundEnd::PlayCascadeRound(const BonusRoundGame& g, Shown& shown)
{
    const CascadeScreen screen = CascadeScreenOf(g);
    const Standin::CascadeGameData& backend = screen.backend;
    Tarvolim::Cascade::GameController* game = TapCascadeTile(g.tile, g.mainApp);
    ASSERT_NE(game, nullptr);
    Tarvolim::Cascade::SlotsMachineController& machine = *game->GetSlotsMachineController();
    const int bet = machine.Bets()[0];
    const auto stopsWhere = [&](auto wanted) { return FindStops(backend, bet, wanted); };
    std::vector<int> trigger = stopsWhere([](const Standin::CascadeSpin& s) { return s.scatterBonus && s.reward > 0; });
    if (trigger.empty()) trigger = stopsWhere([](const Standin::CascadeSpin& s) { return s.scatterBonus; });
    const std::vector<int> paying =
        stopsWhere([](const Standin::CascadeSpin& s) { return !s.scatterBonus && s.reward > 0; });
    const std::vector<int> losing =
        stopsWhere([](const Standin::CascadeSpin& s) { return !s.scatterBonus && s.reward == 0; });
    ASSERT_FALSE(trigger.empty() || paying.empty() || losing.empty());
    Standin::ScriptedSpin sized;
    sized.sizes = CASCADE_SIZES;
    const auto script = [&](const std::vector<int>& stops, int count) { QueueSpins("backend_7", stops, count, sized); };
    script(trigger, 1);
    auto counted = machine.OnFreeSpinsUpdated.Connect(
        [&](int left) { shown.mostFreeSpins = std::max(shown.mostFreeSpins, left); });
    auto ran = Run("tap " + screen.spinKey + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    bool scripted = false;
    int frame = 0;
    const bool over = FramesUntil(
        [&] {
            if (scripted) {
                return machine.FreeSpinsLeft() == -1 && machine.EndedSpinning() && !machine.IsWinnerPopupShown() &&
                       !machine.IsBonusWheelOpen();
            }
            if (++frame % 20 != 0) return false;
            if (machine.IsBonusWinPopupShown()) {
                // The round's free spins are known now: the first pays, the others win nothing.
                const int spins = machine.FreeSpinsLeft();
                script(paying, 1);
                script(losing, std::max(spins - 1, 0));
                scripted = TapWhenItTakes(screen.roundStart);
                return false;
            }
            if (!TapWhenItTakes(screen.wheelOk)) TapWhenItTakes(screen.wheelSpin);
            return false;
        },
        60 * 60 * 15);
    ASSERT_TRUE(over) << TraceText();
    shown.read = [this, game, &machine, screen](Shown& s) {
        s.totalWinMoney = game->GetPlayerMoney().TotalWinMoney();
        s.totalWin = TextAt(screen.totalWin);
        s.win = TextAt(screen.win);
        s.roundWin = machine.AccumulatedMoney();
    };
}

TEST_P(BonusRoundEnd, TheRoundEndsOnTheBooksWinBalance)
{
    const BonusRoundGame& g = GetParam();
    ASSERT_TRUE(EnterTheLobby());
    const std::int64_t winBefore = StoredBalances(ADA).second;
    Shown shown;
    if (g.bonus == Bonus::Cascade) {
        ASSERT_NO_FATAL_FAILURE(PlayCascadeRound(g, shown));
    } else {
        ASSERT_NO_FATAL_FAILURE(PlayPaylineRound(g, shown));
    }
    // The round's last counts have ended.
    auto ran = Run("wait 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    shown.read(shown);
    EXPECT_GT(shown.mostFreeSpins, 0) << "no free spins were played";
    const std::int64_t books = StoredBalances(ADA).second;
    EXPECT_GT(books, winBefore) << "the round won nothing";
    EXPECT_DOUBLE_EQ(shown.totalWinMoney, static_cast<double>(books));
    EXPECT_EQ(shown.totalWin, fmt::format("{}.00", books)) << TraceText();
    // The round's win, not a count left at 0.
    EXPECT_GT(shown.roundWin, 0.0);
    EXPECT_EQ(shown.win, fmt::format("{}", static_cast<std::int64_t>(std::floor(shown.roundWin))));
}

INSTANTIATE_TEST_SUITE_P(Games, BonusRoundEnd, testing::ValuesIn(EveryBonusRoundGame()), TestNameOf);

namespace {
class LatePlayRoundEnd : public BonusRoundEnd {};
} // namespace

// A play the server books, and which wins, but answers too late for its spin: the spin's
// watchdog shows the local losing board (its win 0), the balances asked for then are the books',
// and the total win the HUD shows is the win balance among them, the play's win counted in.
TEST_P(LatePlayRoundEnd, APlayAnsweredTooLateEndsOnTheBooksWinBalance)
{
    const BonusRoundGame& g = GetParam();
    ASSERT_TRUE(EnterTheLobby());
    const std::int64_t winBefore = StoredBalances(ADA).second;
    Standin::Fault slow;
    slow.kind = Standin::FaultKind::TrickleAnswer;
    slow.length = 10;
    Standin::ScriptedSpin spin;
    std::string route, spinKey, totalWin;
    std::function<bool()> ended;
    std::function<double()> shownWinBalance;
    if (g.bonus == Bonus::Cascade) {
        const CascadeScreen screen = CascadeScreenOf(g);
        spinKey = screen.spinKey;
        totalWin = screen.totalWin;
        Tarvolim::Cascade::GameController* game = TapCascadeTile(g.tile, g.mainApp);
        ASSERT_NE(game, nullptr);
        Tarvolim::Cascade::SlotsMachineController* machine = game->GetSlotsMachineController();
        spin.stops = FindStops(screen.backend, machine->Bets()[0],
                               [](const Standin::CascadeSpin& s) { return !s.scatterBonus && s.reward > 0; });
        spin.sizes = CASCADE_SIZES;
        route = "backend_7";
        slow.requestType = "play";
        ended = [machine] { return machine->EndedSpinning(); };
        shownWinBalance = [game] { return game->GetPlayerMoney().TotalWinMoney(); };
    } else {
        const Standin::PaylineGameData backend = PaylineBackendOf(g.code);
        Slots::GameController* game = TapSlotTile(g.tile, g.mainApp);
        ASSERT_NE(game, nullptr);
        Slots::SlotsMachineController* machine = game->GetSlotsMachineController();
        spinKey = std::string(HUD) + machine->Def().hud.startButton;
        totalWin = std::string(HUD) + machine->Def().hud.totalWinText;
        spin.stops = PlainStops(backend, true);
        route = backend.route;
        slow.requestType = "bet";
        ended = [machine] { return machine->endedSpining && !machine->IsSpinning; };
        shownWinBalance = [game] { return game->GetPlayerMoney().TotalWinMoney(); };
    }
    ASSERT_FALSE(spin.stops.empty());
    QueueSpins(route, spin.stops, 1, spin);
    slow.path = "/krelvanti/backend/" + route + "/api-backend.php";
    Faults().Add(slow);
    auto ran = Run("tap " + spinKey + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return !ended(); }, 60)) << TraceText();
    ASSERT_TRUE(FramesUntil(ended, 60 * 60)) << TraceText();
    ran = Run("wait 5\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage();
    Faults().ReleaseDelays();
    const std::int64_t books = StoredBalances(ADA).second;
    EXPECT_GT(books, winBefore) << "the server booked the play";
    EXPECT_DOUBLE_EQ(shownWinBalance(), static_cast<double>(books));
    EXPECT_EQ(TextAt(totalWin), fmt::format("{}.00", books)) << TraceText();
}

INSTANTIATE_TEST_SUITE_P(
    Games, LatePlayRoundEnd,
    testing::Values(BonusRoundGame{"Irrik Ozor", "Tarvolim.IrrikOzor.MainApp", "irrik-ozor", Bonus::CountedReels},
                    BonusRoundGame{"Drevix Paluvo", "Tarvolim.DrevixPaluvo.MainApp", "drevix-paluvo",
                                   Bonus::ServerFlag},
                    BonusRoundGame{"Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", "wumbri-hastel", Bonus::Cascade},
                    BonusRoundGame{"Ismorel Vantu Quobel", "Tarvolim.IsmorelVantuQuobel.MainApp",
                                   "ismorel-vantu-quobel", Bonus::Cascade}),
    TestNameOf);
