// Money from the servers' answers to the labels the player reads: every amount an answer may
// carry shows exactly on a payline game's HUD and one beyond that is an unreadable answer; a
// balance below zero opens the game and shows 0; a
// bet whose answer is lost or cannot be used is followed by the balances the server holds (also
// a keno round's, within a second); a
// user record that cannot be read at sign-in is asked for again, and the lobby never shows it
// as 0.

#include "games/slots/payline/tests/GameViews.h"
#include "CascadeGameTest.h"
#include "ResettingProxy.h"
#include "SlotGameTest.h"

#include "bridge/Money.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/json/Number.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "games/keno/framework/GamePlayController.h"
#include "games/keno/framework/KenoGame.h"
#include "games/keno/framework/KenoPages.h"
#include "games/keno/framework/testing/KenoGameAccess.h"
#include "games/shell/PlayerMoney.h"
#include "games/slots/cascade/CascadeGame.h"
#include "games/slots/cascade/SlotsMachineController.h"
#include "tools/standin/Faults.h"
#include "tools/standin/Routes.h"

#include <string>

using namespace Casino::Testing;

namespace {

namespace Cascade = Tarvolim::Cascade;

// The most entries a player could hold.
constexpr double LARGEST = Tarvolim::Ondrith::Common::MAX_HELD_ENTRIES;

constexpr const char* BALANCE = "Panel_Bottom/LinesBlock/Image_Entries/Text_EntriesValue";
constexpr const char* WIN_TEXT = "Panel_Bottom/LinesBlock/Image_Win/Text_WinVaue";
// PlitchKavritEznor spells its win label without the slip.
constexpr const char* WIN_VALUE_TEXT = "Panel_Bottom/LinesBlock/Image_Win/Text_WinValue";
constexpr const char* TOTAL_WIN = "Panel_Bottom/LinesBlock/Image_TotalWin/Text_TotalWinValue";

// One member of each kind of payline game, with its backend route.
struct PaylineKind {
    const char* listId;
    const char* mainApp;
    const char* route;
    const char* winText = WIN_TEXT;
};
void PrintTo(const PaylineKind& kind, std::ostream* out) { *out << kind.mainApp; }

const PaylineKind KINDS[] = {
    {"1", "Tarvolim.IrrikOzor.MainApp", "backend_1"},                         // respin
    {"2", "Tarvolim.DrevixPaluvo.MainApp", "backend_2"},                      // server-flagged free spins
    {"4", "Tarvolim.PlitchKavritEznor.MainApp", "backend_8", WIN_VALUE_TEXT}, // scatter choice and prize wheel
    {"29", "Tarvolim.Quendrilo.MainApp", "backend_3"},                        // pick a coin
    {"34", "Tarvolim.Gilvoyundral.MainApp", "backend_1"},                     // bonus-reel prize wheel
    {"36", "Tarvolim.zirwelQuamble.MainApp", "backend_2"},                    // tile pick
};

std::string TextAt(Engine::Transform* root, const std::string& path)
{
    Engine::Transform* t = root ? root->Find(path) : nullptr;
    auto* text = t ? t->GetSceneObject().GetComponent<Engine::Text>() : nullptr;
    return text ? text->text.str() : std::string("<no label ") + path + ">";
}

class PaylineMoney : public SlotGameTest {
protected:
    void Open(const PaylineKind& kind)
    {
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        game = OpenGame(kind.listId, kind.mainApp);
        ASSERT_NE(game, nullptr) << TraceText();
        machine = game->GetSlotsMachineController();
        route = kind.route;
        winText = kind.winText;
    }
    std::string Label(const char* path) const
    {
        Engine::SceneObject* front = FrontCanvasOf(*game);
        return TextAt(front ? &front->GetTransform() : nullptr, std::string("GameInterfacePage/") + path);
    }
    // The next bet's spin result, stopping every reel at 0 with no win line, carries `amount`
    // as its balance, win balance and reward.
    void ScriptAmount(double amount)
    {
        const std::string a = Engine::FormatInvariant(amount);
        Standin::ScriptedSpin spin;
        spin.matrixJson = R"({"status":true,"isBonusGame":0,"curBal":)" + a + R"(,"curWinBal":)" + a + R"(,"rew":)" +
                          a + R"(,"results":"0,0,0,0,0","winLines":"","shells":""})";
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[route].push_back(spin); });
    }
    // Presses spin once the machine is idle and its spin button can be pressed; false when the
    // spin does not start.
    bool Spin()
    {
        auto startable = [&] {
            Engine::SceneObject* front = FrontCanvasOf(*game);
            Engine::Transform* t =
                front ? front->GetTransform().Find("GameInterfacePage/Panel_Right/Button_StartSpin") : nullptr;
            auto* button = t ? t->GetSceneObject().GetComponent<Engine::Button>() : nullptr;
            return button && t->GetSceneObject().ActiveInHierarchy() && button->IsInteractable();
        };
        // A click that a popup still covers does nothing; the next frame tries again.
        const std::string spin = std::string(HUD) + "Panel_Right/Button_StartSpin";
        return FramesUntil(
                   [&] {
                       return !machine->IsSpinning && machine->endedSpining && startable() &&
                              session->GetEngine().Ui().Click(spin).Ok();
                   },
                   3600) &&
               FramesUntil([&] { return machine->IsSpinning; }, 60);
    }
    // Waits until the spin has ended and the HUD shows these texts.
    void ExpectShown(const std::string& balance, const std::string& win, const std::string& total)
    {
        const bool shown = FramesUntil(
            [&] {
                return !machine->IsSpinning && machine->endedSpining && Label(BALANCE) == balance &&
                       Label(winText) == win && Label(TOTAL_WIN) == total;
            },
            3600);
        EXPECT_TRUE(shown) << "balance " << Label(BALANCE) << ", win " << Label(winText) << ", total win "
                           << Label(TOTAL_WIN) << "\n"
                           << TraceText();
    }

    Slots::GameController* game = nullptr;
    Slots::SlotsMachineController* machine = nullptr;
    std::string route;
    const char* winText = WIN_TEXT;
};

