#include "tools/standin/tests/StandinTestSupport.h"

#include <future>

namespace {

using nlohmann::json;
using Standin::Fault;
using Standin::FaultKind;
using StandinTest::StandinFixture;

class Faults : public StandinFixture {
protected:
    static Fault Make(FaultKind kind, const std::string& path, int count = 1)
    {
        Fault f;
        f.kind = kind;
        f.path = path;
        f.count = count;
        return f;
    }

    // 100,000 bytes of no repeating pattern, served as somegame's data bundle.
    std::string ServedBundle()
    {
        std::string bytes(100'000, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        server->PutBundleFile("somegame", "databundle", bytes);
        return bytes;
    }

    int Status(const std::string& path, const std::string& token)
    {
        auto res = Client()->Get(path, Auth(token));
        return res ? res->status : -1;
    }
};

TEST_F(Faults, ScriptedStatusAnswersTheNextMatchingRequestsOnly)
{
    const std::string token = Login();
    Fault f = Make(FaultKind::HttpStatus, "/mobile/v1/users/wheel", 2);
    f.status = 503;
    server->Faults().Add(f);
    EXPECT_EQ(Status("/mobile/v1/users/jackpots", token), 200) << "another route is not touched";
    EXPECT_EQ(Status("/mobile/v1/users/wheel", token), 503);
    EXPECT_EQ(Status("/mobile/v1/users/wheel", token), 503);
    EXPECT_EQ(Status("/mobile/v1/users/wheel", token), 200);
    EXPECT_EQ(server->Faults().Pending(), 0u);
}

TEST_F(Faults, ScriptedStatusCarriesItsBody)
{
    Fault f = Make(FaultKind::HttpStatus, "/mobile/v1/login");
    f.status = 401;
    f.body = R"({"status":false,"message":"Account blocked"})";
    server->Faults().Add(f);
    auto res =
        Client()->Post("/mobile/v1/login", R"({"username":"11000001","password":"1234567"})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
    EXPECT_EQ(Parse(res)["message"], "Account blocked");
}

TEST_F(Faults, MalformedBodyIsNotJson)
{
    const std::string token = Login();
    server->Faults().Add(Make(FaultKind::MalformedBody, "/mobile/v1/users/find"));
    auto res = Client()->Get("/mobile/v1/users/find/1001", Auth(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(json::parse(res->body, nullptr, false).is_discarded()) << res->body;
}

TEST_F(Faults, DroppedConnectionGivesNoCompleteAnswer)
{
    const std::string token = Login();
    server->Faults().Add(Make(FaultKind::DropConnection, "/mobile/v1/games"));
    auto res = Client()->Get("/mobile/v1/games", Auth(token));
    EXPECT_FALSE(res) << "the client sees a transport error";
    EXPECT_EQ(Status("/mobile/v1/games", token), 200) << "the next request is answered";
}

TEST_F(Faults, ACutAnswerEndsShortWithOrWithoutItsLength)
{
    const std::string file = "/krelvanti/bundles/android/somegame/databundle";
    const std::string bytes = ServedBundle();

    // With the whole length announced the close comes mid-body: no complete answer.
    Fault announced = Make(FaultKind::CutAnswer, file);
    announced.length = 40'000;
    server->Faults().Add(announced);
    EXPECT_FALSE(Client()->Get(file)) << "the client sees a transport error";

    // Without a length the close ends the body: an answer that looks whole, and is short.
    Fault unannounced = announced;
    unannounced.announceLength = false;
    server->Faults().Add(unannounced);
    auto cut = Client()->Get(file);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->status, 200);
    EXPECT_FALSE(cut->has_header("Content-Length"));
    EXPECT_EQ(cut->body, bytes.substr(0, 40'000));

    auto whole = Client()->Get(file);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->body, bytes) << "the next request is answered whole";
}

TEST_F(Faults, ALongAnswerAnnouncesItsLengthAndIsMadeAsItGoes)
{
    const std::string file = "/krelvanti/bundles/android/somegame/databundle";
    server->PutBundleFile("somegame", "databundle", "small");
    Fault huge = Make(FaultKind::LongAnswer, file);
    huge.length = std::uint64_t{100} << 20;
    server->Faults().Add(huge);
    std::string announced;
    std::size_t received = 0;
    // The client stops after a megabyte, as one that bounds the download does.
    auto res = Client()->Get(
        file,
        [&](const httplib::Response& head) {
            announced = head.get_header_value("Content-Length");
            return true;
        },
        [&](const char*, std::size_t length) {
            received += length;
            return received < (1u << 20);
        });
    EXPECT_FALSE(res);
    EXPECT_EQ(announced, std::to_string(std::uint64_t{100} << 20));
    EXPECT_GE(received, 1u << 20);
    auto next = Client()->Get(file);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->body, "small");
}

TEST_F(Faults, ATrickledAnswerSendsItsFirstBytesAndHoldsTheRestUntilReleased)
{
    const std::string file = "/krelvanti/bundles/android/somegame/databundle";
    const std::string bytes = ServedBundle();
    Fault slow = Make(FaultKind::TrickleAnswer, file);
    slow.length = 1000;
    server->Faults().Add(slow);

    std::promise<std::string> announced;
    std::promise<void> firstBytes;
    std::string received;
    bool toldFirst = false;
    auto pending = std::async(std::launch::async, [&] {
        return Client()->Get(
            file,
            [&](const httplib::Response& head) {
                announced.set_value(head.get_header_value("Content-Length"));
                return true;
            },
            [&](const char* data, std::size_t length) {
                received.append(data, length);
                if (!toldFirst && received.size() >= 1000) {
                    toldFirst = true;
                    firstBytes.set_value();
                }
                return true;
            });
    });
    EXPECT_EQ(announced.get_future().get(), std::to_string(bytes.size())) << "the whole length is announced";
    firstBytes.get_future().wait();
    ASSERT_TRUE(server->Faults().WaitForHeld(1));
    EXPECT_EQ(server->Faults().StillHeld(), std::vector<std::string>{"GET " + file});
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the rest is held";

    server->Faults().ReleaseDelays();
    auto res = pending.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(received, bytes) << "once let go the answer ends whole";
}

TEST_F(Faults, ALostAnswerKeepsWhatTheRouteBooked)
{
    const std::string token = Login();
    server->Faults().Add(Make(FaultKind::LoseAnswer, "/mobile/v1/playtime"));
    auto lost = Client()->Post("/mobile/v1/playtime", Auth(token), R"({"seconds":10})", "application/json");
    EXPECT_FALSE(lost) << "the client sees a transport error";
    auto next = Client()->Post("/mobile/v1/playtime", Auth(token), R"({"seconds":20})", "application/json");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    server->State().With([](Standin::StateData& data) { EXPECT_EQ(data.FindByCode("11000001")->playSeconds, 30); });
}

TEST_F(Faults, AReplacedAnswerKeepsWhatTheRouteBooked)
{
    const std::string token = Login();
    // A body in place of the answer, and an error status after the route has run.
    const struct {
        FaultKind kind;
        int status;
        const char* body;
    } rows[] = {{FaultKind::ReplaceAnswer, 200, "<html>not the answer</html>"},
                {FaultKind::BookedStatus, 500, "<html>Internal Server Error</html>"}};
    int seconds = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(Standin::FaultKindName(row.kind));
        Fault replaced = Make(row.kind, "/mobile/v1/playtime");
        replaced.status = row.status;
        replaced.body = row.body;
        server->Faults().Add(replaced);
        auto answer = Client()->Post("/mobile/v1/playtime", Auth(token), R"({"seconds":10})", "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, row.status);
        EXPECT_EQ(answer->body, row.body);
        seconds += 10;
        server->State().With(
            [&](Standin::StateData& data) { EXPECT_EQ(data.FindByCode("11000001")->playSeconds, seconds); });
    }
}

TEST_F(Faults, DelayHoldsTheAnswerUntilReleased)
{
    const std::string token = Login();
    server->Faults().Add(Make(FaultKind::Delay, "/mobile/v1/access"));
    auto pending = std::async(std::launch::async, [&] { return Client()->Get("/mobile/v1/access", Auth(token)); });
    ASSERT_TRUE(server->Faults().WaitForHeld(1));
    EXPECT_EQ(server->Faults().StillHeld(), std::vector<std::string>{"GET /mobile/v1/access"});
    EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "no answer while held";
    EXPECT_EQ(Status("/mobile/v1/users/wheel", token), 200) << "other requests are served meanwhile";

    server->Faults().ReleaseDelays();
    EXPECT_TRUE(server->Faults().StillHeld().empty()) << "let go at once, before its thread wakes";
    auto res = pending.get();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(Parse(res)["status"], true) << "a released request gets its normal answer";
    EXPECT_EQ(server->Faults().Held(), 0u);
}

TEST_F(Faults, StoppingTheServerReleasesHeldRequests)
{
    server->Faults().Add(Make(FaultKind::Delay, "/"));
    auto pending = std::async(std::launch::async, [&] { return Client()->Get("/"); });
    ASSERT_TRUE(server->Faults().WaitForHeld(1));
    server->Stop();
    pending.get(); // returns, whatever it holds
    EXPECT_EQ(server->Faults().Held(), 0u);
}

TEST_F(Faults, RejectedTokenEndsTheLoginOnceAndRoutesRefuseIt)
{
    const std::string token = Login();
    server->Faults().Add(Make(FaultKind::RejectToken, "/mobile/v1/access"));
    server->Faults().Add(Make(FaultKind::RejectToken, "/mobile/v1/messages"));
    auto access = Client()->Get("/mobile/v1/access", Auth(token));
    ASSERT_TRUE(access);
    EXPECT_EQ(access->status, 200);
    EXPECT_EQ(Parse(access)["status"], false);
    EXPECT_EQ(Status("/mobile/v1/messages", token), 401);
    EXPECT_EQ(Parse(Client()->Get("/mobile/v1/access", Auth(token)))["status"], true);
}

TEST_F(Faults, AFaultWithAMethodOrAWholePathLeavesTheOtherRequestsAlone)
{
    const std::string file = "/krelvanti/bundles/android/somegame/databundle";
    server->PutBundleFile("somegame", "databundle", "bundle bytes");
    server->PutBundleFile("somegame", "databundle.manifest", "ManifestFileVersion: 0");
    Fault f = Make(FaultKind::HttpStatus, file);
    f.method = "GET";
    f.wholePath = true;
    f.status = 503;
    server->Faults().Add(f);
    auto probe = Client()->Head(file);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->status, 200) << "the size probe is not the fault's";
    auto manifest = Client()->Get(file + ".manifest");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200) << "nor is the file named after it";
    EXPECT_EQ(server->Faults().Pending(), 1u);
    auto got = Client()->Get(file);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 503);
    EXPECT_EQ(server->Faults().Pending(), 0u);
}

TEST_F(Faults, BackendFaultsMatchTheRequestType)
{
    const std::string token = Login();
    Fault f = Make(FaultKind::HttpStatus, "/krelvanti/backend/backend_1/");
    f.requestType = "getWheelFortuneReward";
    server->Faults().Add(f);
    nlohmann::ordered_json win;
    win["token"] = token;
    win["requestType"] = "winToBalance";
    win["api"] = "Tarvolim";
    win["uuid"] = "0";
    win["created_at"] = 0;
    win["user_id"] = 1001;
    win["id"] = "1";
    auto first = Client()->Post("/krelvanti/backend/backend_1/api-backend.php", Scrambled(win), "text/plain");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    nlohmann::ordered_json wheel;
    wheel["token"] = token;
    wheel["requestType"] = "getWheelFortuneReward";
    wheel["api"] = "Tarvolim";
    auto second = Client()->Post("/krelvanti/backend/backend_1/api-backend.php", Scrambled(wheel), "text/plain");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 500);
}

