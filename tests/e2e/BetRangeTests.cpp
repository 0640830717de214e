// A bet list the server sends with an amount that cannot be staked (nothing, less than nothing,
// more than a bet may be, a number as text or null) is refused whole, for a payline, a cascade
// and a keno game: the player is told the game could not start, as for a list that never came,
// and nothing is charged. A list whose bets reach the bound opens the game.

#include "games/slots/payline/tests/GameViews.h"
#include "SlotGameTest.h"

#include "engine/ui/UiSystem.h"
#include "tools/standin/Faults.h"

#include <string>
#include <vector>

using namespace Casino::Testing;

namespace {

constexpr const char* DISCONNECTED = "Client has disconnected from server";
constexpr const char* INFO = "CanvasPopupsFront/InfoPopup(Clone)/";

struct BetGame {
    const char* name;
    const char* tile;
    const char* mainApp;
    const char* route; // the game's backend script
    const char* folder;
    // The bet list's answer around "@", the list: the cascade games' comes in an envelope.
    const char* answer;
};

const BetGame GAMES[] = {
    {"IrrikOzor", "Irrik Ozor", "Tarvolim.IrrikOzor.MainApp", "backend_1", "irrikozor", "@"},
    {"WumbriHastel", "Wumbri Hastel", "Tarvolim.WumbriHastel.MainApp", "backend_7", "wumbri_hastel",
     R"({"status":true,"data":@})"},
    {"Keno", "Keno", "Tarvolim.Keno.MainApp", "keno", "keno", "@"},
};

struct BetListRow {
    const char* name;
    const char* list;
    bool taken = false;
};

const BetListRow LISTS[] = {
    {"Zero", "[0]"},
    {"Negative", "[-100,5]"},
    {"BeyondAnyStake", "[1000000000]"},
    {"AtTheBound", "[1,100000000]", true},
    {"OnePastTheBound", "[1,100000001]"},
    {"NumberAsText", R"(["5"])"},
    {"Null", "[null]"},
};

struct BetRow {
    BetGame game;
    BetListRow list;
};

void PrintTo(const BetRow& row, std::ostream* out) { *out << row.game.name << "/" << row.list.name; }

std::vector<BetRow> Rows()
{
    std::vector<BetRow> rows;
    for (const BetGame& game : GAMES) {
        for (const BetListRow& list : LISTS) rows.push_back({game, list});
    }
    return rows;
}

class BetRange : public SlotGameTest, public ::testing::WithParamInterface<BetRow> {
protected:
    // The game opened from its tile while its `requestType` is answered `answer` (the game's
    // envelope around it): the player is told the game could not start and nothing is charged;
    // or, when the answer is `taken`, the game opens.
    void OpenTheGameAnswering(const BetGame& game, const char* requestType, const std::string& answer,
                              bool taken = false)
    {
        ServeBundles(game.folder);
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA) + "wait 2\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();

        Standin::Fault fault;
        fault.kind = Standin::FaultKind::ReplaceAnswer;
        fault.method = "POST";
        fault.path = std::string("/krelvanti/backend/") + game.route + "/";
        fault.requestType = requestType;
        fault.body = game.answer;
        fault.body.replace(fault.body.find('@'), 1, answer);
        Faults().Add(fault);