class EveryPaylineKind : public PaylineMoney, public testing::WithParamInterface<PaylineKind> {};

TEST_P(EveryPaylineKind, ShowsEveryAmountAnAnswerMayCarryExactly)
{
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    struct Row {
        double amount;
        // The balance and the win cut to whole entries, and the win balance with two decimals.
        const char* whole;
        const char* total;
    };
    // The smallest amount last: after it the balance covers no bet.
    const Row rows[] = {
        {1e7 + 0.01, "10000000", "10000000.01"},
        {16777217.0, "16777217", "16777217.00"},
        {1e12 + 0.01, "1000000000000", "1000000000000.01"},
        {LARGEST, "10000000000000", "10000000000000.00"},
        {0.01, "0", "0.01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.total);
        ScriptAmount(row.amount);
        ASSERT_TRUE(Spin()) << TraceText();
        ExpectShown(row.whole, row.whole, row.total);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryPaylineKind, testing::ValuesIn(KINDS));

TEST_F(PaylineMoney, AResultWithAnAmountPastAnyAPlayerCouldHoldIsRefusedAsUnreadable)
{
    ASSERT_NO_FATAL_FAILURE(Open(KINDS[0]));
    ScriptAmount(1e12);
    ASSERT_TRUE(Spin()) << TraceText();
    ExpectShown("1000000000000", "1000000000000", "1000000000000.00");
    std::int64_t balance = StoredBalances(ADA).first;
    for (double amount : {LARGEST + 1.0, 1e15, 9223372036854775808.0, 1e308}) {
        SCOPED_TRACE(amount);
        ScriptAmount(amount);
        ASSERT_TRUE(Spin()) << TraceText();
        // The local losing spin of a failed bet: no win, and the balances the server booked.
        balance -= WholeEntries(machine->TotalBet());
        ASSERT_TRUE(FramesUntil([&] { return StoredBalances(ADA).first == balance; }, 3600)) << TraceText();
        ExpectShown(std::to_string(balance), "0", std::to_string(StoredBalances(ADA).second) + ".00");
    }
    EXPECT_EQ(StoredBalances(ADA).first, balance);
}

// A spin result the game refuses, one row per value past its range: the spin ends as a failed
// bet's does ("Connection error", the reels on a losing window, WIN 0) and the HUD shows the
// balances the server booked with the bet.
TEST_F(PaylineMoney, ARefusedSpinResultIsToldAsAFailedBetAtTheBalancesTheServerBooked)
{
    ASSERT_NO_FATAL_FAILURE(Open(KINDS[0]));
    struct Row {
        const char* name;
        const char* members; // after the stop indices
        const char* stops = "0,0,0,0,0";
    };
    const Row rows[] = {
        {"rew 1e300", R"("curBal":480,"curWinBal":3,"rew":1e300)"},
        {"rew -500", R"("curBal":480,"curWinBal":3,"rew":-500)"},
        {"curBal 1e300", R"("curBal":1e300,"curWinBal":3,"rew":0)"},
        {"curBal as text", R"("curBal":"480","curWinBal":3,"rew":0)"},
        {"curBal null", R"("curBal":null,"curWinBal":3,"rew":0)"},
        {"a stop outside its strip", R"("curBal":480,"curWinBal":3,"rew":0)", "0,0,1000,0,0"},
    };
    std::int64_t won = 1250;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The cashier moved winnings meanwhile: only the server holds the new win balance.
        won += 30;
        standin.server->State().With([&](Standin::StateData& d) { d.FindByCode(ADA)->winBalance = won; });
        Standin::ScriptedSpin spin;
        spin.matrixJson = std::string(R"({"status":true,"isBonusGame":0,"results":")") + row.stops +
                          R"(","winLines":"","shells":"",)" + row.members + "}";
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[route].push_back(spin); });
        Engine::LogCapture log;
        const std::int64_t before = StoredBalances(ADA).first;
        ASSERT_TRUE(Spin()) << TraceText();
        const std::int64_t booked = before - WholeEntries(machine->TotalBet());
        const bool shown = FramesUntil(
            [&] {
                return !machine->IsSpinning && machine->endedSpining && StoredBalances(ADA).first == booked &&
                       Label(BALANCE) == std::to_string(booked) && Label(winText) == "0" &&
                       Label(TOTAL_WIN) == std::to_string(StoredBalances(ADA).second) + ".00";
            },
            3600);
        EXPECT_TRUE(shown) << "stored " << StoredBalances(ADA).first << " and " << StoredBalances(ADA).second
                           << "; balance " << Label(BALANCE) << ", win " << Label(winText) << ", total win "
                           << Label(TOTAL_WIN) << "\n"
                           << TraceText();
        EXPECT_TRUE(LogContains(log, "spin result", Engine::LogLevel::Error)) << LogText(log);
        EXPECT_TRUE(LogContains(log, "Connection error")) << LogText(log);
        EXPECT_TRUE(LogContains(log, "SetLosingBetResponse: ")) << LogText(log);
    }
}

