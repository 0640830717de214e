// The Socket.IO client against the fish server stand-in (the real socket.io package on Node),
// started per test on a free loopback port. Frames are stepped by hand: the engine's clock moves
// only when a test says so; between frames a test waits for network activity, never for time.

#include "engine/app/Engine.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/net/SocketIo.h"
#include "engine/net/WebSocketClient.h"
#include "engine/net/tests/LoopbackListener.h"
#include "engine/net/tests/TestServer.h"
#include "tools/fish-server/FishServerProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace Engine {
namespace {

using nlohmann::json;
using FishServer::FishServerProcess;
using FishServer::FishServerSetup;

constexpr int WAIT_LIMIT_MS = 15000;

std::unique_ptr<FishServerProcess> StartServer(const FishServerSetup& setup = {})
{
    auto server = FishServerProcess::Start(setup);
    if (!server) {
        ADD_FAILURE() << server.ErrorMessage();
        return nullptr;
    }
    return std::move(server).Value();
}

// A server whose table clock stands until a test moves it.
FishServerSetup HeldClock()
{
    FishServerSetup setup;
    setup.manualClock = true;
    return setup;
}

// Runs frames of `seconds` until `done` holds, waiting for network activity between them; false
// when it does not hold within the real-time limit (a fault, not a slow machine).
bool StepUntil(Runtime& engine, const std::function<bool()>& done, float seconds = 0.0f)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_LIMIT_MS);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        engine.Sockets().WaitForActivity(20);
        engine.Step(seconds);
    }
    return true;
}

json ControlJson(FishServerProcess& server, std::string_view method, std::string_view route, std::string_view body = {})
{
    auto answer = server.Control(method, route, body);
    if (!answer) {
        ADD_FAILURE() << answer.ErrorMessage();
        return json();
    }
    return json::parse(answer.Value());
}

// What one socket reported, in order: "connect", "disconnect:<reason>", "error",
// "<event>:<type of the envelope>" (or ":<non-string>").
struct Notices {
    std::vector<std::string> log;
    std::vector<SocketArguments> gameplay;

    void Attach(Socket& socket)
    {
        socket.OnConnect() += [this] { log.push_back("connect"); };
        socket.OnDisconnect() += [this](const std::string& reason) { log.push_back("disconnect:" + reason); };
        socket.OnError() += [this](const std::string&) { log.push_back("error"); };
        socket.On("gameplayEvent") += [this](const SocketArguments& args) {
            gameplay.push_back(args);
            std::string type = "<non-string>";
            if (!args.empty() && args[0].isString) {
                const json envelope = json::parse(args[0].text, nullptr, false);
                type = envelope.is_object() && envelope.contains("type") ? envelope["type"].get<std::string>() : "<no envelope>";
            }
            log.push_back("gameplayEvent:" + type);
        };
    }
    int Count(std::string_view entry) const { return static_cast<int>(std::count(log.begin(), log.end(), entry)); }
    bool Has(std::string_view entry) const { return Count(entry) > 0; }
};

// The bet indexes of the SetPlayerBet answers received so far, in order.
std::vector<int> BetsAnswered(const Notices& notices)
{
    std::vector<int> bets;
    for (const SocketArguments& args : notices.gameplay) {
        const json e = json::parse(args[0].text);
        if (e["type"] == "SetPlayerBet") {
            bets.push_back(e["data"]["betIndex"].get<int>());
        }
    }
    return bets;
}

std::string Envelope(std::string_view type, const json& data) { return json{{"type", type}, {"data", data}}.dump(); }

