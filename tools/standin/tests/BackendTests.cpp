#include "tools/standin/tests/StandinTestSupport.h"

namespace {

using StandinTest::NOW;
using StandinTest::StandinFixture;
using nlohmann::json;
using nlohmann::ordered_json;

class Backend : public StandinFixture {
protected:
    httplib::Result PostBackend(const std::string& route, const std::string& body)
    {
        // The client sends the scrambled text with no headers of its own, which an HTTP client
        // library posts as a form; the Base64 text's "+" and "=" must reach the script unchanged.
        return Client()->Post("/krelvanti/backend/" + route + "/api-backend.php", body,
                              "application/x-www-form-urlencoded");
    }

    ordered_json WinToBalance(const std::string& token, const std::string& id, std::int64_t userId = 1001)
    {
        ordered_json j;
        j["token"] = token;
        j["requestType"] = "winToBalance";
        j["api"] = "Tarvolim";
        j["uuid"] = "0";
        j["created_at"] = 1690000000;
        j["user_id"] = userId;
        j["id"] = id;
        return j;
    }

    static ordered_json WheelReward(const std::string& token)
    {
        ordered_json j;
        j["token"] = token;
        j["requestType"] = "getWheelFortuneReward";
        j["api"] = "Tarvolim";
        return j;
    }