// The bet is booked, then answered `kind` (with `body` for a replaced answer).
void SpoilTheNextAnswer(Standin::FaultScript& faults, const std::string& route, const std::string& requestType,
                        Standin::FaultKind kind, const std::string& body)
{
    Standin::Fault fault;
    fault.kind = kind;
    fault.path = "/krelvanti/backend/" + route + "/";
    fault.requestType = requestType;
    fault.body = body;
    faults.Add(fault);
}

// The bet is booked, then the connection closes before its answer is complete.
void LoseTheNextAnswer(Standin::FaultScript& faults, const std::string& route, const std::string& requestType)
{
    SpoilTheNextAnswer(faults, route, requestType, Standin::FaultKind::LoseAnswer, "");
}

// A server that books the player below zero: the game opens and shows the balance as 0, from its
// first userInfo answer and from a bet answer that carries one.
TEST_F(PaylineMoney, ABalanceBelowZeroOpensTheGameAndShowsZero)
{
    SpoilTheNextAnswer(Faults(), KINDS[0].route, "userInfo", Standin::FaultKind::ReplaceAnswer,
                       R"({"user":{"balance":-1,"win_balance":-0.5}})");
    ASSERT_NO_FATAL_FAILURE(Open(KINDS[0]));
    EXPECT_TRUE(FramesUntil([&] { return Label(BALANCE) == "0" && Label(TOTAL_WIN) == "0.00"; }, 600))
        << Label(BALANCE) << " " << Label(TOTAL_WIN) << "\n"
        << TraceText();
    EXPECT_EQ(game->GetPlayerMoney().Money(), 0.0);
}