// A client of the fish server whose frames wait until the server has taken in what was sent
// and written what it answers (SettledFrames), so that no frame count depends on the machine.
struct Client {
    explicit Client(FishServerProcess& server, SocketOptions options = {})
        : manager(engine.Sockets(), server.Uri(), options)
    {
        settled.AddSource(server.InFlightSource(engine.Sockets()));
        engine.Net().SetCaFile(server.CaFile());
        notices.Attach(manager.DefaultSocket());
    }
    Socket& socket() { return manager.DefaultSocket(); }
    // Frames of `seconds` until `done` holds, at most FRAME_LIMIT.
    bool FramesUntil(const std::function<bool()>& done, float seconds = 0.0f)
    {
        return Testing::RunUntil(engine, done, FRAME_LIMIT, seconds);
    }
    bool Connect()
    {
        manager.Open();
        return FramesUntil([this] { return socket().IsConnected(); });
    }
    bool Upgrade()
    {
        return FramesUntil([this] { return manager.Transport() == SocketTransport::WebSocket; });
    }
    bool Join(const std::string& userId = "1001")
    {
        socket().Emit("findAndJoinRoom", json{{"gameServerType", "Small"}, {"userId", userId}}.dump());
        return FramesUntil([this] { return notices.Has("gameplayEvent:RefreshState"); });
    }

    // A bound that only a fault comes near.
    static constexpr int FRAME_LIMIT = 2000;

    Runtime engine;
    Testing::SettledFrames settled{engine};
    SocketManager manager;
    Notices notices;
};

// The two ways a session runs: long-polling throughout, or upgraded to a WebSocket.
struct TransportCase {
    const char* name;
    bool upgrade;
    SocketOptions Options() const
    {
        SocketOptions options;
        options.upgrade = upgrade;
        return options;
    }
};
const TransportCase TRANSPORTS[] = {{"long-polling only", false}, {"upgraded to a WebSocket", true}};

TEST(SocketIoServer, HandshakeOverPollingThenUpgradeToWebSocket)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    EXPECT_EQ(client.manager.Transport(), SocketTransport::None);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());

    // The server takes the upgrade packet on its own time after the client has sent it.
    json sessions;
    EXPECT_TRUE(client.FramesUntil([&] {
        sessions = ControlJson(*server, "GET", "sessions");
        return sessions.size() == 1 && sessions[0]["transport"] == "websocket";
    }));
    // One session: the upgrade went on with the session the handshake opened.
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["protocol"], 3);
    EXPECT_EQ(sessions[0]["transport"], "websocket");

    // The room join and its answers travel over the WebSocket.
    ASSERT_TRUE(client.Join());
    ASSERT_GE(client.notices.log.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(client.notices.log.begin(), client.notices.log.begin() + 5),
                testing::ElementsAre("connect", "gameplayEvent:GetConfig", "gameplayEvent:PlayerRegister",
                                     "gameplayEvent:PlayerJoined", "gameplayEvent:RefreshState"));
    EXPECT_EQ(client.notices.Count("connect"), 1);
}

TEST(SocketIoServer, MessagesSentAcrossTheUpgradeArriveInOrder)
{
    for (const TransportCase& c : TRANSPORTS) {
        SCOPED_TRACE(c.name);
        auto server = StartServer();
        ASSERT_TRUE(server);
        Client client(*server, c.Options());
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(client.Join());
        // Sent at once, while the probe is still under way.
        for (int i = 0; i < 20; ++i) {
            client.socket().Emit("gameplayEvent", Envelope("SetPlayerBet", {{"index", i % 5}}));
        }
        std::vector<int> bets;
        ASSERT_TRUE(client.FramesUntil([&] {
            bets = BetsAnswered(client.notices);
            // The answers may all come back over polling before the probe ends: wait for the
            // upgrade as well, so that the check below is of the outcome, not of a race.
            const bool upgradeSettled = !c.upgrade || client.manager.Transport() == SocketTransport::WebSocket;
            return bets.size() == 20 && upgradeSettled;
        }));
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(bets[i], i % 5) << i;
        }
        EXPECT_EQ(client.manager.Transport(), c.upgrade ? SocketTransport::WebSocket : SocketTransport::Polling);
    }
}