    std::pair<double, double> Balances(const std::string& code)
    {
        return server->State().With([&](Standin::StateData& data) {
            const Standin::Player* p = data.FindByCode(code);
            return std::make_pair(static_cast<double>(p->balance) / 100.0, static_cast<double>(p->winBalance) / 100.0);
        });
    }
};

TEST_F(Backend, WinToBalanceMovesTheAmountAndAnswersBothBalances)
{
    const std::string token = Login();
    struct Case { const char* id; bool ok; double balance, winBalance; };
    const Case cases[] = {
        {"5", true, 55.25, 7.5},
        {"2.5", true, 57.75, 5.0},
        {"10", false, 57.75, 5.0},  // more than the win balance
        {"-1", false, 57.75, 5.0},
        {"0", false, 57.75, 5.0},
        {"five", false, 57.75, 5.0},
        {"all", true, 62.75, 0.0},
        {"all", false, 62.75, 0.0},  // nothing left to move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto res = PostBackend("backend_1", Scrambled(WinToBalance(token, c.id)));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        const json j = Parse(res);
        EXPECT_EQ(j["status"], c.ok);
        EXPECT_TRUE(j["message"].is_string());
        if (c.ok) {
            EXPECT_DOUBLE_EQ(j["balance"].get<double>(), c.balance);
            EXPECT_DOUBLE_EQ(j["win_balance"].get<double>(), c.winBalance);
        }
        EXPECT_EQ(Balances("11000001"), std::make_pair(c.balance, c.winBalance));
    }
}

TEST_F(Backend, WinToBalanceRefusesAnotherPlayersTokenOrId)
{
    const std::string token = Login();
    const json unknown = Parse(PostBackend("backend_1", Scrambled(WinToBalance("forged", "1"))));
    EXPECT_EQ(unknown["status"], false);
    const json otherId = Parse(PostBackend("backend_1", Scrambled(WinToBalance(token, "1", 1002))));
    EXPECT_EQ(otherId["status"], false);
    EXPECT_EQ(Balances("11000001"), std::make_pair(50.25, 12.5));
}

TEST_F(Backend, WheelRewardGivesASectorOncePerCooldown)
{
    const std::string token = Login();
    server->State().With([](Standin::StateData& data) { data.nextWheelPositions.push_back(6); });
    auto res = PostBackend("backend_1", Scrambled(WheelReward(token)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const json j = Parse(res);
    EXPECT_EQ(j["status"], true);
    EXPECT_EQ(j["result"]["position"], 6);
    EXPECT_EQ(Balances("11000001"), std::make_pair(56.25, 12.5)) << "sector 6 is worth 6";

    const json user = Parse(Client()->Get("/mobile/v1/users/find/1001", Auth(token)))["user"];
    EXPECT_EQ(user["last_wheel_bet"], NOW);
    EXPECT_EQ(user["is_wheel_available"], false);

    const json again = Parse(PostBackend("backend_1", Scrambled(WheelReward(token))));
    EXPECT_EQ(again["status"], false);
    EXPECT_FALSE(again.contains("result")) << "without a result the client reports a failed turn";

    server->State().SetNow(NOW + 24 * 3600);
    const json nextDay = Parse(PostBackend("backend_1", Scrambled(WheelReward(token))));
    EXPECT_EQ(nextDay["status"], true);
    const int position = nextDay["result"]["position"];
    EXPECT_GE(position, 1);
    EXPECT_LE(position, 24);
}

TEST_F(Backend, WheelRewardRefusesWhileCoolingDown)
{
    const json j = Parse(PostBackend("backend_1", Scrambled(WheelReward(Login("11000002")))));
    EXPECT_EQ(j["status"], false);
    EXPECT_FALSE(j.contains("result"));
}

TEST_F(Backend, TheLobbysBodiesAreReadInTheClientsKeyOrder)
{
    const std::string token = Login();
    auto reordered = [](const ordered_json& body, std::initializer_list<const char*> keys) {
        ordered_json j;
        for (const char* key : keys) j[key] = body.contains(key) ? body[key] : ordered_json("extra");
        return j;
    };
    const ordered_json transfer = WinToBalance(token, "1");
    const ordered_json wheel = WheelReward(token);
    struct Case {
        const char* name;
        ordered_json body;
        int status;
    };
    const Case cases[] = {
        {"win to balance in order", transfer, 200},
        {"the amount first", reordered(transfer, {"id", "token", "requestType", "api", "uuid", "created_at", "user_id"}), 400},
        {"user_id and created_at swapped",
         reordered(transfer, {"token", "requestType", "api", "uuid", "user_id", "created_at", "id"}), 400},
        {"without uuid", reordered(transfer, {"token", "requestType", "api", "created_at", "user_id", "id"}), 400},
        {"a key more", reordered(transfer, {"token", "requestType", "api", "uuid", "created_at", "user_id", "id", "x"}), 400},
        {"the wheel in order", wheel, 200},
        {"the wheel's api before its type", reordered(wheel, {"token", "api", "requestType"}), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = PostBackend("backend_1", Scrambled(c.body));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status == 400) {
            EXPECT_EQ(Parse(res)["status"], false);
        }
    }
    EXPECT_DOUBLE_EQ(Balances("11000001").second, 11.5) << "only the transfer in order moved winnings";
}

TEST_F(Backend, BodiesThatDoNotUnscrambleAreRefused)
{
    const std::string token = Login();
    const std::string plainJson = WinToBalance(token, "1").dump();
    const std::string wrongLengths = Standin::EncodeBackendBody(plainJson, 4, 7);
    for (const std::string& body : {plainJson, wrongLengths, std::string("abc"), std::string()}) {
        SCOPED_TRACE(body);
        auto res = PostBackend("backend_1", body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    EXPECT_EQ(Balances("11000001"), std::make_pair(50.25, 12.5));
}

TEST_F(Backend, RoutesArePluggableAndUnknownOnesAreRefused)
{
    server->AddBackendHandler("backend_5", [](const Standin::BackendRequest& r) -> std::optional<Standin::BackendAnswer> {
        if (r.requestType != "userInfo") return std::nullopt;
        const json body = json::parse(r.json);
        return Standin::BackendAnswer{200, R"({"echo":")" + body.value("user_id", std::string()) + "\"}"};
    });
    ordered_json info;
    info["requestType"] = "userInfo";
    info["user_id"] = "1001";
    const json answer = Parse(PostBackend("backend_5", Scrambled(info)));
    EXPECT_EQ(answer["echo"], "1001");

    ordered_json cascade;
    cascade["request_type"] = "play";
    auto unknownType = PostBackend("backend_5", Scrambled(cascade));
    ASSERT_TRUE(unknownType);
    EXPECT_EQ(unknownType->status, 400);

    auto unknownRoute = PostBackend("backend_99", Scrambled(info));
    ASSERT_TRUE(unknownRoute);
    EXPECT_EQ(unknownRoute->status, 404);

    // The lobby's requests stay on their own route.
    auto lobbyElsewhere = PostBackend("backend_5", Scrambled(WheelReward(Login())));
    ASSERT_TRUE(lobbyElsewhere);
    EXPECT_EQ(lobbyElsewhere->status, 400);
}

} // namespace