TEST_F(PaylineMoney, ABetWhoseAnswerIsLostIsFollowedByTheBalancesTheServerHolds)
{
    ASSERT_NO_FATAL_FAILURE(Open(KINDS[0]));
    EXPECT_EQ(Label(BALANCE), "5000");
    LoseTheNextAnswer(Faults(), route, "bet");
    ASSERT_TRUE(Spin()) << TraceText();
    const std::int64_t booked = 5000 - WholeEntries(machine->TotalBet());
    EXPECT_TRUE(FramesUntil([&] { return Label(BALANCE) == std::to_string(booked); }, 3600)) << Label(BALANCE) << "\n"
                                                                                             << TraceText();
    EXPECT_EQ(StoredBalances(ADA).first, booked) << "the stand-in booked the stake";
    // The watchdog ends the spin; the next one starts from the server's balance.
    ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning && machine->endedSpining; }, 3600)) << TraceText();
    EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(booked));
    ASSERT_TRUE(Spin()) << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning && machine->endedSpining; }, 3600)) << TraceText();
    EXPECT_EQ(StoredBalances(ADA).first, booked - WholeEntries(machine->TotalBet()));
    EXPECT_EQ(Label(BALANCE), std::to_string(StoredBalances(ADA).first));
}

TEST_F(PaylineMoney, BehindAFrontThatResetsEachConnectionSoonAfterItsAnswerTheGameOpensAndEachBetIsBookedOnce)
{
    // The player's connections go through a front that, once the player is in the lobby, resets
    // each connection 0.3 s after its answer without saying so: whatever goes over a kept
    // connection in that time is lost. Each frame begins once the resets due are done, so that
    // the client meets the same reset connections however fast its frames run.
    const std::string certs = SourceCertificates();
    ResettingProxy front(certs + "/server.pem", certs + "/server.key", standin.server->TlsPort(),
                         std::chrono::milliseconds(300));
    SendThroughFront(standin.clientSettings, front.Port());
    StartSession();
    settled->AddSource(front.InFlight());
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    front.StartResetting();

    game = OpenGame(KINDS[0].listId, KINDS[0].mainApp);
    ASSERT_NE(game, nullptr) << TraceText();
    machine = game->GetSlotsMachineController();
    route = KINDS[0].route;
    std::int64_t balance = StoredBalances(ADA).first;
    for (int spin = 0; spin < 3; ++spin) {
        SCOPED_TRACE(spin);
        const std::int64_t stake = WholeEntries(machine->TotalBet());
        balance -= stake;
        // A losing spin whose answer carries the balance left after one stake.
        Standin::ScriptedSpin losing;
        losing.matrixJson = R"({"status":true,"isBonusGame":0,"curBal":)" + std::to_string(balance) +
                            R"(,"curWinBal":0,"rew":0,"results":"0,0,0,0,0","winLines":"","shells":""})";
        standin.server->State().With([&](Standin::StateData& d) { d.scriptedSpins[route].push_back(losing); });
        ASSERT_TRUE(Spin()) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning && machine->endedSpining; }, 3600)) << TraceText();
        EXPECT_EQ(StoredBalances(ADA).first, balance) << "the stake booked once";
        EXPECT_EQ(Label(BALANCE), std::to_string(balance)) << TraceText();
    }
    EXPECT_GT(front.Resets(), 0);
}

// Booked bets whose answers cannot be used, each with the server's win balance moved meanwhile.
struct SpoiltAnswer {
    const char* name;
    Standin::FaultKind kind;
    std::string body;
};

