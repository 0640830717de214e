#include "tools/standin/tests/StandinTestSupport.h"

namespace {

using StandinTest::NOW;
using StandinTest::StandinFixture;
using nlohmann::json;

class Cashier : public StandinFixture {};

TEST_F(Cashier, LoginAnswersTheTokenAndTheUserId)
{
    auto res = Client()->Post("/mobile/v1/login",
                              R"({"username":"11000001","password":"1234567","login_ip":"","platform":"android","uuid":"","created_at":0})",
                              "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const json j = Parse(res);
    EXPECT_EQ(j["status"], "success");
    EXPECT_EQ(j["result"]["status"], true);
    EXPECT_EQ(j["result"]["user_id"], 1001);
    const std::string token = j["result"]["JWT"];
    EXPECT_EQ(std::count(token.begin(), token.end(), '.'), 2) << "shaped like a JWT";
    EXPECT_NE(token, Login()) << "every login gets its own token";
}

TEST_F(Cashier, LoginRefusalsCarryTheMessageTheClientShows)
{
    struct Case { const char* name; std::string body; int status; const char* message; const char* property; };
    const Case cases[] = {
        {"unknown access code", R"({"username":"99999999","password":"1234567"})", 401, "Invalid Access Code", nullptr},
        {"wrong password", R"({"username":"11000001","password":"7654321"})", 401, "Invalid Access Code", nullptr},
        {"no user name", R"({"password":"1234567"})", 400, "Validation failed", "username"},
        {"no password", R"({"username":"11000001","password":""})", 400, "Validation failed", "password"},
        {"not JSON", "<form>", 400, "Validation failed", "username"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto res = Client()->Post("/mobile/v1/login", c.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        const json j = Parse(res);
        EXPECT_EQ(j["status"], false);
        EXPECT_EQ(j["message"], c.message);
        if (c.property) {
            ASSERT_TRUE(j["errors"].is_array());
            EXPECT_EQ(j["errors"][0]["property"], c.property);
            EXPECT_TRUE(j["errors"][0]["message"].is_string());
        }
    }
}

TEST_F(Cashier, EveryRouteAfterLoginRefusesAMissingOrUnknownToken)
{
    struct Route { const char* method; const char* path; const char* body; };
    const Route routes[] = {
        {"POST", "/mobile/v1/logout", R"({"user_id":1001,"uuid":"","created_at":0})"},
        {"POST", "/mobile/v1/users/set-status", R"({"online":true})"},
        {"POST", "/mobile/v1/playtime", R"({"seconds":10})"},
        {"GET", "/mobile/v1/global-config", ""},
        {"GET", "/mobile/v1/users/find/1001", ""},
        {"GET", "/mobile/v1/users/jackpots", ""},
        {"POST", "/mobile/v1/users/jackpot-status", R"({"enabled":true})"},
        {"GET", "/mobile/v1/users/wheel", ""},
        {"GET", "/mobile/v1/messages", ""},
        {"POST", "/mobile/v1/register-phone", R"({"phone":"+15551234"})"},
        {"POST", "/mobile/v1/send-sms", R"({"phone":"+15551234","message":"x"})"},
        {"GET", "/mobile/v1/games", ""},
    };
    Login();
    for (const std::string token : {"", "Empty token", "not.a.token"}) {
        for (const Route& r : routes) {
            SCOPED_TRACE(std::string(r.method) + " " + r.path + " with '" + token + "'");
            auto res = std::string(r.method) == "GET" ? Client()->Get(r.path, Auth(token))
                                                      : Client()->Post(r.path, Auth(token), r.body, "application/json");
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 401);
            EXPECT_EQ(Parse(res)["status"], false);
        }
        // The token check answers a refusal the client acts on: 200 with status false.
        auto res = Client()->Get("/mobile/v1/access", Auth(token));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(Parse(res)["status"], false);
    }
}

TEST_F(Cashier, TokenCheckAcceptsALiveTokenAndLogoutEndsIt)
{
    const std::string token = Login();
    auto res = Client()->Get("/mobile/v1/access", Auth(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(Parse(res)["status"], true);
    EXPECT_TRUE(Parse(res)["message"].is_string());

    auto wrongUser = Client()->Post("/mobile/v1/logout", Auth(token), R"({"user_id":1002,"uuid":"","created_at":0})",
                                    "application/json");
    ASSERT_TRUE(wrongUser);
    EXPECT_EQ(wrongUser->status, 400);

    auto out = Client()->Post("/mobile/v1/logout", Auth(token), R"({"user_id":1001,"uuid":"","created_at":1690000000})",
                              "application/json");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 200);
    EXPECT_EQ(Parse(Client()->Get("/mobile/v1/access", Auth(token)))["status"], false);
}

TEST_F(Cashier, UserRecordHasEveryFieldTheClientReads)
{
    const std::string token = Login();
    auto res = Client()->Get("/mobile/v1/users/find/1001", Auth(token));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const json j = Parse(res);
    EXPECT_EQ(j["status"], true);
    const json& u = j["user"];
    for (const char* key : {"identity", "manager_id", "rules", "manager_login", "email", "login", "first_name",
                            "parent_name", "phone_number", "gender", "address", "birthday", "created_at",
                            "verification_at", "credit_limit", "online", "balance", "win_balance",
                            "is_wheel_available", "time_now", "last_wheel_bet", "got_phone_bonus"}) {
        EXPECT_TRUE(u.contains(key)) << key;
    }
    EXPECT_DOUBLE_EQ(u["balance"].get<double>(), 50.25);
    EXPECT_DOUBLE_EQ(u["win_balance"].get<double>(), 12.5);
    EXPECT_EQ(u["time_now"], NOW);
    EXPECT_EQ(u["last_wheel_bet"], NOW - 30 * 3600);
    EXPECT_EQ(u["is_wheel_available"], true);
    EXPECT_EQ(u["created_at"], 1690000000);
    EXPECT_EQ(u["login"], "ada");

    auto other = Client()->Get("/mobile/v1/users/find/1002", Auth(token));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 403) << "a player reads only their own record";

    // 23 hours after the last turn the wheel is still cooling down.
    const json second = Parse(Client()->Get("/mobile/v1/users/find/1002", Auth(Login("11000002"))));
    EXPECT_EQ(second["user"]["is_wheel_available"], false);
}

TEST_F(Cashier, GlobalConfigurationJackpotsWheelAndMessages)
{
    const std::string token = Login();
    const json config = Parse(Client()->Get("/mobile/v1/global-config", Auth(token)));
    EXPECT_EQ(config["status"], "success");
    EXPECT_DOUBLE_EQ(config["result"]["PhoneBonus"].get<double>(), 12.5);
    EXPECT_EQ(config["result"]["GameTimeEnabled"], true);
    EXPECT_EQ(config["result"]["PhoneBonusEnabled"], true);

    const json jackpots = Parse(Client()->Get("/mobile/v1/users/jackpots", Auth(token)));
    EXPECT_EQ(jackpots["status"], "success");
    ASSERT_EQ(jackpots["result"]["jackpots"].size(), 2u);
    EXPECT_EQ(jackpots["result"]["jackpots"][0]["level"], 1);
    EXPECT_DOUBLE_EQ(jackpots["result"]["jackpots"][0]["current_value"].get<double>(), 100.5);
    EXPECT_DOUBLE_EQ(jackpots["result"]["global_fee"].get<double>(), 0.02);
    const json own = Parse(Client()->Get("/mobile/v1/users/jackpots", Auth(Login("22000001"))));
    ASSERT_EQ(own["result"]["jackpots"].size(), 1u) << "a player's own jackpots replace the shared ones";
    EXPECT_DOUBLE_EQ(own["result"]["jackpots"][0]["current_value"].get<double>(), 5.0);

    const json wheel = Parse(Client()->Get("/mobile/v1/users/wheel", Auth(token)));
    EXPECT_EQ(wheel["status"], "success");
    ASSERT_EQ(wheel["result"]["wheel"].size(), 24u);
    EXPECT_EQ(wheel["result"]["wheel"][0]["position"], 1);
    EXPECT_EQ(wheel["result"]["wheel"][23]["position"], 24);
    EXPECT_EQ(wheel["result"]["wheel"][23]["value"], 24);

    const json messages = Parse(Client()->Get("/mobile/v1/messages", Auth(token)));
    EXPECT_EQ(messages["status"], "success");
    ASSERT_EQ(messages["result"].size(), 2u);
    EXPECT_EQ(messages["result"][0]["id"], 1) << "shared messages come first";
    EXPECT_EQ(messages["result"][0]["type"], 1);
    const json& inbox = messages["result"][1];
    EXPECT_EQ(inbox["id"], 7);
    EXPECT_EQ(inbox["created_by"], 3);
    EXPECT_EQ(inbox["created_by_name"], "Op");
    EXPECT_EQ(inbox["created_at"], 1700000100);
    EXPECT_EQ(inbox["message"], "<b>Hi</b>");
    EXPECT_EQ(inbox["type"], 0);
}

TEST_F(Cashier, ReportsFromTheClientChangeThePlayer)
{
    const std::string token = Login();
    auto post = [&](const char* path, const char* body) {
        auto res = Client()->Post(path, Auth(token), body, "application/json");
        return res ? res->status : -1;
    };
    EXPECT_EQ(post("/mobile/v1/users/set-status", R"({"online":true})"), 200);
    EXPECT_EQ(post("/mobile/v1/playtime", R"({"seconds":10})"), 200);
    EXPECT_EQ(post("/mobile/v1/playtime", R"({"seconds":20})"), 200);
    EXPECT_EQ(post("/mobile/v1/users/jackpot-status", R"({"enabled":true})"), 200);
    EXPECT_EQ(post("/mobile/v1/users/set-status", R"({"online":"yes"})"), 400);
    EXPECT_EQ(post("/mobile/v1/playtime", R"({"seconds":-1})"), 400);
    EXPECT_EQ(post("/mobile/v1/users/jackpot-status", "{}"), 400);
    server->State().With([](Standin::StateData& data) {
        const Standin::Player* p = data.FindByCode("11000001");
        EXPECT_TRUE(p->online);
        EXPECT_EQ(p->playSeconds, 30);
        EXPECT_TRUE(p->jackpotStatus);
    });
}

TEST_F(Cashier, PhoneRegistrationCreditsTheBonusOnce)
{
    const std::string token = Login();
    auto sms = Client()->Post("/mobile/v1/send-sms", Auth(token),
                              R"({"phone":"+15551234","message":"Phone verification code: 0427 ."})", "application/json");
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->status, 200);
    auto noPlus = Client()->Post("/mobile/v1/send-sms", Auth(token), R"({"phone":"15551234","message":"x"})",
                                 "application/json");
    ASSERT_TRUE(noPlus);
    EXPECT_EQ(noPlus->status, 400);

    auto bad = Client()->Post("/mobile/v1/register-phone", Auth(token), R"({"phone":"+1555"})", "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    auto first = Client()->Post("/mobile/v1/register-phone", Auth(token), R"({"phone":"+1 (555) 123-4"})",
                                "application/json");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_FALSE(first->body.empty());
    auto again = Client()->Post("/mobile/v1/register-phone", Auth(token), R"({"phone":"+15551234"})", "application/json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);

    const json user = Parse(Client()->Get("/mobile/v1/users/find/1001", Auth(token)))["user"];
    EXPECT_DOUBLE_EQ(user["balance"].get<double>(), 50.25 + 12.5);
    EXPECT_EQ(user["got_phone_bonus"], true);
    EXPECT_EQ(user["phone_number"], "+15551234");
    server->State().With([](Standin::StateData& data) {
        ASSERT_EQ(data.sentTexts.size(), 1u);
        EXPECT_EQ(data.sentTexts[0].message, "Phone verification code: 0427 .");
    });
}

TEST_F(Cashier, GamesListGivesMainBundleUrlsOnTheHostAsked)
{
    const std::string token = Login();
    auto res = Client()->Get("/mobile/v1/games", Auth(token));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const json j = Parse(res);
    EXPECT_EQ(j["status"], "success");
    ASSERT_EQ(j["result"].size(), 3u);
    const json& g = j["result"][0];
    for (const char* key : {"id", "unique_code", "provider_name", "provider_id", "name", "rtp", "rtp_available",
                            "category", "icon", "enabled", "age_range", "gender_preference", "background_color",
                            "version", "files"}) {
        EXPECT_TRUE(g.contains(key)) << key;
    }
    EXPECT_EQ(g["id"], 1);
    EXPECT_EQ(g["unique_code"], "irrik-ozor");
    EXPECT_EQ(g["enabled"], true);
    ASSERT_EQ(g["files"].size(), 1u);
    EXPECT_EQ(g["files"][0]["type"], "android-main-bundle");
    EXPECT_EQ(g["files"][0]["url"], "https://127.0.0.1:" + std::to_string(server->TlsPort()) +
                                        "/krelvanti/bundles/android/irrikozor/mainbundle");
    EXPECT_EQ(j["result"][1]["files"][0]["type"], "ios-main-bundle");
    EXPECT_EQ(j["result"][2]["unique_code"], "wheel");
    EXPECT_TRUE(j["result"][2]["files"].empty());
}

TEST_F(Cashier, SecondCashierHostNameIsCoveredByTheCertificate)
{
    httplib::SSLClient client("localhost", server->TlsPort());
    client.set_ca_cert_path((StandinTest::CertDir() + "/ca.pem").c_str());
    client.enable_server_certificate_verification(true);
    const std::string body = R"({"username":"22000001","password":"1234567"})";
    const json login = Parse(client.Post("/mobile/v1/login", body, "application/json"));
    const std::string token = login["result"].value("JWT", "");
    const json games = Parse(client.Get("/mobile/v1/games", Auth(token)));
    ASSERT_TRUE(games["result"].is_array());
    EXPECT_EQ(games["result"][0]["files"][0]["url"], "https://localhost:" + std::to_string(server->TlsPort()) +
                                                         "/krelvanti/bundles/android/irrikozor/mainbundle");
}

TEST_F(Cashier, HelpBackendAnswersTheDomainOfTheCodePrefix)
{
    struct Case { const char* prefix; int status; std::string domain; };
    const std::string port = std::to_string(server->TlsPort());
    const Case cases[] = {
        {"11", 200, "http://127.0.0.1:" + port},
        {"22", 200, "http://localhost:" + port},
        {"33", 200, "https://elsewhere.example"},
        {"44", 404, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        auto res = Client()->Post("/krelvanti/backend/help-backend.php",
                                  std::string(R"({"requestType":"getBackendRoute","type":")") + c.prefix + "\"}",
                                  "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(res->body, c.domain) << "the text is the domain, nothing around it";
        }
    }
    auto wrong = Client()->Post("/krelvanti/backend/help-backend.php", R"({"requestType":"other","type":"11"})",
                                "application/json");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 400);
    // The keys come in the client's order.
    auto reordered = Client()->Post("/krelvanti/backend/help-backend.php", R"({"type":"11","requestType":"getBackendRoute"})",
                                    "application/json");
    ASSERT_TRUE(reordered);
    EXPECT_EQ(reordered->status, 400);
}

TEST_F(Cashier, RegistrationFormChecksTheValidationKey)
{
    auto post = [&](const std::string& key, const std::string& name) {
        const std::string body = R"({"mailFrom":"a@b.c","comment":"line one<br />line two","name":")" + name +
                                 R"(","phone":"+1555","validationKey":")" + key + "\"}";
        auto res = Client()->Post("/app/register/registerFromApp.php", body, "application/json");
        return res ? res->status : -1;
    };
    EXPECT_EQ(post("ABCDEFGHIJ0123456789", "Dee"), 200);
    EXPECT_EQ(post("WRONGKEY000000000000", "Dee"), 403);
    EXPECT_EQ(post("ABCDEFGHIJ0123456789", ""), 400);
    server->State().With([](Standin::StateData& data) {
        ASSERT_EQ(data.registrations.size(), 1u);
        EXPECT_EQ(data.registrations[0].comment, "line one<br />line two");
    });
}

TEST_F(Cashier, BundleHostAnswersBytesAndHeadWithContentLength)
{
    server->PutBundleFile("irrikozor", "databundle", std::string(1234, 'x'));
    server->PutBundleFile("irrikozor", "databundle.manifest", "ManifestFileVersion: 0\nline2\nline3\nline4\nline5\n"
                                                              "Hash: 0123456789abcdef\n");
    auto client = Client();
    auto get = client->Get("/krelvanti/bundles/android/irrikozor/databundle");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    EXPECT_EQ(get->body.size(), 1234u);
    auto head = client->Head("/krelvanti/bundles/android/irrikozor/databundle");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), "1234");
    EXPECT_TRUE(head->body.empty());
    auto manifest = client->Get("/krelvanti/bundles/android/irrikozor/databundle.manifest");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200);
    for (const char* missing : {"/krelvanti/bundles/android/keno/databundle", "/krelvanti/bundles/android/../x/databundle"}) {
        auto res = client->Get(missing);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << missing;
    }
}

TEST_F(Cashier, BundleFolderOnDiskIsServed)
{
    const auto dir = std::filesystem::temp_directory_path() / ("standin-bundles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "keno");
    { std::ofstream(dir / "keno" / "mainbundle", std::ios::binary) << "MAIN"; }
    server->Stop();
    options.bundleDir = dir.string();
    StartServer();
    auto res = Client()->Get("/krelvanti/bundles/android/keno/mainbundle");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "MAIN");
    std::filesystem::remove_all(dir);
}

TEST_F(Cashier, ServerRootAnswersTheProbeOnBothListeners)
{
    auto tls = Client()->Get("/");
    ASSERT_TRUE(tls);
    EXPECT_EQ(tls->status, 200);
    httplib::Client plain("127.0.0.1", server->PlainPort());
    auto res = plain.Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

} // namespace
