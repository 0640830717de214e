#include "bridge/BodyCodec.h"
#include "bridge/testing/FakeGameHost.h"
#include "engine/crypto/Crypto.h"
#include "engine/json/JsonValue.h"
#include "games/shell/BaseApiController.h"
#include "games/shell/PlayerMoney.h"

#include <gtest/gtest.h>

using namespace Tarvolim::Shell;
using namespace Tarvolim::Ondrith::Common;

namespace {

constexpr BodySwap SWAP{5, 2};

// Records every request and lets the test answer or fail it.
class FakeTransport final : public IBackendTransport {
public:
    struct Sent {
        std::string url;
        std::string body;
        BackendHeaders headers;
        float timeout = 0.0f;
        OnCompleteRequest complete;
        OnErrorRequest error;
    };
    void Post(const std::string& url, std::string body, const BackendHeaders& headers, float timeout,
              OnCompleteRequest onComplete, OnErrorRequest onError, bool) override
    {
        sent.push_back({url, std::move(body), headers, timeout, std::move(onComplete), std::move(onError)});
    }
    std::vector<Sent> sent;
};

// A backend client of no particular game kind: it sends what the test gives it.
class TestClient final : public BaseApiController {
public:
    using BaseApiController::BaseApiController;
    void Send(const Engine::JsonValue& params)
    {
        SendPostRequest(
            params, [this](const std::string& text, const auto&) { answers.push_back(text); },
            [this](const std::string& error) { errors.push_back(error); });
    }
    void EnterLocalPlayer() { SetLocalPlayer(); }
    std::vector<std::string> answers;
    std::vector<std::string> errors;
};

GameIdentity Identity()
{
    GameIdentity identity;
    identity.gameName = "TestGame";
    identity.backendRoute = "backend_9";
    return identity;
}

struct Fixture {
    Fixture()
    {
        host.answers[DataType::AccountData] = Payload{"tok", "42", std::int32_t{96}, 10.0, 1.0};
        host.answers[DataType::ServerData] = Payload{"https://host:446", "ZORLITH_QUOLT"};
        client.Init();
    }
    FakeGameHost host;
    FakeTransport transport;
    PlayerController player;
    GameIdentity identity = Identity();
    TestClient client{identity, transport, SWAP, player};
};

} // namespace

TEST(BaseApiController, ARequestIsAPostOfTheSwappedBase64JsonToTheGamesScript)
{
    Fixture f;
    EXPECT_EQ(f.client.Account().token, "tok");
    EXPECT_EQ(f.client.Account().userId, "42");
    EXPECT_EQ(f.client.Account().rtp, 96);
    f.client.Send(Engine::JsonValue::MakeObject({{"requestType", "ping"}, {"rtp", 96}, {"a", true}}));
    ASSERT_EQ(f.transport.sent.size(), 1u);
    const FakeTransport::Sent& sent = f.transport.sent[0];
    EXPECT_EQ(sent.url, "https://host:446/krelvanti/backend/backend_9/api-backend.php");
    EXPECT_FLOAT_EQ(sent.timeout, 30.0f);
    EXPECT_EQ(sent.headers, (BackendHeaders{{"Content-Type", "application/json"}}));
    // The keys keep their order; the swap moves the Base64 text's tail to the front.
    const std::string base64 =
        Engine::Crypto::Base64Encode(Engine::Crypto::AsBytes(R"({"requestType":"ping","rtp":96,"a":true})"));
    EXPECT_EQ(sent.body, CryptRequestData(base64, SWAP).Value());
    sent.complete("pong", {});
    sent.error("HTTP 500");
    EXPECT_EQ(f.client.answers, std::vector<std::string>{"pong"});
    EXPECT_EQ(f.client.errors, std::vector<std::string>{"HTTP 500"});
}

TEST(BaseApiController, AfterDisposeNoAnswerArrivesAndTheLobbyIsLetGo)
{
    Fixture f;
    int disposals = 0;
    f.client.OnForceDisposeEvent.Add([&] { ++disposals; });
    for (EventType e : {EventType::PurchaseSuccess, EventType::Reconnected, EventType::ForceDispose}) {
        GameHolderTool::SetGameAction(e);
    }
    EXPECT_EQ(disposals, 1);  // only ForceDispose is the shell's
    f.client.Send(Engine::JsonValue::MakeObject({{"requestType", "ping"}}));
    f.client.Send(Engine::JsonValue::MakeObject({{"requestType", "ping"}}));
    f.client.Dispose();
    EXPECT_TRUE(GameHolderTool::GameActionEvent().Empty());
    f.transport.sent[0].complete("late", {});
    f.transport.sent[1].error("late");
    EXPECT_TRUE(f.client.answers.empty());
    EXPECT_TRUE(f.client.errors.empty());
    f.client.Dispose();
}

TEST(BaseApiController, TheLocalPlayerHasBalanceZero)
{
    Fixture f;
    f.player.SetUserData(Player{50.0, 2.0});
    EXPECT_FALSE(f.client.IsLocalPlayer());
    f.client.EnterLocalPlayer();
    EXPECT_TRUE(f.client.IsLocalPlayer());
    EXPECT_DOUBLE_EQ(f.player.LocalPlayer().balance, 0.0);
    EXPECT_DOUBLE_EQ(f.player.LocalPlayer().winBalance, 0.0);
}