TEST_F(Faults, ControlRouteScriptsFaultsAndReleasesDelays)
{
    const std::string token = Login();
    auto control = Client();
    auto added = control->Post("/standin/control/faults",
                               R"({"kind":"status","path":"/mobile/v1/messages","status":502})", "application/json");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->status, 200);
    EXPECT_EQ(Status("/mobile/v1/messages", token), 502);

    auto refused = control->Post("/standin/control/faults", R"({"kind":"explode"})", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    ASSERT_TRUE(control->Post("/standin/control/faults", R"({"kind":"delay","path":"/mobile/v1/users/jackpots"})",
                              "application/json"));
    auto pending = std::async(std::launch::async, [&] { return Status("/mobile/v1/users/jackpots", token); });
    ASSERT_TRUE(server->Faults().WaitForHeld(1));
    ASSERT_TRUE(control->Post("/standin/control/release", "", "application/json"));
    EXPECT_EQ(pending.get(), 200);

    ASSERT_TRUE(control->Post("/standin/control/faults", R"({"kind":"drop","count":3})", "application/json"));
    ASSERT_TRUE(control->Post("/standin/control/faults/clear", "", "application/json"));
    EXPECT_EQ(server->Faults().Pending(), 0u);

    auto player = control->Get("/standin/control/player?access_code=11000001");
    ASSERT_TRUE(player);
    EXPECT_EQ(Parse(player)["user_id"], 1001);
    EXPECT_EQ(Parse(player)["logged_in"], true);
}

} // namespace