        ASSERT_TRUE(TapTile(game.tile).Ok()) << TraceText();
        if (taken) {
            ASSERT_TRUE(FramesUntil([&] { return Faults().Pending() == 0; })) << TraceText();
            ran = Run("wait 3\nexpect-no-popup InfoPopup\n");
            EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
            EXPECT_NE(Game(game.mainApp), nullptr) << TraceText();
            return;
        }
        ran = Run("wait-popup InfoPopup within 30\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        auto text = session->GetEngine().Ui().ReadText(std::string(INFO) + "Text_Info");
        EXPECT_EQ(text ? text.Value() : text.ErrorMessage(), DISCONNECTED);
        EXPECT_TRUE(FramesUntil([&] { return Game(game.mainApp) == nullptr; })) << TraceText();
        EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
    }
};

TEST_P(BetRange, AListThatCannotBeStakedIsToldAsAGameThatCannotStart)
{
    OpenTheGameAnswering(GetParam().game, "getAvailableBets", GetParam().list.list, GetParam().list.taken);
}

// Keno's pay table, with a row of n pays for each n from 4 to 10 picks and every pay from 0, or
// the game cannot start.
class KenoPayTable : public BetRange {};

TEST_F(KenoPayTable, WithANegativePayIsToldAsAGameThatCannotStart)
{
    OpenTheGameAnswering(GAMES[2], "getPayoutTable",
                         "[[3],[1,9],[0,2,16],[0,1,5,50],[-7,-7,-7,-7,-80],[0,0,2,5,50,1000],[0,0,1,2,15,100,2000],"
                         "[0,0,0,2,10,50,500,5000],[0,0,0,1,5,25,200,2000,7500],[0,0,0,0,3,15,100,500,2500,10000]]");
}

TEST_F(KenoPayTable, WithoutARowForTenPicksIsToldAsAGameThatCannotStart)
{
    OpenTheGameAnswering(GAMES[2], "getPayoutTable", "[[3],[1,9],[0,2,16],[0,1,5,50]]");
}

std::string RowName(const ::testing::TestParamInfo<BetRow>& info)
{
    return std::string(info.param.game.name) + "_" + info.param.list.name;
}

INSTANTIATE_TEST_SUITE_P(Games, BetRange, ::testing::ValuesIn(Rows()), RowName);

} // namespace

namespace {

struct FeeGame {
    const char* listId;
    const char* folder;
    const char* mainApp;
};
void PrintTo(const FeeGame& game, std::ostream* out) { *out << game.folder; }

class JackpotFeeBet : public SlotGameTest, public testing::WithParamInterface<FeeGame> {};

const FeeGame FEE_GAMES[] = {
    {"1", "irrikozor", "Tarvolim.IrrikOzor.MainApp"},
    {"2", "drevix_paluvo", "Tarvolim.DrevixPaluvo.MainApp"},
};

} // namespace

// With the jackpot on and a fee of 0.5 (in the lobby's money, 50 entries) the bet shown is the
// bet level plus the fee, and a spin stakes exactly that.
TEST_P(JackpotFeeBet, TheBetShownWithTheFeeIsTheStake)
{
    const FeeGame& g = GetParam();
    standin.server->State().With([](Standin::StateData& d) { d.globalFee = 0.5; });
    Slots::GameController* game = EnterGame(g.folder, g.listId, g.mainApp);
    ASSERT_NE(game, nullptr);
    Slots::SlotsMachineController& machine = *game->GetSlotsMachineController();
    ASSERT_TRUE(FramesUntil([&] { return machine.TotalBet() == machine.bets.front() + 50; }, 600)) << TraceText();
    Engine::Transform* shown =
        FrontCanvasOf(*game)->GetTransform().Find("GameInterfacePage/" + machine.Def().hud.totalBetText);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetSceneObject().GetComponent<Engine::Text>()->text.str(),
              std::to_string(WholeEntries(machine.TotalBet())));
    const std::int64_t before = StoredBalances(ADA).first;
    std::vector<double> earned;
    machine.OnSpinDone.Add([&](double e) { earned.push_back(e); });
    auto ran = Run(std::string("tap ") + HUD + machine.Def().hud.startButton + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return !earned.empty(); })) << TraceText();
    // A win goes to the win balance: the balance falls by the stake alone.
    EXPECT_EQ(before - StoredBalances(ADA).first, WholeEntries(machine.TotalBet()));
}

INSTANTIATE_TEST_SUITE_P(Games, JackpotFeeBet, testing::ValuesIn(FEE_GAMES),
                         [](const testing::TestParamInfo<FeeGame>& game) { return std::string(game.param.folder); });