TEST_F(PaylineMoney, ABetBookedWithoutAUsableAnswerIsFollowedByBothBalancesTheServerHolds)
{
    ASSERT_NO_FATAL_FAILURE(Open(KINDS[0]));
    using Standin::FaultKind;
    const SpoiltAnswer answers[] = {
        {"its answer lost", FaultKind::LoseAnswer, ""},
        {"a bet outcome beyond 64-bit entries", FaultKind::ReplaceAnswer,
         R"({"matrixJson":"","betJson":"{\"id\":\"1\",\"balance\":9.3e18,\"win_balance\":0,\"status\":true}"})"},
        {"an answer that is not JSON", FaultKind::ReplaceAnswer, "<html><body>Bad gateway</body></html>"},
        {"an empty bet outcome", FaultKind::ReplaceAnswer, R"({"matrixJson":"","betJson":""})"},
        {"a bet outcome refusing the bet", FaultKind::ReplaceAnswer,
         R"({"matrixJson":"","betJson":"{\"status\":false}"})"},
    };
    std::int64_t won = 1250;
    for (const SpoiltAnswer& answer : answers) {
        SCOPED_TRACE(answer.name);
        // The cashier moved winnings meanwhile: only the server holds the new win balance.
        won += 30;
        standin.server->State().With([&](Standin::StateData& d) { d.FindByCode(ADA)->winBalance = won; });
        const std::int64_t before = StoredBalances(ADA).first;
        SpoilTheNextAnswer(Faults(), route, "bet", answer.kind, answer.body);
        ASSERT_TRUE(Spin()) << TraceText();
        const std::int64_t booked = before - WholeEntries(machine->TotalBet());
        // The spin ends as a local losing one, at both balances the server holds (its win
        // balance with whatever the booked spin won).
        const bool shown = FramesUntil(
            [&] {
                const auto [balance, win] = StoredBalances(ADA);
                return !machine->IsSpinning && machine->endedSpining && balance == booked &&
                       Label(BALANCE) == std::to_string(booked) && Label(winText) == "0" &&
                       Label(TOTAL_WIN) == std::to_string(win) + ".00";
            },
            3600);
        EXPECT_TRUE(shown) << "stored " << StoredBalances(ADA).first << " and " << StoredBalances(ADA).second
                           << "; balance " << Label(BALANCE) << ", win " << Label(winText) << ", total win "
                           << Label(TOTAL_WIN) << "\n"
                           << TraceText();
    }
}

class CascadeMoney : public CascadeGameTest {
protected:
    static constexpr const char* HUD_PATH = "Slots(Clone)/UIContainer/Canvas_Front/Panel_GameInterface/";
    static constexpr const char* BALANCE_LABEL = "Panel_Bottom/Panel_Label/Label_Entries/Text_EntriesValue";

    void Open()
    {
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        game = TapCascadeTile("Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp");
        ASSERT_NE(game, nullptr);
        machine = game->GetSlotsMachineController();
    }
    // Plays once the machine is idle: the balance the server holds afterwards is on the HUD.
    void PlayAndExpectTheServersBalance()
    {
        ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning() && machine->EndedSpinning(); }, 3600))
            << TraceText();
        const std::int64_t before = StoredBalances(ADA).first;
        auto ran = Run("tap " + std::string(HUD_PATH) + "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(machine->IsSpinning());
        const std::int64_t booked = before - machine->TotalBet();
        EXPECT_TRUE(FramesUntil([&] { return game->GetPlayerMoney().Money() == static_cast<double>(booked); }, 3600))
            << game->GetPlayerMoney().Money() << "\n"
            << TraceText();
        EXPECT_EQ(StoredBalances(ADA).first, booked) << "the stand-in booked the stake";
        ran = Run("expect-text-at " + std::string(HUD_PATH) + BALANCE_LABEL + " " + std::to_string(booked) + "\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage();
        // The watchdog ends the spin with the local losing result, at the server's balance.
        ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning() && machine->EndedSpinning(); }, 3600))
            << TraceText();
        EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(booked));
    }

    Cascade::GameController* game = nullptr;
    Cascade::SlotsMachineController* machine = nullptr;
};

