// The wallet route the fish stand-in plays through: the lobby's money, read and changed on the
// player's behalf, each change applied once however often it is sent.

#include "tools/standin/tests/StandinTestSupport.h"

namespace {

using nlohmann::json;

// Checks both sides of a wallet change: Change returns what the route answers, and Held reads what
// the state really holds, so an answer that does not match the stored money is noticed.
class Wallet : public StandinTest::StandinFixture {
protected:
    httplib::Result Change(const std::string& token, const json& body)
    {
        return Client()->Post("/standin/control/wallet", Auth(token), body.dump(), "application/json");
    }

    // Ada's balances as the cashier holds them, in entries.
    std::pair<std::int64_t, std::int64_t> Held()
    {
        // Copies the two numbers out inside the callback, so no pointer to the player is used
        // after With returns.
        return server->State().With([](Standin::StateData& d) {
            const Standin::Player* p = d.FindById(1001);
            return std::make_pair(p->balance, p->winBalance);
        });
    }
};

TEST_F(Wallet, ReadsAndChangesThePlayersMoneyOncePerChange)
{
    const std::string token = Login();
    auto read = Client()->Get("/standin/control/wallet?user_id=1001", Auth(token));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    // The fixture's 50.25 is held as 5025 entries and its 12.5 as 1250, a hundred entries to the
    // unit.
    EXPECT_EQ(Parse(read)["balance"], 5025);
    EXPECT_EQ(Parse(read)["win_balance"], 1250);

    auto bet = Change(token, {{"id", "shot-1"}, {"user_id", "1001"}, {"balance", -25}});
    ASSERT_TRUE(bet);
    EXPECT_EQ(bet->status, 200) << bet->body;
    EXPECT_EQ(Parse(bet)["balance"], 5000);
    // The id marks this as the same change. Applied twice, the balance would be 4975 and the body
    // would differ from the first answer.
    auto again = Change(token, {{"id", "shot-1"}, {"user_id", "1001"}, {"balance", -25}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->body, bet->body) << "the same change is answered as before";
    // The user id is a number here and a string above; the route takes both. Only win_balance is
    // named, so balance stays at 5000.
    auto win = Change(token, {{"id", "win-1"}, {"user_id", 1001}, {"win_balance", 300}});
    ASSERT_TRUE(win);
    EXPECT_EQ(Parse(win)["win_balance"], 1550);
    EXPECT_EQ(Held(), std::make_pair(std::int64_t{5000}, std::int64_t{1550}));

    // A bet the balance does not cover changes nothing.
    auto refused = Change(token, {{"id", "shot-2"}, {"user_id", "1001"}, {"balance", -5001}});
    // One entry more than the 5000 held. The refusal still reports the current balance, so the
    // caller can correct its own figure.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 409);
    EXPECT_EQ(Parse(refused)["status"], false);
    EXPECT_EQ(Parse(refused)["balance"], 5000);
    EXPECT_EQ(Held(), std::make_pair(std::int64_t{5000}, std::int64_t{1550}));
}

TEST_F(Wallet, AChangeWhoseAnswerWasLostIsAppliedOnceWhenSentAgain)
{
    const std::string token = Login();
    Standin::Fault lose;
    lose.kind = Standin::FaultKind::LoseAnswer;
    lose.path = "/standin/control/wallet";
    // The fault has to be in place before the change is sent, and its path limits it to the wallet
    // route, leaving the login above untouched.
    server->Faults().Add(lose);
    const json body = {{"id", "win-7"}, {"user_id", "1001"}, {"win_balance", 50}};
    auto lost = Change(token, body);
    // A lost answer may show as no response, another status or an empty body; only a full 200
    // answer would mean that the fault did not act.
    EXPECT_FALSE(lost && lost->status == 200 && !lost->body.empty());
    EXPECT_EQ(Held().second, 1300) << "applied though its answer was lost";
    // Same body and same id: 1250 + 50 = 1300 must stand, where a second application would give
    // 1350.
    auto resent = Change(token, body);
    ASSERT_TRUE(resent);
    EXPECT_EQ(resent->status, 200);
    EXPECT_EQ(Parse(resent)["win_balance"], 1300);
    EXPECT_EQ(Held().second, 1300);
}

TEST_F(Wallet, RefusesAnotherPlayersIdAnUnknownTokenAndABadChange)
{
    const std::string token = Login();
    // This token is valid but belongs to player 1002, which is what separates the 403 cases from
    // the 401 of an unknown token.
    const std::string other = Login("11000002");
    struct Case {
        const char* name;
        std::string token;
        json body;
        int status;
    };
    // Each case has one thing wrong, so the status can be traced to it. The ids differ, so no case
    // can be taken for a repeat of another.
    const Case cases[] = {
        {"unknown token", "not-a-token", {{"id", "a"}, {"user_id", "1001"}, {"balance", 1}}, 401},
        {"another player's token", other, {{"id", "b"}, {"user_id", "1001"}, {"balance", 1}}, 403},
        {"no id", token, {{"user_id", "1001"}, {"balance", 1}}, 400},
        {"a fraction of an entry", token, {{"id", "c"}, {"user_id", "1001"}, {"balance", 0.5}}, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = Change(c.token, c.body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        EXPECT_EQ(Parse(res)["status"], false);
    }
    auto read = Client()->Get("/standin/control/wallet?user_id=1001", Auth(other));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 403);
    // Each refused body asked for a positive amount, so a change that slipped through would show
    // as more than 5025.
    EXPECT_EQ(Held(), std::make_pair(std::int64_t{5025}, std::int64_t{1250}));
}

} // namespace