namespace {

class Control : public StandinTest::StandinFixture {};

TEST_F(Control, ResetRestoresTheFixtureAndClockMovesTheCooldown)
{
    const std::string token = Login();
    auto control = Client();
    ASSERT_TRUE(control->Post("/standin/control/clock", R"({"now":1750000000})", "application/json"));
    nlohmann::json user = Parse(Client()->Get("/mobile/v1/users/find/1002", Auth(Login("11000002"))))["user"];
    EXPECT_EQ(user["is_wheel_available"], false);
    auto moved = control->Post("/standin/control/clock", R"({"now":1750003600})", "application/json");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 200);
    user = Parse(Client()->Get("/mobile/v1/users/find/1002", Auth(Login("11000002"))))["user"];
    EXPECT_EQ(user["time_now"], 1750003600);
    EXPECT_EQ(user["is_wheel_available"], true) << "23 hours plus one";
    auto bad = control->Post("/standin/control/clock", R"({"now":"soon"})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    ASSERT_TRUE(Client()->Post("/mobile/v1/playtime", Auth(token), R"({"seconds":10})", "application/json"));
    auto reset = control->Post("/standin/control/reset", "", "application/json");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, 200);
    EXPECT_EQ(Parse(Client()->Get("/mobile/v1/access", Auth(token)))["status"], false) << "tokens are gone";
    server->State().With([](Standin::StateData& data) { EXPECT_EQ(data.FindByCode("11000001")->playSeconds, 0); });
}

TEST_F(Control, ResetStartsTheRandomOutcomesAgainFromTheSeed)
{
    auto draws = [this] {
        return server->State().With([](Standin::StateData& data) {
            std::vector<std::uint64_t> values;
            for (int i = 0; i < 4; ++i) values.push_back(data.random());
            return values;
        });
    };
    const auto first = draws();
    EXPECT_NE(draws(), first);
    auto reset = Client()->Post("/standin/control/reset", "", "application/json");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, 200);
    EXPECT_EQ(draws(), first);
}

} // namespace
