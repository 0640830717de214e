/*
 * Drives a payline slot's API controller through start-up, bets, result delivery and disposal,
 * with a fake transport, machine and host around it. Nothing arrives by itself: the controller
 * posts, the transport keeps the request with its callbacks, and the test answers or fails it by
 * index, so the order of requests is part of what is checked. Fixture::Start plays the three
 * start-up requests, 0 to 2, which puts a test's next request at index 3. An accepted bet takes
 * effect in two steps: the bet outcome when the answer comes, the reel result after calls of
 * UpdateParses. The later part feeds a table of values at and past their limits to the readers and
 * checks the verdict of each row.
 */
#include "bridge/BodyCodec.h"
#include "bridge/testing/RequestBodies.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/Json.h"
#include "engine/json/JsonValue.h"
#include "games/slots/payline/TarvolimApiController.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Slots;
using namespace Tarvolim::Ondrith::Common;

namespace {

// The same value goes to the controller in Fixture and to DecryptRequestData in
// FakeTransport::Post. The two have to agree, or a posted body would not turn back into the JSON
// that the tests look into.
constexpr BodySwap SWAP{6, 3};

// Records every request and lets the test answer them in order.
class FakeTransport : public IBackendTransport {
public:
    // One posted request with both of its callbacks. They are kept here and not run in Post, so a
    // test can put other events, such as OnSpinAbandoned or a second Bet, between a request and
    // its answer.
    struct Sent {
        std::string url;
        Engine::JsonValue params;
        OnCompleteRequest complete;
        OnErrorRequest error;
        bool safeToRepeat = false;
    };
    // Undoes the encoding of the body: decrypts it with SWAP, decodes the Base64 text and parses
    // the JSON, which is what TypeOf and the checks on params read. The timeout is checked here,
    // so it is held to 30 for each request that any test causes. The headers are not looked at.
    void Post(const std::string& url, std::string body, const BackendHeaders&, float timeout,
              OnCompleteRequest onComplete, OnErrorRequest onError, bool safeToRepeat) override
    {
        EXPECT_FLOAT_EQ(timeout, 30.0f);
        const std::string original = DecryptRequestData(body, SWAP).Value();
        auto json = Engine::JsonValue::Parse(Engine::Crypto::ToString(Engine::Crypto::Base64Decode(original).Value()));
        sent.push_back({url, json.Value(), std::move(onComplete), std::move(onError), safeToRepeat});
    }
    // Neither the index nor the result of Find is checked, so i has to be a request already sent
    // and that request has to carry a requestType.
    std::string TypeOf(std::size_t i) const { return sent[i].params.Find("requestType")->AsString(); }
    // Runs the kept callback inside this call, so a request that the controller posts in response
    // is already in sent when Answer returns. The answered entry stays in the list, which keeps
    // the later indices stable.
    void Answer(std::size_t i, const std::string& text) { sent[i].complete(text, {}); }
    void Fail(std::size_t i, const std::string& error) { sent[i].error(error); }
    std::vector<Sent> sent;
};

// Hands the controller the state and total bet that a test sets, and notes what the controller
// calls on it. A spin's result ends either in results or in refused, so tests look at both to tell
// a delivered result from a refused one.
class FakeMachine : public ISlotMachineLink {
public:
    BetRequestState CurrentBetState() const override { return state; }
    double TotalBet() const override { return totalBet; }
    bool FreeSpin() const override { return state.freeSpin; }
    void SetSlotMachineMatrix(const std::vector<std::vector<int>>& s) override { strips = s; }
    void SetBets(const std::vector<int>& b) override { bets = b; }
    void HandleBetResponse(const SpinResultData& r) override { results.push_back(r); }
    void SpinResultRefused() override { ++refused; }
    void SetJackpotResultOpen() override { jackpotOpen = true; }
    void OnGameAction(EventType e) override { actions.push_back(e); }

    // Read back through CurrentBetState and FreeSpin, so a test that sets state.freeSpin after
    // Start decides how the next bet answer is booked.
    BetRequestState state;
    double totalBet = 20;
    std::vector<std::vector<int>> strips;
    std::vector<int> bets;
    std::vector<SpinResultData> results;
    int refused = 0;
    bool jackpotOpen = false;
    std::vector<EventType> actions;
};

PaylineDef TestDef()
{
    // Built on the family B defaults; a test about family A passes FamilyADefaults() to Fixture
    // instead.
    PaylineDef def = FamilyBDefaults();
    def.identity.gameName = "TestSlot";
    def.identity.gameUniqueCode = "test-slot";
    return def;
}

struct Fixture {
    // Members are initialised in the order they are declared below, whatever the order written
    // here. def comes before api there, so it is already filled when api is built from it.
    explicit Fixture(PaylineDef d = TestDef()) : def(std::move(d)), api{def, transport, SWAP, player, money}
    {
        // These answers have to be in place before Init runs: the URL of the first request begins
        // with the first value of ServerData.
        host.answers[DataType::AccountData] = Payload{"tok", "42", std::int32_t{96}, 10.0, 1.0};
        host.answers[DataType::ServerData] = Payload{"https://host:446", "ZORLITH_QUOLT"};
        api.SetMachine(&machine);
    }
    // Start-up through to the bet list.
    void Start()
    {
        // Each step sets off the next request: Init sends userInfo (0), its answer
        // getInitialMatrix (1), and the strips together with the bundle getAvailableBets (2).
        // Leaving out a step would shift the indices the tests rely on. Afterwards the balance is
        // 500, the total win is 2, and the next request is number 3.
        api.Init();
        transport.Answer(0, R"({"user":{"balance":500,"win_balance":2}})");
        // Five reels of six cells, so a stop index runs from 0 to 5. The symbols matter as much as
        // the count: the losing window expected after a refused result, 1,1,4,1,1, depends on
        // them.
        transport.Answer(1, "[[1,2,3,4,5,6],[4,5,6,7,8,1],[7,8,9,1,2,3],[1,2,3,4,5,6],[4,5,6,7,8,0]]");
        api.BundlesDataLoadedEventHandler();
        transport.Answer(2, "[10,20,50]");
        // Called by hand because FakeMachine::SetBets only stores the list and raises nothing.
        // This call is also what makes the first Bet after Start reset the jackpot panel.
        api.OnBetChangedEventHandler(20); // setting the bets raises OnBetChange
    }

    FakeGameHost host;
    FakeTransport transport;
    FakeMachine machine;
    PlayerController player;
    PlayerMoney money{player};
    PaylineDef def;
    // Declared last because its constructor is given members from above. Members are destroyed in
    // reverse order, so the controller also goes before the transport, player and money it was
    // built with.
    TarvolimApiController api;
};

// Builds JSON texts inside JSON strings, so the inner quotes are written with their backslash.
// matrix and jackpot have to come escaped in the same way, and a jackpot part has to start with
// its own comma. std::to_string writes six decimals, so a balance of 480 goes out as 480.000000.
std::string BetAnswer(bool status, double balance, const std::string& matrix, const std::string& jackpot = "")
{
    std::string bet =
        std::string(R"({\"status\":)") + (status ? "true" : "false") + R"(,\"balance\":)" + std::to_string(balance) +
        R"(,\"win_balance\":3,\"jackpot_activation_time\":1700000100,\"current_time\":1700000000)" + jackpot + "}";
    return R"({"matrixJson":")" + matrix + R"(","betJson":")" + bet + R"("})";
}

// Escaped already and spliced in as it stands. Passing it through Escaped would put a second
// backslash before each quote, and the quote would then end the JSON string early. The stops 1 to
// 5 fit the six-cell strips of Fixture::Start.
const char* RESULT =
    R"({\"status\":true,\"isBonusGame\":0,\"curBal\":480,\"curWinBal\":3,\"rew\":0,\"results\":\"1,2,3,4,5\",\"winLines\":\"\",\"shells\":\"\"})";

} // namespace