// Messages that wait while one is on its way leave the WebSocket together, in one write the
// server reads at once, rather than one TLS record each; they arrive whole and in order.
TEST(SocketIoServer, ABurstOfMessagesLeavesTheWebSocketTogether)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());
    ASSERT_TRUE(client.Join());
    const auto reads = [&] {
        const json sessions = ControlJson(*server, "GET", "sessions");
        return sessions.size() == 1 ? sessions[0]["webSocketReads"].get<int>() : -1;
    };
    const int before = reads();
    ASSERT_GE(before, 0);
    constexpr int BURST = 40;
    // A long one among them goes out in more than one piece.
    client.socket().Emit("gameplayEvent", Envelope("SetPlayerBet", {{"index", 1}, {"note", std::string(9000, 'x')}}));
    for (int i = 1; i < BURST; ++i) {
        client.socket().Emit("gameplayEvent", Envelope("SetPlayerBet", {{"index", i % 5}}));
    }
    std::vector<int> bets;
    ASSERT_TRUE(client.FramesUntil([&] {
        bets = BetsAnswered(client.notices);
        return bets.size() == BURST;
    }));
    for (int i = 0; i < BURST; ++i) {
        EXPECT_EQ(bets[static_cast<std::size_t>(i)], i == 0 ? 1 : i % 5) << i;
    }
    EXPECT_LE(reads() - before, 6);
    EXPECT_EQ(client.manager.Transport(), SocketTransport::WebSocket);
}

// One ping a second of engine time; the client gives the session up 5 s after a ping without
// answer. The server (on real time) allows 6 s between pings, far more than a test loop takes.
FishServerSetup QuickHeartbeat()
{
    FishServerSetup setup;
    setup.pingIntervalMs = 1000;
    setup.pingTimeoutMs = 5000;
    return setup;
}

TEST(SocketIoServer, PingsOnTheEngineClockKeepTheSession)
{
    auto server = StartServer(QuickHeartbeat());
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());

    // Each ping the server answers: a pong that did not come would end the session 5 s on.
    const auto pings = [&] {
        const json sessions = ControlJson(*server, "GET", "sessions");
        return sessions.size() == 1 ? sessions[0]["pings"].get<int>() : -1;
    };
    for (int second = 1; second <= 12; ++second) {
        client.engine.Step(1.0f);
        ASSERT_TRUE(client.FramesUntil([&] { return pings() == second; })) << "no ping " << second;
        // The frame after brings the pong, from which the next ping is a second away.
        client.engine.Step(0.0f);
    }
    EXPECT_TRUE(client.socket().IsConnected());
    EXPECT_FALSE(client.notices.Has("disconnect:ping timeout"));
    EXPECT_EQ(client.notices.Count("connect"), 1) << "the one session lives";
    EXPECT_EQ(pings(), 12);
}

TEST(SocketIoServer, UnansweredPingEndsTheSessionAfterPingTimeout)
{
    auto server = StartServer(QuickHeartbeat());
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());
    ControlJson(*server, "POST", "pong", R"({"mute":true})");

    client.engine.Step(1.0f);  // the ping goes out
    ASSERT_TRUE(client.FramesUntil([&] {
        const json s = ControlJson(*server, "GET", "sessions");
        return s.size() == 1 && s[0]["pings"] == 1;
    }));
    client.engine.Step(4.5f);
    EXPECT_TRUE(client.socket().IsConnected());
    client.engine.Step(0.5f);
    EXPECT_THAT(client.notices.log, testing::ElementsAre("connect", "disconnect:ping timeout"));
    // It connects again after the first delay (1 s, spread by half at the most).
    client.engine.Step(1.6f);
    EXPECT_TRUE(client.FramesUntil([&] { return client.notices.Count("connect") == 2; }));
}