// A server that books the player below zero: the cascade game opens and shows the balance as 0
// from its first userInfo answer, and a play answer that carries one shows 0 too.
TEST_F(CascadeMoney, ABalanceBelowZeroOpensTheGameAndShowsZero)
{
    SpoilTheNextAnswer(Faults(), "backend_7", "userInfo", Standin::FaultKind::ReplaceAnswer,
                       R"({"status":true,"data":{"user":{"balance":-1,"win_balance":-0.5}}})");
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string total = std::string(HUD_PATH) + "Panel_Bottom/Panel_Label/Label_TotalWin/Text_TotalWinValue";
    auto ran =
        Run("expect-text-at " + std::string(HUD_PATH) + BALANCE_LABEL + " 0\nexpect-text-at " + total + " 0.00\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(game->GetPlayerMoney().Money(), 0.0);
    EXPECT_EQ(game->GetPlayerMoney().TotalWinMoney(), 0.0);
}

TEST_F(CascadeMoney, APlayAnswerWithABalanceBelowZeroShowsZero)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    SpoilTheNextAnswer(Faults(), "backend_7", "play", Standin::FaultKind::ReplaceAnswer,
                       R"({"status":true,"data":{"status":true,"balance":-5,"win_balance":-12.5}})");
    auto ran = Run("tap " + std::string(HUD_PATH) + "Panel_Bottom/Panel_ButtonSpin/Button_StartSpin\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const std::string balance = std::string(HUD_PATH) + BALANCE_LABEL;
    EXPECT_TRUE(FramesUntil([&] { return game->GetPlayerMoney().Money() == 0.0; }, 600)) << TraceText();
    ran = Run("expect-text-at " + balance + " 0\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(game->GetPlayerMoney().TotalWinMoney(), 0.0);
}

TEST_F(CascadeMoney, APlayWhoseAnswerIsLostIsFollowedByTheBalancesTheServerHolds)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    LoseTheNextAnswer(Faults(), "backend_7", "play");
    PlayAndExpectTheServersBalance();
}

TEST_F(CascadeMoney, APlayBookedWithoutAUsableAnswerIsFollowedByTheBalancesTheServerHolds)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    using Standin::FaultKind;
    const SpoiltAnswer answers[] = {
        {"a balance beyond 64-bit entries", FaultKind::ReplaceAnswer,
         R"({"status":true,"balance":9.3e18,"win_balance":0})"},
        {"an answer that is not JSON", FaultKind::ReplaceAnswer, "<html><body>Bad gateway</body></html>"},
        {"an answer refusing the play", FaultKind::ReplaceAnswer, R"({"status":false})"},
        {"a balance as text", FaultKind::ReplaceAnswer,
         R"({"status":true,"data":{"status":true,"balance":"5","win_balance":0}})"},
    };
    for (const SpoiltAnswer& answer : answers) {
        SCOPED_TRACE(answer.name);
        SpoilTheNextAnswer(Faults(), "backend_7", "play", answer.kind, answer.body);
        PlayAndExpectTheServersBalance();
    }
}

TEST_F(CascadeMoney, AResultWithAValuePastItsRangeIsToldAsAFailedPlayAtTheBalancesTheServerBooked)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string board = R"({"size":[4,3,2,2,3,4],"reels":[[1,2,3,4],[1,2,3],[1,2],[1,2],[1,2,3],[1,2,3,4]],)"
                              R"("additionalReel":[0,1,2,3],"lines":[],"respins":[])";
    const auto answer = [&](const std::string& compute, const std::string& boardMembers) {
        return R"({"status":true,"data":{"status":true,"balance":1,"win_balance":0,"compute_data":{)" + compute +
               R"(,"compute_result":{"reelsData":)" + board + boardMembers + "}}}}}";
    };
    const SpoiltAnswer answers[] = {
        {"a reward of -500", Standin::FaultKind::ReplaceAnswer, answer(R"("reward":-500)", "")},
        {"a reward of 1e300", Standin::FaultKind::ReplaceAnswer, answer(R"("reward":1e300)", "")},
    };
    for (const SpoiltAnswer& spoilt : answers) {
        SCOPED_TRACE(spoilt.name);
        Engine::LogCapture log;
        SpoilTheNextAnswer(Faults(), "backend_7", "play", spoilt.kind, spoilt.body);
        PlayAndExpectTheServersBalance();
        // Refused where the result is checked, or where the answer is read (a reward past an int).
        EXPECT_TRUE(LogContains(log, "spin result refused", Engine::LogLevel::Error) ||
                    LogContains(log, "Invalid json!", Engine::LogLevel::Error))
            << LogText(log);
        EXPECT_TRUE(LogContains(log, "ConectionError")) << LogText(log);
    }
}