// Start-up goes on when both the strips and the bundle are there. The strips come first here, so
// the event count stays 0 until the bundle handler runs, and getAvailableBets is request 2 after
// that.
TEST(ApiController, StartUpRunsUserInfoStripsAndBetsOnceBothHalvesArrive)
{
    Fixture f;
    int shown = 0;
    f.api.OnGameDataLoadedEvent.Add([&] { ++shown; });
    f.api.Init();
    ASSERT_EQ(f.transport.sent.size(), 1u);
    EXPECT_EQ(f.transport.sent[0].url, "https://host:446/krelvanti/backend/backend_1/api-backend.php");
    EXPECT_EQ(f.transport.TypeOf(0), "userInfo");
    f.transport.Answer(0, R"({"user":{"balance":500,"win_balance":2}})");
    EXPECT_DOUBLE_EQ(f.player.LocalPlayer().balance, 500);
    EXPECT_EQ(f.transport.TypeOf(1), "getInitialMatrix");
    f.transport.Answer(1, "[[1,2,3],[3,4,5],[5,6,7],[7,8,9],[9,0,1]]");
    EXPECT_EQ(shown, 0); // the bundle has not arrived
    f.api.BundlesDataLoadedEventHandler();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(f.machine.strips.size(), 5u);
    EXPECT_EQ(f.transport.TypeOf(2), "getAvailableBets");
    f.transport.Answer(2, "[10,20,50]");
    EXPECT_EQ(f.machine.bets, (std::vector<int>{10, 20, 50}));
    // A second bundle notice after the game has been shown must not raise the event again.
    f.api.BundlesDataLoadedEventHandler();
    EXPECT_EQ(shown, 1);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(f.transport.sent[i].safeToRepeat) << "a read may go again";
}

TEST(ApiController, OnlyTheFirstBetAfterABetChangeResetsTheJackpotPanel)
{
    Fixture f;
    f.Start();
    // Start has reported a bet change, so the first Bet sends UpdateJackpot with false; the second
    // follows without a change and sends none. Neither bet is answered, so no jackpot times from
    // an answer can add to the count.
    f.api.Bet(20, {});
    f.api.Bet(20, {});
    EXPECT_EQ(f.host.RequestsOf(DataType::UpdateJackpot).size(), 1u);
    EXPECT_EQ(f.host.RequestsOf(DataType::UpdateJackpot)[0].payload, OptionalPayload(Payload{false}));
    EXPECT_EQ(f.transport.TypeOf(3), "bet");
    EXPECT_EQ(f.transport.sent[3].params.Find("bet")->AsInt64(), 0);
}