TEST(SocketIoServer, ServerSideDropRaisesDisconnectAndReconnects)
{
    for (const TransportCase& c : TRANSPORTS) {
        SCOPED_TRACE(c.name);
        auto server = StartServer();
        ASSERT_TRUE(server);
        SocketOptions options = c.Options();
        options.randomizationFactor = 0.0f;
        Client client(*server, options);
        ASSERT_TRUE(client.Connect());
        if (c.upgrade) {
            ASSERT_TRUE(client.Upgrade());
        }
        const json before = ControlJson(*server, "GET", "sessions");
        ASSERT_EQ(before.size(), 1u);
        ControlJson(*server, "POST", "drop");
        ASSERT_TRUE(client.FramesUntil([&] { return !client.socket().IsConnected(); }));
        EXPECT_EQ(client.notices.log.back(), "disconnect:transport close");

        // The first attempt waits 1 s of engine time.
        client.engine.Step(0.9f);
        client.engine.Step(0.0f);
        EXPECT_FALSE(client.socket().IsConnected());
        client.engine.Step(0.2f);
        ASSERT_TRUE(client.FramesUntil([&] { return client.socket().IsConnected(); }));
        const json after = ControlJson(*server, "GET", "sessions");
        ASSERT_EQ(after.size(), 1u);
        EXPECT_NE(after[0]["sid"], before[0]["sid"]) << "a new session";
        EXPECT_EQ(client.notices.Count("connect"), 2);
        EXPECT_EQ(client.notices.Count("disconnect:transport close"), 1);
    }
}

TEST(SocketIoServer, CloseInsideTheDisconnectHandlerStopsReconnection)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    int disconnects = 0;
    client.socket().OnDisconnect() += [&](const std::string&) {
        ++disconnects;
        client.manager.Close();
    };
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());
    ControlJson(*server, "POST", "drop");
    ASSERT_TRUE(client.FramesUntil([&] { return disconnects > 0; }));
    for (int i = 0; i < 20; ++i) {
        client.engine.Step(1.0f);
    }
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(client.notices.Count("connect"), 1);
    EXPECT_EQ(client.manager.Transport(), SocketTransport::None);
}

TEST(SocketIoServer, CloseRaisesDisconnectInsideTheCall)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());
    bool insideClose = false;
    std::vector<bool> raisedInside;
    client.socket().OnDisconnect() += [&](const std::string&) { raisedInside.push_back(insideClose); };

    insideClose = true;
    client.manager.Close();
    insideClose = false;
    EXPECT_EQ(raisedInside, std::vector<bool>{true});
    EXPECT_EQ(client.notices.log.back(), "disconnect:forced close");
    EXPECT_FALSE(client.socket().IsConnected());

    // Nothing more follows: no second disconnect, no reconnection; the server sees the end
    // (the closing handshake goes on in the frames that follow).
    client.manager.Close();
    ASSERT_TRUE(client.FramesUntil([&] { return ControlJson(*server, "GET", "sessions").empty(); }));
    client.engine.StepFrames(10, 1.0f);
    EXPECT_EQ(raisedInside.size(), 1u);
    EXPECT_EQ(client.notices.Count("connect"), 1);
}