// One keno game of each kind, with its backend route and the start page's way into the game
// (none: it leads in by itself).
struct KenoKind {
    const char* tile;
    const char* mainApp;
    const char* route;
    const char* startButton = nullptr;
};
void PrintTo(const KenoKind& kind, std::ostream* out) { *out << kind.mainApp; }

class KenoMoney : public SlotGameTest, public ::testing::WithParamInterface<KenoKind> {};

TEST_P(KenoMoney, ARoundBookedWithoutAUsableAnswerShowsTheServersBalanceWithinASecond)
{
    namespace Keno = Tarvolim::Keno;
    const KenoKind& kind = GetParam();
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(TapTile(kind.tile).Ok()) << TraceText();
    Keno::KenoGame* game = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        game = Game(kind.mainApp) ? Game(kind.mainApp)->GetGameControllerAs<Keno::KenoGame>() : nullptr;
        return game && game->Controller();
    })) << TraceText();
    const Keno::KenoDef& def = *KenoTesting::Services(*game).def;
    Keno::GamePage& page = *game->Page();
    Keno::GamePlayController& controller = *game->Controller();
    const auto path = [](const Keno::KenoView& view, const std::string& at) { return view.Self()->Path() + "/" + at; };
    if (kind.startButton) {
        ASSERT_TRUE(Run("tap " + path(*game->UI().GetPage<Keno::MainPage>(), kind.startButton) + "\n").Ok());
    }
    ASSERT_TRUE(FramesUntilItComes([&] { return page.IsShown(); })) << TraceText();
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(Run("tap " + path(page, def.paths.board + "/Cell_" + std::to_string(n)) + "\n").Ok());
    }
    const auto playable = [&] {
        Engine::Transform* play = page.FindTransform(def.paths.play);
        auto* button = play ? play->GetSceneObject().GetComponent<Engine::Button>() : nullptr;
        return controller.EndedSpining() && button && button->IsInteractable();
    };
    using Standin::FaultKind;
    const SpoiltAnswer answers[] = {
        {"its answer lost", FaultKind::LoseAnswer, ""},
        {"an error status", FaultKind::BookedStatus, ""},
        {"an answer that is not JSON", FaultKind::ReplaceAnswer, "<html><body>Bad gateway</body></html>"},
        {"a balance of null", FaultKind::ReplaceAnswer, R"({"ResultJson":{"Status":true,"CurrentBalance":null}})"},
        {"a draw off the board", FaultKind::ReplaceAnswer,
         R"({"ResultJson":{"Status":true,"CurrentBalance":5,"WinNumbers":[0,81]}})"},
    };
    for (const SpoiltAnswer& answer : answers) {
        SCOPED_TRACE(answer.name);
        ASSERT_TRUE(FramesUntil(playable, 60 * 10)) << TraceText();
        const std::int64_t before = StoredBalances(ADA).first;
        // A draw without a hit, so that only the stake changes the balance.
        standin.server->State().With([&](Standin::StateData& d) {
            std::vector<int> draw;
            for (int n = 80; n > 60; --n) draw.push_back(n);
            d.scriptedKenoRounds[kind.route].push_back({draw, {70}, {}, std::nullopt});
        });
        SpoilTheNextAnswer(Faults(), kind.route, "bet", answer.kind, answer.body);
        ASSERT_TRUE(Run("tap " + path(page, def.paths.play) + "\n").Ok()) << TraceText();
        ASSERT_TRUE(FramesUntil([&] { return controller.EndedSpining(); }, 60 * 10)) << TraceText();
        const std::int64_t booked = before - 1;
        EXPECT_EQ(StoredBalances(ADA).first, booked) << "the stand-in booked the stake";
        const auto shown = [&] {
            auto text = session->GetEngine().Ui().ReadText(path(page, def.paths.balance));
            return text ? text.Value() : "<" + text.ErrorMessage() + ">";
        };
        EXPECT_TRUE(FramesUntil([&] { return shown() == std::to_string(booked); }, 60)) << shown();
        EXPECT_DOUBLE_EQ(game->GetPlayerMoney().Money(), static_cast<double>(booked));
    }
}