TEST(ApiController, BetAnswerAppliesBalanceOutsideFreeSpinsAndDeliversTheResultAfterItsParse)
{
    struct Case {
        const char* name;
        bool freeSpin;
        double expectBalance;
    };
    for (Case c : {Case{"paid spin", false, 480}, Case{"free spin", true, 500}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Start();
        f.machine.state.freeSpin = c.freeSpin;
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        EXPECT_FALSE(f.transport.sent[3].safeToRepeat) << "a bet is sent once";
        f.transport.Answer(3, BetAnswer(true, 480, RESULT));
        EXPECT_EQ(callbacks, std::vector<bool>{true});
        // In a paid spin the answer's balance replaces 500 with 480. In a free spin 500 stays,
        // although the callback reports true in both cases.
        EXPECT_DOUBLE_EQ(f.money.Money(), c.expectBalance);
        // The bet itself has already sent the [false] reset, so the times from the answer are the
        // last entry and not the first.
        auto jackpot = f.host.RequestsOf(DataType::UpdateJackpot);
        EXPECT_EQ(jackpot.back().payload,
                  OptionalPayload(Payload{std::int64_t{1700000100}, std::int64_t{1700000000}, std::int32_t{20}}));
        // The callback has already run, yet the result is not delivered while the answer is
        // handled; that takes calls of UpdateParses. Three are enough for the results used here.
        // Tests that expect no delivery make five or six calls, so that a late one would still be
        // seen.
        EXPECT_TRUE(f.machine.results.empty());
        for (int i = 0; i < 3; ++i) f.api.UpdateParses();
        ASSERT_EQ(f.machine.results.size(), 1u);
        EXPECT_EQ(f.machine.results[0].resultMatrix, (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

TEST(ApiController, ABetAnswerWithoutUsableBalancesKeepsTheLastKnownOnesAndAsksForThemAgain)
{
    // The bet record as it sits inside the answer, without the status and times.
    struct Case {
        const char* name;
        const char* balances;
    };
    const Case cases[] = {
        {"no balance", R"(\"win_balance\":3)"},
        {"no win balance", R"(\"balance\":480)"},
        {"null balance", R"(\"balance\":null,\"win_balance\":3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        Fixture f;
        f.Start();
        int changes = 0;
        // Added after Start, so the changes made by the start-up balances are not counted.
        f.money.OnMoneyOwnChanged.Add([&](double, double) { ++changes; });
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        // Put together by hand because BetAnswer writes both balances into its record, and these
        // rows need one of them absent or null.
        const std::string answer = std::string(R"({"matrixJson":")") + RESULT + R"(","betJson":"{\"status\":true,)" +
                                   c.balances +
                                   R"(,\"jackpot_activation_time\":1700000100,\"current_time\":1700000000}"})";
        f.transport.Answer(3, answer);
        EXPECT_EQ(callbacks, std::vector<bool>{true}); // the bet went through
        EXPECT_EQ(changes, 0);
        EXPECT_DOUBLE_EQ(f.money.Money(), 500);
        EXPECT_DOUBLE_EQ(f.money.TotalWinMoney(), 2);
        // Three start-up requests, the bet and one new userInfo make five.
        ASSERT_EQ(f.transport.sent.size(), 5u);
        EXPECT_EQ(f.transport.TypeOf(4), "userInfo");
        EXPECT_TRUE(LogContains(log, "no usable balances", Engine::LogLevel::Warning)) << LogText(log);
        f.transport.Answer(4, R"({"user":{"balance":480,"win_balance":3}})");
        EXPECT_DOUBLE_EQ(f.money.Money(), 480);
        EXPECT_DOUBLE_EQ(f.money.TotalWinMoney(), 3);
        // The spin itself goes on with its result.
        for (int i = 0; i < 3; ++i) f.api.UpdateParses();
        EXPECT_EQ(f.machine.results.size(), 1u);
    }
}

TEST(ApiController, AnAcceptedBetLeavingLessThanTheStakeIsASuccessInBothFamilies)
{
    // The answer's balance of 5 is what remains after the stake. Holding it against the stake of
    // 20 once more would make an accepted bet look like one that cannot be paid, so the status in
    // the answer has to decide.
    for (const PaylineDef& def : {TestDef(), FamilyADefaults()}) {
        SCOPED_TRACE(def.identity.backendRoute);
        Fixture f(def);
        f.Start();
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        // The server took the stake of 20 and 5 entries are left: the spin goes on.
        f.transport.Answer(3, BetAnswer(true, 5, RESULT));
        EXPECT_EQ(callbacks, std::vector<bool>{true});
        EXPECT_DOUBLE_EQ(f.money.Money(), 5);
    }
}

TEST(ApiController, RefusedAndUnreadableBetsCallBackFalseAndAskForTheBalancesOnce)
{
    Engine::LogCapture log;
    Fixture f;
    f.Start();
    // Taken before the first bet, so the one reset that this bet sends is added by hand. Any count
    // above that would mean that a refused or unreadable answer had handed on jackpot times.
    const std::size_t jackpotBefore = f.host.RequestsOf(DataType::UpdateJackpot).size() + 1; // the [false] reset
    std::vector<bool> callbacks;
    // The server may have booked each of them: the balances it holds are asked for after each.
    f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
    // The bets in this test are requests 3, 5 and 7, and the userInfo requests they lead to are 4,
    // 6 and 8. None of those is answered, which is why the balance is still 500 at the end.
    f.transport.Answer(3, BetAnswer(false, 0, RESULT));
    ASSERT_EQ(f.transport.sent.size(), 5u);
    EXPECT_EQ(f.transport.TypeOf(4), "userInfo");
    f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
    f.transport.Answer(5, R"({"matrixJson":"","betJson":"not json"})");
    ASSERT_EQ(f.transport.sent.size(), 7u);
    EXPECT_EQ(f.transport.TypeOf(6), "userInfo");
    f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
    // Text that is no JSON at all does not call back with the settings used here, so three bets
    // leave only two entries in callbacks. The spin stays open until OnSpinAbandoned. The balances
    // were already asked for when this answer came, so giving the spin up adds no request.
    f.transport.Answer(7, "<html>");
    ASSERT_EQ(f.transport.sent.size(), 9u);
    EXPECT_EQ(f.transport.TypeOf(8), "userInfo");
    // The watchdog ending the last spin asks for nothing more.
    f.api.OnSpinAbandoned();
    EXPECT_EQ(f.transport.sent.size(), 9u);
    EXPECT_EQ(callbacks, (std::vector<bool>{false, false}));
    EXPECT_EQ(f.host.RequestsOf(DataType::UpdateJackpot).size(), jackpotBefore);
    EXPECT_DOUBLE_EQ(f.money.Money(), 500);
    EXPECT_TRUE(LogContains(log, "OnBetSuccessfulResponce: Invalid json! "));
    for (int i = 0; i < 5; ++i) f.api.UpdateParses();
    EXPECT_TRUE(f.machine.results.empty());
}

TEST(ApiController, JackpotWinIsReportedAndARefusedResultBecomesTheEmptyOne)
{
    Fixture f;
    f.Start();
    int totalWinUpdates = 0;
    f.api.OnNeedTotalWinUpdate.Add([&] { ++totalWinUpdates; });
    // With status false the other members must not be used. Stop 9 lies past the six-cell strips,
    // and a curBal of 1 would show in the balance checked at the end.
    const std::string refused = R"({\"status\":false,\"results\":\"9,9,9,9,9\",\"curBal\":1})";
    f.api.Bet(20, {});
    // The jackpot part becomes a member of the bet outcome, not of the spin result, so the win is
    // reported as soon as the answer is handled and although the spin result itself is refused.
    f.transport.Answer(3, BetAnswer(true, 480, refused, R"(,\"jackpot_won_resp\":{\"level\":2,\"value\":150.5})"));
    auto jackpots = f.host.ReportsOf(EventType::Jackpot);
    ASSERT_EQ(jackpots.size(), 1u);
    EXPECT_EQ(jackpots[0].payload, OptionalPayload(Payload{std::int32_t{2}, 150.5}));
    EXPECT_TRUE(f.machine.jackpotOpen);
    EXPECT_EQ(totalWinUpdates, 1);
    EXPECT_EQ(f.transport.TypeOf(4), "userInfo"); // the refresh after a jackpot
    for (int i = 0; i < 3; ++i) f.api.UpdateParses();
    ASSERT_EQ(f.machine.results.size(), 1u);
    // Losing windows: reel 2 skips the wild 9 in view; reels 0 and 1 show three different symbols.
    EXPECT_EQ(f.machine.results[0].resultMatrix, (std::vector<int>{1, 1, 4, 1, 1}));
    // 480 is the balance of the bet outcome; the refused record's curBal of 1 has not replaced it.
    EXPECT_DOUBLE_EQ(f.machine.results[0].currentBalance, 480);
}

TEST(ApiController, AFailedFirstUserInfoMakesALocalPlayerThatSendsNothingMore)
{
    Fixture f;
    f.api.Init();
    f.transport.Fail(0, "Timeout was reached");
    EXPECT_TRUE(f.api.IsLocalPlayer());
    EXPECT_DOUBLE_EQ(f.player.LocalPlayer().balance, 0);
    // None of these calls may post for a local player, so the count stays at the one userInfo that
    // failed. The empty callbacks are allowed, as nothing is reported back in this test.
    f.api.Bet(20, {});
    f.api.UpdateUserInfo();
    f.api.GetAvailableBetMultipliers({}, {});
    EXPECT_EQ(f.transport.sent.size(), 1u);
}

TEST(ApiController, AStartUpRequestThatFailsOrCannotBeUsedTellsThatTheGameCannotStart)
{
    const char* USER = R"({"user":{"balance":500,"win_balance":2}})";
    const char* STRIPS = "[[1,2,3],[3,4,5],[5,6,7],[7,8,9],[9,0,1]]";
    struct Case {
        const char* name;
        // The answers to userInfo, getInitialMatrix and getAvailableBets; nullptr: the request
        // fails.
        const char* userInfo;
        const char* strips;
        const char* bets;
        bool fails;
    };
    // A row fills in answers up to the step that goes wrong. Its later entries are nullptr and
    // stand for requests that start-up is not expected to reach.
    const Case cases[] = {
        {"userInfo fails", nullptr, nullptr, nullptr, true},
        {"userInfo without a user", R"({"message":"no such user"})", nullptr, nullptr, true},
        {"userInfo that is no JSON", "<html>", nullptr, nullptr, true},
        {"getInitialMatrix fails", USER, nullptr, nullptr, true},
        {"getInitialMatrix that is no strip list", USER, R"({"status":false})", nullptr, true},
        // Without a bet list nothing can be staked.
        {"getAvailableBets fails", USER, STRIPS, nullptr, true},
        {"getAvailableBets that is no list", USER, STRIPS, R"({"status":false})", true},
        {"getAvailableBets with no bet", USER, STRIPS, "[]", true},
        {"all answered", USER, STRIPS, "[10,20,50]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        int failed = 0;
        f.api.OnGameDataLoadFailedEvent.Add([&] { ++failed; });
        f.api.Init();
        if (c.userInfo) {
            f.transport.Answer(0, c.userInfo);
        } else {
            f.transport.Fail(0, "The connection closed before any answer");
        }
        // Answers a request only if it was sent: after an unusable userInfo there is no request 1,
        // and indexing it would run past the end of the list. The same holds for request 2 below.
        if (f.transport.sent.size() > 1) {
            if (c.strips) {
                f.transport.Answer(1, c.strips);
            } else {
                f.transport.Fail(1, "HTTP 500");
            }
        }
        // Given in each row, also after a failure, so a row is never left waiting for the bundle.
        // A failure already told must not be told a second time because of it, hence the exact
        // count of 1 below.
        f.api.BundlesDataLoadedEventHandler();
        if (f.transport.sent.size() > 2) {
            ASSERT_EQ(f.transport.TypeOf(2), "getAvailableBets");
            if (c.bets) {
                f.transport.Answer(2, c.bets);
            } else {
                f.transport.Fail(2, "HTTP 500");
            }
        }
        EXPECT_EQ(failed, c.fails ? 1 : 0);
        // Once the game has started, a later request that fails is none of the start-up's.
        if (!c.fails) {
            f.api.GetAvailableBetMultipliers({}, {});
            ASSERT_EQ(f.transport.sent.size(), 4u);
            f.transport.Fail(3, "HTTP 500");
            EXPECT_EQ(failed, 0);
        }
    }
}

TEST(ApiController, LobbyNoticesReachTheMachineAndDisposedAnswersAreDropped)
{
    Fixture f;
    f.Start();
    // Between them the two notices lead to a userInfo request, number 3, but only Reconnected is
    // handed to the machine. If the controller passed both on, actions would hold two entries.
    GameHolderTool::SetGameAction(EventType::Reconnected);
    GameHolderTool::SetGameAction(EventType::PurchaseSuccess);
    EXPECT_EQ(f.machine.actions, std::vector<EventType>{EventType::Reconnected});
    ASSERT_EQ(f.transport.TypeOf(3), "userInfo");
    // Disposal falls between the request and its answer. The transport still runs the kept
    // callback, so the controller itself has to drop the answer; otherwise the balance would go
    // from 500 to 1.
    f.api.Dispose();
    f.transport.Answer(3, R"({"user":{"balance":1,"win_balance":1}})");
    EXPECT_DOUBLE_EQ(f.money.Money(), 500);
    // The event is reached through GameHolderTool and not through the fixture, so a handler left
    // on it could still be called after the controller is gone. Dispose has to take it off.
    EXPECT_TRUE(GameHolderTool::GameActionEvent().Empty());
}

namespace {

// The compact result text as it sits inside betJson's sibling matrixJson.
std::string Escaped(const std::string& json)
{
    std::string out;
    // Only quotes get a backslash, so {"a":1} becomes {\"a\":1}. A backslash already in the input
    // is copied unchanged, so the input has to be plain JSON text that holds none.
    for (char c : json) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out;
}

// Gives plain JSON; callers pass it through Escaped before BetAnswer. status is text and goes in
// without quotes, so it has to be a JSON word such as true. The balances and the reward are fixed
// and within range, which leaves the stops, lines, shells or status as the reason for a verdict.
std::string Result(const std::string& results, const std::string& winLines = "", const std::string& shells = "",
                   const char* status = "true")
{
    return std::string(R"({"status":)") + status +
           R"(,"isBonusGame":0,"curBal":480,"curWinBal":3,"rew":5,"results":")" + results + R"(","winLines":")" +
           winLines + R"(","shells":")" + shells + R"("})";
}

} // namespace

TEST(ApiController, InvalidOrUnreadableResultsEndTheSpinAsAFailedBetAndAskForTheBalances)
{
    // Strips of six cells per reel (Fixture::Start); the game has 20 lines and symbols 0 to 10.
    struct Case {
        const char* name;
        std::string text;
    };
    // A win line such as 0;5;1,0,1_2,1,1_3,2,1 holds the line index, the win and the icons, parted
    // by underscores; an icon is symbol id, reel and cell. So 1,0,6 means cell 6 on reel 0, one
    // past the last cell, 5. A shell is the same triple: 10,3,8 is cell 8 on reel 3. In the row
    // with six icons each number is in range, and the count is what exceeds the five reels.
    const Case cases[] = {
        {"stop index past its strip", Result("1,2,6,4,5")},
        {"negative stop index", Result("1,2,-1,4,5")},
        {"four stop indices", Result("1,2,3,4")},
        {"six stop indices", Result("1,2,3,4,5,0")},
        {"line index 20", Result("1,2,3,4,5", "20;5;1,0,1_2,1,1_3,2,1")},
        {"icon past its strip", Result("1,2,3,4,5", "0;5;1,0,6_2,1,1_3,2,1")},
        {"icon on reel 5", Result("1,2,3,4,5", "0;5;1,5,1_2,1,1_3,2,1")},
        {"symbol id 11", Result("1,2,3,4,5", "0;5;11,0,1_2,1,1_3,2,1")},
        {"six icons on a line", Result("1,2,3,4,5", "0;5;1,0,1_1,1,1_1,2,1_1,3,1_1,4,1_1,0,2")},
        {"negative line win", Result("1,2,3,4,5", "0;-5;1,0,1_2,1,1_3,2,1")},
        {"shell past its strip", Result("1,2,3,4,5", "", "10,3,8")},
        {"not JSON", "{\"status\":tr"},
        {"stop index not a number", Result("1,x,3,4,5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        Fixture f;
        f.Start();
        f.api.Bet(20, {});
        f.transport.Answer(3, BetAnswer(true, 480, Escaped(c.text)));
        for (int i = 0; i < 6; ++i) f.api.UpdateParses();
        // The bet outcome in these answers is good; it is the result text that fails. The machine
        // therefore has to be told once through SpinResultRefused, and no result may reach it, not
        // even one cut to fit.
        EXPECT_TRUE(f.machine.results.empty());
        EXPECT_EQ(f.machine.refused, 1);
        // The log holds the result text after the outer JSON has been read, so it is compared with
        // c.text and not with its escaped form.
        EXPECT_TRUE(LogContains(log, "Failed to receive data! \n" + c.text)) << LogText(log);
        // The booked balances are asked for once; their answer is what the player sees.
        ASSERT_EQ(f.transport.sent.size(), 5u);
        EXPECT_EQ(f.transport.TypeOf(4), "userInfo");
        // 470 and 4 differ from the 480 and 3 in the bet answer, so the checks show that the
        // refresh has replaced what the bet outcome had set.
        f.transport.Answer(4, R"({"user":{"balance":470,"win_balance":4}})");
        EXPECT_DOUBLE_EQ(f.money.Money(), 470);
        EXPECT_DOUBLE_EQ(f.money.TotalWinMoney(), 4);
    }
    {
        // A result whose status is false is the empty one: the reels stop on a losing window.
        SCOPED_TRACE("status false");
        Fixture f;
        f.Start();
        f.api.Bet(20, {});
        f.transport.Answer(3, BetAnswer(true, 480, Escaped(Result("1,2,3,4,5", "", "", "false"))));
        for (int i = 0; i < 6; ++i) f.api.UpdateParses();
        ASSERT_EQ(f.machine.results.size(), 1u);
        // Reel 2 holds 7,8,9,1,2,3. Stops 1, 2 and 3 have the 9 on the stop or right beside it, so
        // counting up from 1, stop 4 with 1,2,3 around it is the first without. The other reels
        // can stay at 1. Changing the strips in Fixture::Start changes these numbers.
        EXPECT_EQ(f.machine.results[0].resultMatrix, (std::vector<int>{1, 1, 4, 1, 1}));
        // The record carries a reward of 5, so 0 shows that nothing of it was taken over.
        EXPECT_DOUBLE_EQ(f.machine.results[0].totalReward, 0);
        EXPECT_EQ(f.machine.refused, 0);
    }
    // A result that fits is delivered as it stands.
    Fixture f;
    f.Start();
    f.api.Bet(20, {});
    f.transport.Answer(3, BetAnswer(true, 480, Escaped(Result("0,5,3,4,5", "19;5;1,0,0_5,1,1_8,2,1", "10,4,5"))));
    for (int i = 0; i < 6; ++i) f.api.UpdateParses();
    ASSERT_EQ(f.machine.results.size(), 1u);
    EXPECT_EQ(f.machine.results[0].resultMatrix, (std::vector<int>{0, 5, 3, 4, 5}));
    EXPECT_EQ(f.machine.results[0].winLines.size(), 1u);
}

TEST(ApiController, AnAnswerAfterItsSpinWasGivenUpIsDroppedAndTheBalancesAreAskedFor)
{
    struct Case {
        const char* name;
        int abandonAt;
    };
    // 0: given up before the answer; 1: given up while its result was being read;
    // 2: a newer bet went out before the older answer came.
    for (Case c : {Case{"before the answer", 0}, Case{"during the parse", 1}, Case{"after a newer bet", 2}}) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Start();
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        if (c.abandonAt == 0) f.api.OnSpinAbandoned();
        // The newer bet is request 4, while the answer below still goes to request 3. Neither
        // callback may run: the older spin has been replaced, and the newer one has no answer yet.
        if (c.abandonAt == 2) f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        // Counted after the bets, so their reset is already included and only jackpot times taken
        // from the dropped answer could raise the number.
        const std::size_t jackpotBefore = f.host.RequestsOf(DataType::UpdateJackpot).size();
        f.transport.Answer(3, BetAnswer(true, 480, RESULT));
        // The answer has been accepted and the callback has said true, but UpdateParses has not
        // run yet. Giving the spin up now has to discard a result that is still waiting to be
        // read.
        if (c.abandonAt == 1) {
            EXPECT_EQ(callbacks, std::vector<bool>{true});
            f.api.OnSpinAbandoned();
        } else {
            EXPECT_TRUE(callbacks.empty());
            EXPECT_DOUBLE_EQ(f.money.Money(), 500);
            EXPECT_EQ(f.host.RequestsOf(DataType::UpdateJackpot).size(), jackpotBefore);
            EXPECT_EQ(f.transport.TypeOf(f.transport.sent.size() - 1), "userInfo");
        }
        for (int i = 0; i < 5; ++i) f.api.UpdateParses();
        EXPECT_TRUE(f.machine.results.empty());
        // The next spin gets its own answer.
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        // The number of requests so far depends on the case, so no fixed index would do. Bet has
        // just posted, which makes its request the last one.
        f.transport.Answer(f.transport.sent.size() - 1, BetAnswer(true, 470, RESULT));
        for (int i = 0; i < 5; ++i) f.api.UpdateParses();
        ASSERT_EQ(f.machine.results.size(), 1u);
        EXPECT_EQ(callbacks.back(), true);
    }
}

TEST(ApiController, ForceDisposeGoesToTheGameNotTheMachine)
{
    Fixture f;
    f.Start();
    int disposals = 0;
    f.api.OnForceDisposeEvent.Add([&] { ++disposals; });
    // Unlike Reconnected, this notice is not forwarded to the machine; the controller raises its
    // own OnForceDisposeEvent for whoever listens there.
    GameHolderTool::SetGameAction(EventType::ForceDispose);
    EXPECT_EQ(disposals, 1);
    EXPECT_TRUE(f.machine.actions.empty());
}

TEST(ApiController, ABetAnswerWithoutAnOutcomeIsDroppedOrRefusedAsTheGameSays)
{
    struct Case {
        const char* name;
        BetAnswerGaps gaps;
        std::string answer;
        // What the bet's callback is expected to receive. An empty list means that it is not
        // called at all and the spin is left for the watchdog to end; a single false means that
        // the bet is refused at once.
        std::vector<bool> callbacks;
    };
    const std::string empty = R"({"matrixJson":"","betJson":""})";
    const std::string null = R"({"matrixJson":"","betJson":"null"})";
    // The flags act separately. A null outcome is refused with the second flag alone and waits
    // once the third is set too, while a missing betJson is refused even with the first three set.
    // notJsonRefused also covers the empty answer, because that is no JSON either.
    const Case cases[] = {
        {"an empty answer waits for the watchdog", {}, "", {}},
        {"an empty answer is refused", {true, false, false}, "", {false}},
        {"the JSON null is refused", {}, "null", {false}},
        {"an empty outcome is refused", {}, empty, {false}},
        {"an empty outcome waits", {false, true, false}, empty, {}},
        {"a null outcome is refused", {false, true, false}, null, {false}},
        {"a null outcome waits", {false, true, true}, null, {}},
        {"a missing outcome is always refused", {true, true, true}, R"({"matrixJson":""})", {false}},
        {"an answer that is not JSON waits", {true, true, true}, "<html>", {}},
        {"an answer that is not JSON is refused", {.notJsonRefused = true}, "<html>", {false}},
        {"so is an empty answer", {.notJsonRefused = true}, "", {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaylineDef def = FamilyADefaults();
        // Replaces the whole set of flags, so no row depends on what family A sets by default.
        def.betAnswerGaps = c.gaps;
        Fixture f(def);
        f.Start();
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        f.transport.Answer(3, c.answer);
        EXPECT_EQ(callbacks, c.callbacks);
        // None of these answers carries a balance, so 500 has to stay whether the bet is refused
        // or left waiting.
        EXPECT_DOUBLE_EQ(f.money.Money(), 500);
    }
}

TEST(ApiController, TheBetsMultiplierLineIsWrittenWhereTheGameSays)
{
    struct Case {
        BetLogLine line;
        bool written;
    };
    for (const Case c : {Case{BetLogLine::None, false}, Case{BetLogLine::BeforeJackpotReset, true},
                         Case{BetLogLine::AfterJackpotReset, true}}) {
        SCOPED_TRACE(static_cast<int>(c.line));
        // Made anew for each row, so a line logged in one row cannot count for the next. It stands
        // before the fixture so that start-up is captured as well.
        Engine::LogCapture log;
        PaylineDef def = FamilyADefaults();
        def.betLogLine = c.line;
        Fixture f(def);
        f.Start();
        f.api.Bet(20, [](bool) {});
        EXPECT_EQ(LogContains(log, "Bet: multiplier = 1"), c.written);
    }
}

TEST(ApiController, EveryBetAnswerIsLoggedOnceBeforeItIsReadWhereTheGameSays)
{
    const std::string answer = BetAnswer(true, 480, RESULT);
    for (const bool logs : {false, true}) {
        SCOPED_TRACE(logs);
        Engine::LogCapture log;
        PaylineDef def = FamilyADefaults();
        def.logBetAnswers = logs;
        Fixture f(def);
        f.Start();
        f.api.Bet(20, [](bool) {});
        f.transport.Answer(3, answer);
        EXPECT_EQ(LogContains(log, answer), logs);
        const std::string text = LogText(log);
        const auto at = text.find(answer);
        // With logging on, the text must be found once and not again from at + 1. With logging
        // off, find gives npos, the right side is not evaluated, and the false result equals logs.
        EXPECT_EQ(at != std::string::npos && text.find(answer, at + 1) == std::string::npos, logs) << "once";
    }
}

namespace {

// Where a value of a payline backend is read, and what becomes of a row's answer there.
enum class Reader {
    SpinResult, // the compact result (matrixJson) of an accepted bet
    BetOutcome, // the bet outcome (betJson)
    UserInfo,   // a balance refresh
    StartUp,    // the bet list at start-up
    Strips,     // the reel strips at start-up
    PayTable,   // getAvailableBetMultipliers, as the info popup's reader checks it
};

enum class Verdict {
    Taken,   // used as it stands
    Kept,    // the last good value stays and the balances are asked for again
    Refused, // refused as the reader's owner refuses an unreadable answer
};

// One value, the reader it is given to and the verdict expected. What answer has to look like
// depends on the reader, so a row cannot be moved to another reader by changing the enum alone.
struct ValueRow {
    const char* name;
    Reader reader;
    // The answer: for SpinResult and BetOutcome the members spliced into the record, for the
    // others the whole answer.
    std::string answer;
    Verdict verdict;
    // The balance shown after a bet outcome that is taken.
    double shown = 0.0;
};

// GoogleTest finds this function through the namespace of ValueRow and prints the row's name
// instead of the bytes of the object, so it has to stay in the same namespace as the type.
void PrintTo(const ValueRow& row, std::ostream* out) { *out << row.name; }

// A compact result on the fixture's strips whose members after the stop indices are `members`.
std::string ResultWith(const std::string& members, const std::string& stops = "1,2,3,4,5")
{
    // members follows the shells member directly, so it has to begin with a comma. The quotes are
    // plain here; the SpinResult branch escapes the finished record once.
    return R"({"status":true,"isBonusGame":0,"results":")" + stops + R"(","winLines":"","shells":"")" + members + "}";
}
constexpr const char* MONEY = R"(,"curBal":480,"curWinBal":3,"rew":0)";

// Most limits are tried from both sides. For the most a player can hold, 1e13 is taken, while
// 10000000000000.01 is refused: doubles near 1e13 lie about 0.002 apart, so the extra 0.01 is not
// lost in rounding. What a bad value leads to depends on its reader: a null balance is Kept in a
// bet outcome but Refused in a refresh, and a negative balance is Taken while a negative reward is
// Refused.
const ValueRow PAYLINE_ROWS[] = {
    // The compact result's money: curBal and curWinBal balances (below 0 taken, shown as 0), rew
    // a money amount from 0; none past the most a player could hold.
    {"curBal 0", Reader::SpinResult, ResultWith(R"(,"curBal":0,"curWinBal":3,"rew":0)"), Verdict::Taken},
    {"curBal -5", Reader::SpinResult, ResultWith(R"(,"curBal":-5,"curWinBal":3,"rew":0)"), Verdict::Taken},
    {"curBal past the most held", Reader::SpinResult,
     ResultWith(R"(,"curBal":10000000000000.01,"curWinBal":3,"rew":0)"), Verdict::Refused},
    {"curBal 1e300", Reader::SpinResult, ResultWith(R"(,"curBal":1e300,"curWinBal":3,"rew":0)"), Verdict::Refused},
    {"curBal as text", Reader::SpinResult, ResultWith(R"(,"curBal":"480","curWinBal":3,"rew":0)"), Verdict::Refused},
    {"curBal null", Reader::SpinResult, ResultWith(R"(,"curBal":null,"curWinBal":3,"rew":0)"), Verdict::Refused},
    {"curBal missing", Reader::SpinResult, ResultWith(R"(,"curWinBal":3,"rew":0)"), Verdict::Refused},
    {"curWinBal -0.01", Reader::SpinResult, ResultWith(R"(,"curBal":480,"curWinBal":-0.01,"rew":0)"), Verdict::Taken},
    {"curWinBal 2^63", Reader::SpinResult, ResultWith(R"(,"curBal":480,"curWinBal":9223372036854775808,"rew":0)"),
     Verdict::Refused},
    {"rew 0", Reader::SpinResult, ResultWith(MONEY), Verdict::Taken},
    {"rew -500", Reader::SpinResult, ResultWith(R"(,"curBal":480,"curWinBal":3,"rew":-500)"), Verdict::Refused},
    {"rew at the most held", Reader::SpinResult, ResultWith(R"(,"curBal":480,"curWinBal":3,"rew":1e13)"),
     Verdict::Taken},
    {"rew past the most held", Reader::SpinResult,
     ResultWith(R"(,"curBal":480,"curWinBal":3,"rew":1.0000000000001e13)"), Verdict::Refused},
    {"rew 1e300", Reader::SpinResult, ResultWith(R"(,"curBal":480,"curWinBal":3,"rew":1e300)"), Verdict::Refused},
    {"rew as text", Reader::SpinResult, ResultWith(R"(,"curBal":480,"curWinBal":3,"rew":"5")"), Verdict::Refused},
    // A result whose status is false needs no money: it stands for the empty result.
    {"status false without money", Reader::SpinResult, R"({"status":false,"results":"9,9,9,9,9"})", Verdict::Taken},
    // Stop indices: 0 to the strip's length - 1 (six cells), one per reel.
    {"stop 0 and 5", Reader::SpinResult, ResultWith(MONEY, "0,5,0,5,0"), Verdict::Taken},
    {"stop -1", Reader::SpinResult, ResultWith(MONEY, "0,-1,0,5,0"), Verdict::Refused},
    {"stop past its strip", Reader::SpinResult, ResultWith(MONEY, "0,6,0,5,0"), Verdict::Refused},
    {"stop 1e300", Reader::SpinResult, ResultWith(MONEY, "0,1e300,0,5,0"), Verdict::Refused},
    // Win lines: a line index 0 to 19, a win from 0, cells on the reels and the strips.
    {"line 19 winning 0", Reader::SpinResult,
     R"({"status":true,"isBonusGame":0,"results":"1,2,3,4,5","winLines":"19;0;1,0,1_2,1,1","shells":"")" +
         std::string(MONEY) + "}",
     Verdict::Taken},
    {"line -1", Reader::SpinResult,
     R"({"status":true,"isBonusGame":0,"results":"1,2,3,4,5","winLines":"-1;5;1,0,1","shells":"")" +
         std::string(MONEY) + "}",
     Verdict::Refused},
    {"line win 1e300", Reader::SpinResult,
     R"({"status":true,"isBonusGame":0,"results":"1,2,3,4,5","winLines":"0;1e300;1,0,1","shells":"")" +
         std::string(MONEY) + "}",
     Verdict::Refused},
    {"shell symbol 11", Reader::SpinResult,
     R"({"status":true,"isBonusGame":0,"results":"1,2,3,4,5","winLines":"","shells":"11,0,1")" + std::string(MONEY) +
         "}",
     Verdict::Refused},
    // The bet outcome's balances: money amounts, below 0 taken and shown as 0; absent or null,
    // the last known stay.
    {"outcome balance 0", Reader::BetOutcome, R"("balance":0,"win_balance":0)", Verdict::Taken, 0.0},
    {"outcome balance -20", Reader::BetOutcome, R"("balance":-20,"win_balance":3)", Verdict::Taken, 0.0},
    {"outcome win balance -0.5", Reader::BetOutcome, R"("balance":480,"win_balance":-0.5)", Verdict::Taken, 480.0},
    {"outcome balance past the most held", Reader::BetOutcome, R"("balance":1e14,"win_balance":3)", Verdict::Refused},
    {"outcome balance null", Reader::BetOutcome, R"("balance":null,"win_balance":3)", Verdict::Kept},
    {"outcome balance 1e300", Reader::BetOutcome, R"("balance":1e300,"win_balance":3)", Verdict::Refused},
    {"outcome balance as text", Reader::BetOutcome, R"("balance":"480","win_balance":3)", Verdict::Refused},
    {"outcome win balance as text", Reader::BetOutcome, R"("balance":480,"win_balance":"3")", Verdict::Refused},
    // A jackpot win: money from 0 (0 is no jackpot won).
    {"jackpot 0", Reader::BetOutcome, R"("balance":480,"win_balance":3,"jackpot_won_resp":{"level":1,"value":0})",
     Verdict::Taken, 480.0},
    {"jackpot -1", Reader::BetOutcome, R"("balance":480,"win_balance":3,"jackpot_won_resp":{"level":1,"value":-1})",
     Verdict::Refused},
    {"jackpot 1e300", Reader::BetOutcome,
     R"("balance":480,"win_balance":3,"jackpot_won_resp":{"level":1,"value":1e300})", Verdict::Refused},
    {"jackpot level 4", Reader::BetOutcome,
     R"("balance":480,"win_balance":3,"jackpot_won_resp":{"level":4,"value":10})", Verdict::Taken, 480.0},
    {"jackpot level 5", Reader::BetOutcome,
     R"("balance":480,"win_balance":3,"jackpot_won_resp":{"level":5,"value":10})", Verdict::Refused},
    {"jackpot level 0", Reader::BetOutcome,
     R"("balance":480,"win_balance":3,"jackpot_won_resp":{"level":0,"value":10})", Verdict::Refused},
    // The strips: five, each of 3 to 10000 cells of symbol ids 0 to 10.
    {"strips of 3 cells, ids 0 and 10", Reader::Strips, "[[0,1,10],[0,1,10],[0,1,10],[0,1,10],[0,1,10]]",
     Verdict::Taken},
    {"four strips", Reader::Strips, "[[0,1,10],[0,1,10],[0,1,10],[0,1,10]]", Verdict::Refused},
    {"a strip of 2 cells", Reader::Strips, "[[0,1],[0,1,10],[0,1,10],[0,1,10],[0,1,10]]", Verdict::Refused},
    {"symbol id 11", Reader::Strips, "[[0,1,11],[0,1,10],[0,1,10],[0,1,10],[0,1,10]]", Verdict::Refused},
    {"symbol id -1", Reader::Strips, "[[0,1,-1],[0,1,10],[0,1,10],[0,1,10],[0,1,10]]", Verdict::Refused},
    {"symbol id as text", Reader::Strips, R"([[0,1,"2"],[0,1,10],[0,1,10],[0,1,10],[0,1,10]])", Verdict::Refused},
    // A refresh's balances: money amounts as JSON numbers; below 0 taken and shown as 0.
    {"refresh 0", Reader::UserInfo, R"({"user":{"balance":0,"win_balance":0}})", Verdict::Taken},
    {"refresh -50", Reader::UserInfo, R"({"user":{"balance":-50,"win_balance":0}})", Verdict::Taken},
    {"refresh win balance -1", Reader::UserInfo, R"({"user":{"balance":0,"win_balance":-1}})", Verdict::Taken},
    {"refresh null", Reader::UserInfo, R"({"user":{"balance":null,"win_balance":0}})", Verdict::Refused},
    {"refresh as text", Reader::UserInfo, R"({"user":{"balance":"abc","win_balance":0}})", Verdict::Refused},
    {"refresh number as text", Reader::UserInfo, R"({"user":{"balance":"50","win_balance":0}})", Verdict::Refused},
    {"refresh 1e300", Reader::UserInfo, R"({"user":{"balance":1e300,"win_balance":0}})", Verdict::Refused},
    // The bet list: JSON numbers, each a stake of 1 to 100000000 entries.
    {"bets 1 and 100000000", Reader::StartUp, "[1,100000000]", Verdict::Taken},
    {"bets 100000001", Reader::StartUp, "[100000001]", Verdict::Refused},
    {"bets 0", Reader::StartUp, "[0]", Verdict::Refused},
    {"bets -5", Reader::StartUp, "[-5]", Verdict::Refused},
    {"bets as text", Reader::StartUp, R"(["5"])", Verdict::Refused},
    {"bets null", Reader::StartUp, "[null]", Verdict::Refused},
    {"bets 1e300", Reader::StartUp, "[1e300]", Verdict::Refused},
    // The pay table: multipliers above 0 to 10000, symbol counts 0 to 5, pays from 0.
    {"pays 0 at multiplier 0.5", Reader::PayTable,
     R"({"itemsRewards":[{"id":1,"rewards":[{"count":5,"money":0}]}],"multipliers":[0.5,10000]})", Verdict::Taken},
    {"pay -7", Reader::PayTable, R"({"itemsRewards":[{"id":1,"rewards":[{"count":3,"money":-7}]}],"multipliers":[1]})",
     Verdict::Refused},
    {"pay count 6", Reader::PayTable,
     R"({"itemsRewards":[{"id":1,"rewards":[{"count":6,"money":7}]}],"multipliers":[1]})", Verdict::Refused},
    {"pay multiplier 0", Reader::PayTable, R"({"itemsRewards":[],"multipliers":[0]})", Verdict::Refused},
    {"pay multiplier -1", Reader::PayTable, R"({"itemsRewards":[],"multipliers":[-1]})", Verdict::Refused},
    {"pay multiplier 1e300", Reader::PayTable, R"({"itemsRewards":[],"multipliers":[1e300]})", Verdict::Refused},
};

class PaylineValues : public ::testing::TestWithParam<ValueRow> {};

// Each row gets its own Fixture, and the branch for its reader brings the controller just as far
// as the request under test, then answers it with the row's text. The Strips and StartUp branches
// play start-up by hand, because Start would answer those requests with good data.
TEST_P(PaylineValues, AreTakenInTheirRangeAndRefusedAsTheirReaderRefusesBadDataPastIt)
{
    const ValueRow& row = GetParam();
    Engine::LogCapture log;
    Fixture f;
    switch (row.reader) {
    case Reader::Strips: {
        int failed = 0;
        f.api.OnGameDataLoadFailedEvent.Add([&] { ++failed; });
        f.api.Init();
        f.transport.Answer(0, R"({"user":{"balance":500,"win_balance":2}})");
        f.transport.Answer(1, row.answer);
        f.api.BundlesDataLoadedEventHandler();
        EXPECT_EQ(failed, row.verdict == Verdict::Taken ? 0 : 1);
        // Strips that are refused must not reach the machine either; one bad cell is enough to
        // hold back all five reels.
        EXPECT_EQ(f.machine.strips.empty(), row.verdict != Verdict::Taken);
        return;
    }
    case Reader::StartUp: {
        int failed = 0;
        f.api.OnGameDataLoadFailedEvent.Add([&] { ++failed; });
        f.api.Init();
        f.transport.Answer(0, R"({"user":{"balance":500,"win_balance":2}})");
        f.transport.Answer(1, "[[1,2,3,4,5,6],[4,5,6,7,8,1],[7,8,9,1,2,3],[1,2,3,4,5,6],[4,5,6,7,8,0]]");
        f.api.BundlesDataLoadedEventHandler();
        f.transport.Answer(2, row.answer);
        // A list that cannot be staked is told as a game that cannot start.
        EXPECT_EQ(failed, row.verdict == Verdict::Taken ? 0 : 1);
        EXPECT_EQ(f.machine.bets.empty(), row.verdict != Verdict::Taken);
        return;
    }
    case Reader::UserInfo: {
        f.Start();
        f.api.UpdateUserInfo();
        f.transport.Answer(3, row.answer);
        if (row.verdict == Verdict::Taken) {
            // The Taken rows for this reader all hold a balance of 0 or below, which is shown as
            // 0. A new Taken row with a positive balance would need an expected value of its own
            // here.
            EXPECT_DOUBLE_EQ(f.money.Money(), 0);
        } else {
            // The balances shown stay, the answer is logged.
            EXPECT_DOUBLE_EQ(f.money.Money(), 500);
            EXPECT_DOUBLE_EQ(f.money.TotalWinMoney(), 2);
            EXPECT_TRUE(LogContains(log, "userInfo answer unreadable", Engine::LogLevel::Error)) << LogText(log);
        }
        return;
    }
    case Reader::PayTable: {
        // No controller is involved: the text is read into the model and then checked. A row for
        // this reader has to be readable as GameInfoStatsModel even when its verdict is Refused,
        // since it is the range check that has to turn it down.
        auto table = Engine::Json::Read<GameInfoStatsModel>(row.answer);
        ASSERT_TRUE(table) << table.ErrorMessage();
        EXPECT_EQ(CheckPayTable(table.Value(), 5).Ok(), row.verdict == Verdict::Taken)
            << (CheckPayTable(table.Value(), 5) ? "" : CheckPayTable(table.Value(), 5).ErrorMessage());
        return;
    }
    case Reader::BetOutcome: {
        f.Start();
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        // The record is written with plain quotes and escaped once as a whole, while RESULT next
        // to it is escaped already and goes in unchanged.
        std::string outcome = R"({"status":true,)" + row.answer + "}";
        f.transport.Answer(3, R"({"matrixJson":")" + std::string(RESULT) + R"(","betJson":")" + Escaped(outcome) +
                                  R"("})");
        if (row.verdict == Verdict::Refused) {
            // A failed bet: the machine ends the spin, the balances are asked for.
            EXPECT_EQ(callbacks, std::vector<bool>{false});
            EXPECT_DOUBLE_EQ(f.money.Money(), 500);
            EXPECT_EQ(f.transport.TypeOf(f.transport.sent.size() - 1), "userInfo");
        } else {
            EXPECT_EQ(callbacks, std::vector<bool>{true});
            // A Kept row still calls back true, because the bet went through; only the balance
            // shown stays at its last known 500.
            EXPECT_DOUBLE_EQ(f.money.Money(), row.verdict == Verdict::Taken ? row.shown : 500);
        }
        return;
    }
    case Reader::SpinResult: {
        f.Start();
        std::vector<bool> callbacks;
        f.api.Bet(20, [&](bool ok) { callbacks.push_back(ok); });
        f.transport.Answer(3, BetAnswer(true, 480, Escaped(row.answer)));
        // True even for a row that will be refused: the bet outcome is accepted first, and the bad
        // value is met only when the result is read.
        EXPECT_EQ(callbacks, std::vector<bool>{true});
        for (int i = 0; i < 6; ++i) f.api.UpdateParses();
        if (row.verdict == Verdict::Taken) {
            EXPECT_EQ(f.machine.results.size(), 1u);
            EXPECT_EQ(f.machine.refused, 0);
            EXPECT_EQ(f.transport.sent.size(), 4u) << "nothing more is asked";
        } else {
            // Told as a failed bet, the balances the server booked asked for.
            EXPECT_TRUE(f.machine.results.empty());
            EXPECT_EQ(f.machine.refused, 1);
            EXPECT_TRUE(LogContains(log, "spin result", Engine::LogLevel::Error)) << LogText(log);
            ASSERT_EQ(f.transport.sent.size(), 5u);
            EXPECT_EQ(f.transport.TypeOf(4), "userInfo");
            // The outcome was booked before the result was read, so the refusal does not bring
            // back 500. The userInfo request is left unanswered here, so nothing else can have set
            // the balance.
            EXPECT_DOUBLE_EQ(f.money.Money(), 480) << "the stake the bet outcome took";
        }
        return;
    }
    }
}

std::string RowName(const ::testing::TestParamInfo<ValueRow>& row)
{
    std::string name;
    // GoogleTest allows only letters, digits and underscores in these names and needs them to be
    // unique. "curBal -5" becomes curBal__5, so two rows whose names differ only in punctuation
    // would clash. The cast is needed because isalnum is undefined for negative char values.
    for (char c : std::string(row.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// Without this no row would run. RowName gives each test the name of its row, so a failing value
// can be picked out and run by itself.
INSTANTIATE_TEST_SUITE_P(Rows, PaylineValues, ::testing::ValuesIn(PAYLINE_ROWS), RowName);

} // namespace

TEST(ApiController, JackpotTimesOutsideTheirRangeLeaveTheJackpotPanelAsItIs)
{
    struct Row {
        const char* name;
        std::string times;
        bool handedOn;
    };
    // The times are spliced between win_balance and the closing brace, so they are escaped by hand
    // and bring no comma of their own. In two of the refused rows only one of the times is out of
    // range, and that is enough for neither to be handed on.
    const Row rows[] = {
        {"0 and 0", R"(\"jackpot_activation_time\":0,\"current_time\":0)", true},
        {"the end of 9999", R"(\"jackpot_activation_time\":253402300799,\"current_time\":253402300799)", true},
        {"10^12 s", R"(\"jackpot_activation_time\":1000000000000,\"current_time\":1700000000)", false},
        {"-10^12 s", R"(\"jackpot_activation_time\":1700000000,\"current_time\":-1000000000000)", false},
        {"INT64_MAX", R"(\"jackpot_activation_time\":9223372036854775807,\"current_time\":1700000000)", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Engine::LogCapture log;
        Fixture f;
        f.Start();
        f.api.Bet(20, {});
        // Taken after Bet, so the reset sent with the bet is already counted and the answer can
        // add at most the one request with the times.
        const std::size_t before = f.host.RequestsOf(DataType::UpdateJackpot).size();
        f.transport.Answer(3, R"({"matrixJson":")" + std::string(RESULT) +
                                  R"(","betJson":"{\"status\":true,\"balance\":480,\"win_balance\":3,)" + row.times +
                                  R"(}"})");
        EXPECT_EQ(f.host.RequestsOf(DataType::UpdateJackpot).size(), before + (row.handedOn ? 1 : 0));
        EXPECT_EQ(LogContains(log, "jackpot times are refused", Engine::LogLevel::Error), !row.handedOn)
            << LogText(log);
        EXPECT_DOUBLE_EQ(f.money.Money(), 480) << "the bet itself goes on";
    }
}