TEST(SocketIoServer, NoticesArriveOnlyInTheTransportStageOfTheMainThread)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    const char* stage = "between frames";
    // The Destroy stage's hook runs last before the Transport stage: from it on, the frame is in
    // the Transport stage until the hook added there (after the engine's own pumps).
    const char* names[] = {"scenes", "input", "physics", "update", "late update", "tweens", "audio", "transport stage"};
    for (int s = 0; s < static_cast<int>(FrameStage::Transport); ++s) {
        client.engine.AddHook(static_cast<FrameStage>(s), [&stage, name = names[s]] { stage = name; });
    }
    client.engine.AddHook(FrameStage::Transport, [&stage] { stage = "between frames"; });
    std::vector<std::string> stages;
    const auto mainThread = std::this_thread::get_id();
    bool otherThread = false;
    auto record = [&] {
        stages.push_back(stage);
        otherThread = otherThread || std::this_thread::get_id() != mainThread;
    };
    client.socket().OnConnect() += record;
    client.socket().On("gameplayEvent") += [&](const SocketArguments&) { record(); };

    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Join());
    // Messages that arrive while nobody steps a frame wait for the next frame.
    ControlJson(*server, "POST", "send", json{{"messages", {{{"type", "LevelChanged"}, {"data", {{"levelId", 1}}}}}}}.dump());
    const std::size_t before = stages.size();
    client.settled.Settle();
    EXPECT_EQ(stages.size(), before);
    ASSERT_TRUE(client.FramesUntil([&] { return client.notices.Has("gameplayEvent:LevelChanged"); }));

    EXPECT_FALSE(otherThread);
    ASSERT_FALSE(stages.empty());
    for (const std::string& s : stages) {
        EXPECT_EQ(s, "transport stage");
    }
}

TEST(SocketIoServer, AnAnswerThatComesDuringTheFrameThatAskedWaitsForTheNextFrame)
{
    auto server = StartServer(HeldClock());
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());
    ASSERT_TRUE(client.Join());
    // The quickest server there is: the frame asks in its Update stage and has the answer on
    // the wire before its Transport stage.
    bool ask = false;
    bool answerWaiting = false;
    client.engine.AddHook(FrameStage::Update, [&] {
        if (ask) client.socket().Emit("gameplayEvent", Envelope("GetAccountInfo", json::object()));
    });
    client.engine.AddHook(FrameStage::LateUpdate, [&] {
        if (!std::exchange(ask, false)) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_LIMIT_MS);
        while (!answerWaiting && std::chrono::steady_clock::now() < deadline) {
            client.engine.Sockets().RunWire(1);
            for (const SocketFlow& flow : client.engine.Sockets().Flows()) answerWaiting = answerWaiting || flow.unread;
        }
    });
    ask = true;
    client.engine.Step(0.0f);
    ASSERT_TRUE(answerWaiting);
    EXPECT_FALSE(client.notices.Has("gameplayEvent:GetAccountInfo"));
    client.engine.Step(0.0f);
    EXPECT_EQ(client.notices.Count("gameplayEvent:GetAccountInfo"), 1);
}

TEST(SocketIoServer, ServerNamespaceDisconnectIsNotReconnected)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Upgrade());
    ControlJson(*server, "POST", "disconnect");
    ASSERT_TRUE(client.FramesUntil([&] { return !client.socket().IsConnected(); }));
    EXPECT_EQ(client.notices.log.back(), "disconnect:io server disconnect");
    client.engine.StepFrames(10, 1.0f);
    EXPECT_EQ(client.notices.Count("connect"), 1);
}

TEST(SocketIoServer, ArgumentsReachHandlersAsTheyCame)
{
    // No fish come between the messages sent here.
    auto server = StartServer(HeldClock());
    ASSERT_TRUE(server);
    Client client(*server);
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(client.Join());
    client.notices.gameplay.clear();
    const json messages = {
        {{"argument", {{"type", "LevelChanged"}, {"data", {{"levelId", 2}}}}}},
        {{"text", "{\"type\":\"Level"}},
        {{"text", "\xF0\x9F\x90\x9F \xC3\xA9"}},
    };
    ControlJson(*server, "POST", "send", json{{"messages", messages}}.dump());
    ASSERT_TRUE(client.FramesUntil([&] { return client.notices.gameplay.size() == 3; }));
    EXPECT_EQ(client.notices.gameplay[0][0], (SocketArgument{false, R"({"data":{"levelId":2},"type":"LevelChanged"})"}));
    EXPECT_EQ(client.notices.gameplay[1][0], (SocketArgument{true, "{\"type\":\"Level"}));
    EXPECT_EQ(client.notices.gameplay[2][0], (SocketArgument{true, "\xF0\x9F\x90\x9F \xC3\xA9"}));
}