INSTANTIATE_TEST_SUITE_P(Keno, KenoMoney,
                         ::testing::Values(KenoKind{"Keno", "Tarvolim.Keno.MainApp", "keno", "Button_Boy"},
                                           KenoKind{"Keno Urbazz Quelm", "Tarvolim.KenoUrbazzQuelm.MainApp", "keno"},
                                           KenoKind{"Keno Vamri Thessik", "Tarvolim.KenoVamriThessik.MainApp",
                                                    "keno-2"}),
                         [](const auto& param) {
                             std::string name = param.param.tile;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// Signs in while the user record is answered as `fault` once: the lobby says so, shows no
// balance, asks again and then shows the balances the server holds.
class SignInBalances : public StandinSessionTest {
protected:
    std::string Shown(const std::string& path)
    {
        auto text = session->GetEngine().Ui().ReadText(path);
        return text ? text.Value() : "<" + text.ErrorMessage() + ">";
    }
    void SignInWhileTheUserRecordFails(Standin::Fault fault)
    {
        fault.path = "/mobile/v1/users/find";
        Faults().Add(fault);
        StartSession();
        auto ran = Run(SignInSteps(ADA) + "wait-popup InfoPopup within 10\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        const std::string info = "CanvasPopupsFront/InfoPopup(Clone)/";
        EXPECT_EQ(Shown(info + "Text_Info"), "The balance could not be read.\nTrying again...");
        EXPECT_EQ(Shown(ENTRIES), "-");
        EXPECT_EQ(Shown(WIN), "-");
        ran = Run("tap " + info + "Button_Ok\nwait-page PrivacyPolicyPage\n" +
                  "tap Canvas/PrivacyPolicyPage(Clone)/Panel_Bottom/Button_Ok\nwait-page SceneLobbyPage\nwait 8\n" +
                  "expect-text-at " + ENTRIES + " 5000\nexpect-text-at " + WIN + " 12.50\n");
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    }
};

TEST_F(SignInBalances, AUserRecordLostAtSignInIsAskedForAgainAndNeverShownAs0)
{
    Standin::Fault lost;
    lost.kind = Standin::FaultKind::DropConnection;
    // The read goes again on new connections up to its bound: lost every time.
    lost.count = 1 + Engine::HttpRequest::MAX_RESENDS;
    SignInWhileTheUserRecordFails(lost);
}

TEST_F(SignInBalances, AUserRecordWithABalanceBeyondSixtyFourBitEntriesIsUnreadable)
{
    Standin::Fault huge;
    huge.kind = Standin::FaultKind::HttpStatus;
    huge.status = 200;
    huge.body = R"({"status":true,"message":"","user":{"balance":1e308,"win_balance":0}})";
    SignInWhileTheUserRecordFails(huge);
}

// A balance the record writes as null is refused as "abc" is: never shown as 0.
class SignInWrongBalances : public SignInBalances, public ::testing::WithParamInterface<const char*> {};

TEST_P(SignInWrongBalances, AUserRecordWithABalanceOfTheWrongSignOrTypeIsUnreadable)
{
    Standin::Fault wrong;
    wrong.kind = Standin::FaultKind::HttpStatus;
    wrong.status = 200;
    wrong.body = std::string(R"({"status":true,"message":"","user":{)") + GetParam() + "}}";
    SignInWhileTheUserRecordFails(wrong);
}

INSTANTIATE_TEST_SUITE_P(Records, SignInWrongBalances,
                         ::testing::Values(R"("balance":null,"win_balance":0)", R"("balance":"abc","win_balance":0)",
                                           R"("balance":50,"win_balance":null)"));

} // namespace