TEST(SocketIoServer, EmitsWhileNotConnectedAreDropped)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    Client client(*server);
    client.socket().Emit("gameplayEvent", Envelope("GetConfig", json::object()));
    ASSERT_TRUE(client.Connect());
    client.socket().Emit("gameplayEvent", Envelope("GetAccountInfo", {{"refresh", true}}));
    // Frames move the request on.
    ASSERT_TRUE(client.FramesUntil([&] { return !ControlJson(*server, "GET", "received").empty(); }));
    const json received = ControlJson(*server, "GET", "received");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["type"], "GetAccountInfo");
    EXPECT_EQ(received[0]["argType"], "string");
}

TEST(SocketIoServer, RefusedNamespaceRaisesTheErrorNotice)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    ControlJson(*server, "POST", "refuse");
    Client client(*server);
    std::vector<std::string> errors;
    client.socket().OnError() += [&](const std::string& text) { errors.push_back(text); };
    client.manager.Open();
    ASSERT_TRUE(client.FramesUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{R"("connection refused by the stand-in")"});
    EXPECT_FALSE(client.socket().IsConnected());
    EXPECT_FALSE(client.notices.Has("connect"));
}

TEST(SocketIoServer, LongPollingVerifiesTheCertificate)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    // Only the system's authorities: the stand-in's test certificate is not among them.
    Runtime engine;
    SocketOptions options;
    options.reconnection = false;
    SocketManager manager(engine.Sockets(), server->Uri(), options);
    Notices notices;
    notices.Attach(manager.DefaultSocket());
    manager.Open();
    ASSERT_TRUE(StepUntil(engine, [&] { return notices.Has("error"); }));
    EXPECT_FALSE(notices.Has("connect"));
}

TEST(SocketIoServer, WebSocketVerifiesTheCertificateAndItsHost)
{
    auto server = StartServer();
    ASSERT_TRUE(server);
    struct Case {
        const char* name;
        std::string host;
        bool trustTheStandIn;
        bool opens;
    };
    const Case cases[] = {
        {"trusted, for this address", "127.0.0.1", true, true},
        {"trusted, for this name", "localhost", true, true},
        {"an unknown authority", "127.0.0.1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Detail::WebSocketLoop loop;
        auto inbox = std::make_shared<Detail::WebSocketInbox>();
        Detail::WebSocketTarget target{c.host, std::to_string(server->Port()), "/socket.io/?EIO=3&transport=websocket",
                                       c.trustTheStandIn ? server->CaFile() : ""};
        auto connection = loop.Connect(target, inbox);
        std::vector<Detail::WebSocketEvent> events;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_LIMIT_MS);
        while (events.empty() && std::chrono::steady_clock::now() < deadline) {
            loop.WaitUntil(deadline);
            inbox->TakeAll(events);
        }
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].kind, c.opens ? Detail::WebSocketEvent::Kind::Open : Detail::WebSocketEvent::Kind::Closed) << events[0].text;
        if (!c.opens) {
            EXPECT_THAT(events[0].text, testing::HasSubstr("TLS handshake failed"));
        }
    }
}

TEST(SocketIoServer, AnAttemptThatNeverOpensTimesOutOnTheEngineClock)
{
    Testing::LoopbackListener silent(8); // accepts connections and never answers
    Runtime engine;
    SocketOptions options;
    options.reconnection = false;
    SocketManager manager(engine.Sockets(), "https://127.0.0.1:" + std::to_string(silent.Port()) + "/socket.io/", options);
    Notices notices;
    notices.Attach(manager.DefaultSocket());
    manager.Open();
    engine.Step(10.0f);
    engine.Step(9.5f);
    EXPECT_TRUE(notices.log.empty());
    engine.Step(0.5f);
    EXPECT_EQ(notices.log, std::vector<std::string>{"error"});
    // Without reconnection nothing follows: another attempt would end as this one did.
    engine.StepFrames(25, 1.0f);
    EXPECT_EQ(notices.log, std::vector<std::string>{"error"});
}

// A fixed draw for the reconnection spread.
class FixedRandom final : public IRandom {
public:
    explicit FixedRandom(float value) : _value(value) {}
    int Range(int minInclusive, int) override { return minInclusive; }
    float Range(float, float) override { return _value; }

private:
    float _value;
};

TEST(SocketIoServer, RefusedAttemptsRetryWithGrowingDelays)
{
    struct Case {
        const char* name;
        float draw;
        float factor;
        std::vector<float> delays;
    };
    // Doubling from 1 s up to 5 s; the draw moves each delay down (even tenth) or up (odd tenth)
    // by draw x factor of itself, still at most 5 s.
    const Case cases[] = {
        {"no spread", 0.0f, 0.0f, {1.0f, 2.0f, 4.0f, 5.0f, 5.0f}},
        {"spread down", 0.2f, 0.5f, {0.9f, 1.8f, 3.6f, 5.0f, 5.0f}},
        {"spread up", 0.75f, 0.5f, {1.375f, 2.75f, 5.0f, 5.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime engine;
        engine.SetRandom(std::make_unique<FixedRandom>(c.draw));
        SocketOptions options;
        options.randomizationFactor = c.factor;
        // Nothing listens on port 1: every attempt is refused at once.
        SocketManager manager(engine.Sockets(), "https://127.0.0.1:1/socket.io/", options);
        Notices notices;
        notices.Attach(manager.DefaultSocket());
        manager.Open();
        ASSERT_TRUE(StepUntil(engine, [&] { return notices.Count("error") == 1; }));
        for (std::size_t i = 0; i < c.delays.size(); ++i) {
            SCOPED_TRACE(i);
            engine.Step(c.delays[i] - 0.01f);
            engine.Step(0.0f);
            EXPECT_EQ(notices.Count("error"), static_cast<int>(i) + 1);
            engine.Step(0.02f);
            ASSERT_TRUE(StepUntil(engine, [&] { return notices.Count("error") == static_cast<int>(i) + 2; }));
        }
        EXPECT_EQ(notices.Count("connect"), 0);
    }
}

// A manager of the default options, opened on `uri`, and what its socket reported.
struct OpenedManager {
    explicit OpenedManager(const std::string& uri) : manager(engine.Sockets(), uri)
    {
        notices.Attach(manager.DefaultSocket());
        manager.Open();
    }
    Runtime engine;
    SocketManager manager;
    Notices notices;
};

// A server that opens sessions whose id needs escaping, then refuses every request of them:
// each session ends before its namespace connects.
TEST(SocketIoServer, SessionsThatNeverConnectGiveUpAfterTheTimeoutAndTheSessionIdIsEscaped)
{
    const std::string sid = "a+b&c=d/e f";
    std::atomic<int> handshakes{0};
    std::mutex mutex;
    std::vector<std::string> sessionTargets;
    std::vector<std::string> sessionIds;
    Testing::TestServer server;
    server.server.set_keep_alive_max_count(1);
    server.server.Get("/socket.io/", [&](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_param("sid")) {
            ++handshakes;
            const json open = {
                {"sid", sid}, {"upgrades", json::array()}, {"pingInterval", 25000}, {"pingTimeout", 5000}};
            res.set_content(SocketIoWire::EncodePayload(
                                {SocketIoWire::EncodePacket(SocketIoWire::EnginePacketType::Open, open.dump())}),
                            "text/plain");
            return;
        }
        std::lock_guard lock(mutex);
        sessionTargets.push_back(req.target);
        sessionIds.push_back(req.get_param_value("sid"));
        res.status = 400;
    });
    server.Start();

    OpenedManager opened(server.Url("/socket.io/"));
    Runtime& engine = opened.engine;
    Notices& notices = opened.notices;
    const auto failed = [&] { return notices.Has("error"); };
    ASSERT_TRUE(StepUntil(engine, failed, 0.25f));
    EXPECT_GE(engine.GetTime().RealtimeSinceStartup(), 20.0);
    EXPECT_EQ(notices.log, std::vector<std::string>{"error"});
    const int tried = handshakes.load();
    EXPECT_GE(tried, 2);
    for (int i = 0; i < 40; ++i) {
        engine.Sockets().WaitForActivity(20);
        engine.Step(0.5f);
    }
    EXPECT_EQ(handshakes.load(), tried) << "no attempt after giving up";

    std::lock_guard lock(mutex);
    ASSERT_FALSE(sessionTargets.empty());
    EXPECT_NE(sessionTargets.front().find("&sid=a%2Bb%26c%3Dd%2Fe%20f"), std::string::npos) << sessionTargets.front();
    EXPECT_EQ(sessionIds.front(), sid);
}

// A server that opens sessions and keeps them alive (every poll answered at once with a noop
// packet) but never connects the namespace: the connect deadline ends the session while it
// lives, and no attempt follows.
TEST(SocketIoServer, ALiveSessionWhoseNamespaceNeverConnectsGivesUpAfterTheTimeout)
{
    std::atomic<int> handshakes{0};
    std::atomic<int> polls{0}; // of the session "s1"
    std::atomic<int> closePackets{0};
    Testing::TestServer server;
    server.server.Get("/socket.io/", [&](const httplib::Request& req, httplib::Response& res) {
        const json open = {{"sid", "s1"}, {"upgrades", json::array()}, {"pingInterval", 25000}, {"pingTimeout", 5000}};
        const std::string packet = req.has_param("sid")
                                       ? SocketIoWire::EncodePacket(SocketIoWire::EnginePacketType::Noop)
                                       : SocketIoWire::EncodePacket(SocketIoWire::EnginePacketType::Open, open.dump());
        if (!req.has_param("sid")) ++handshakes;
        if (req.has_param("sid") && req.get_param_value("sid") == "s1") ++polls;
        res.set_content(SocketIoWire::EncodePayload({packet}), "text/plain");
    });
    server.server.Post("/socket.io/", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.body ==
            SocketIoWire::EncodePayload({SocketIoWire::EncodePacket(SocketIoWire::EnginePacketType::Close)})) {
            ++closePackets;
        }
        res.set_content("ok", "text/plain");
    });
    server.Start();

    OpenedManager opened(server.Url("/socket.io/"));
    Runtime& engine = opened.engine;
    Notices& notices = opened.notices;
    ASSERT_TRUE(StepUntil(engine, [&] { return polls.load() > 0; }));
    // Frames of a quarter second up to just before the limit, then past it.
    while (engine.GetTime().RealtimeSinceStartup() < 19.5) {
        engine.Sockets().WaitForActivity(20);
        engine.Step(0.25f);
    }
    EXPECT_TRUE(notices.log.empty());
    const int polled = polls.load();
    ASSERT_TRUE(StepUntil(
        engine, [&] { return polls.load() > polled || notices.Has("error"); }, 0.0f));
    EXPECT_GT(polls.load(), polled) << "the session lives";
    ASSERT_TRUE(StepUntil(
        engine, [&] { return notices.Has("error"); }, 0.25f));
    EXPECT_LT(engine.GetTime().RealtimeSinceStartup(), 20.5);
    EXPECT_EQ(notices.log, std::vector<std::string>{"error"});
    for (int i = 0; i < 80; ++i) {
        engine.Sockets().WaitForActivity(20);
        engine.Step(0.5f);
    }
    EXPECT_EQ(handshakes.load(), 1) << "no attempt after giving up";
    EXPECT_EQ(closePackets.load(), 1) << "the server is told that the session ends";
    EXPECT_EQ(notices.log, std::vector<std::string>{"error"});
}

} // namespace
} // namespace Engine
