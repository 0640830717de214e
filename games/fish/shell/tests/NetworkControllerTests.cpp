// The fish game's connection against the fish server stand-in (the real socket.io package),
// started per test on a free loopback port. Frames are stepped by hand; between frames a test
// waits for network activity, never for time.

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/json/JsonValue.h"
#include "engine/net/NetManager.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/NetworkController.h"
#include "games/fish/shell/net/ServerMessages.h"
#include "tools/fish-server/FishServerProcess.h"
#include "engine/app/testing/SettledFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using FishServer::FishServerProcess;
using Networking::ServerGameplayEventType;

// Half a minute of frames of 1/30 s: a bound that only a fault comes near.
constexpr int FRAME_LIMIT = 30 * 30;

TEST(ServerDomain, TheSecondEditionTakesTheSecondPort)
{
    struct Case {
        const char* edition;
        const char* want;
    };
    const Case cases[] = {
        {"ZORLITH_NUBREL", "https://fish.example:8090"},
        {"ZORLITH_QUOLT", "https://fish.example:8080"},
        {"", "https://fish.example:8080"},
        {"zorlith_nubrel", "https://fish.example:8080"},
    };
    const FishServerAddress address{"https://fish.example/", 8080, 8090};
    for (const Case& c : cases) EXPECT_EQ(ServerDomain(address, c.edition), c.want) << c.edition;
}

TEST(GameEventReceived, ARaiseWalksTheListAsItStoodWhenItBegan)
{
    GameEventReceived event;
    std::vector<std::string> calls;
    // Both handles stand before the handlers because the first handler captures them by reference,
    // and `second` gets its value only after that handler was added.
    Engine::EventHandle second;
    Engine::EventHandle added;
    event.Add([&](Engine::Socket*, const GameEvent&) {
        calls.push_back("first");
        // The first raise drops "second" from the list but still calls it, because the raise walks
        // the list as it was. The second raise comes here with a handle already removed, which
        // must leave the other subscribers in place.
        event.Remove(second);
        // This handler runs in both raises. Without the check on `added`, the second raise would
        // subscribe another "added".
        if (!added.Valid()) added = event.Add([&](Engine::Socket*, const GameEvent&) { calls.push_back("added"); });
    });
    second = event.Add([&](Engine::Socket*, const GameEvent&) { calls.push_back("second"); });
    event.Raise(nullptr, GameEvent{});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"})) << "removed during the raise, still called";
    calls.clear();
    event.Raise(nullptr, GameEvent{});
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

// A controller connected to a fresh stand-in, with what its subscribers saw.
struct Table {
    Table()
    {
        // The table clock stands still: nothing arrives but what a test sends or asks for.
        FishServer::FishServerSetup setup;
        setup.manualClock = true;
        auto started = FishServerProcess::Start(setup);
        if (!started) {
            // A constructor cannot use a fatal gtest assertion, so a failed start is recorded here
            // and the table is left half built, with `server` and `network` null. Each test
            // therefore asserts `table.server` before it touches the controller.
            ADD_FAILURE() << started.ErrorMessage();
            return;
        }
        server = std::move(started).Value();
        // From here on an engine step first waits for what is in flight between server and
        // sockets. This is what lets the tests count frames instead of sleeping.
        settled.AddSource(server->InFlightSource(engine.Sockets()));
        // The address below is https, so the engine has to know the server's CA file before the
        // first connection is tried.
        engine.Net().SetCaFile(server->CaFile());
        // The edition given to the controller is not the one that selects the second port, so the
        // real port stands first and the 1 only fills the other place.
        const FishServerAddress address{"https://127.0.0.1", server->Port(), 1};
        network = std::make_unique<NetworkController>(engine.Sockets(), address, [] { return "ZORLITH_QUOLT"; });
        network->Init();
        // The counters are attached before any test calls Connect, so the first connection is
        // counted too.
        network->ConnectedEvent += [this] { ++connects; };
        network->DisconnectedEvent += [this] { ++disconnects; };
    }

    // Kept out of the constructor because the order of subscribers and their absence matter: one
    // test adds a throwing handler first, another lets messages pass before anyone listens.
    void Subscribe()
    {
        network->GameEventReceivedEvent.Add([this](Engine::Socket*, const GameEvent& e) { types.push_back(e.type); });
    }

    // One frame: the engine (which delivers the socket's notices, once the server has answered
    // what was sent), then the controller.
    void Frame()
    {
        engine.Step(1.0f / 30.0f);
        network->Update();
    }

    // The condition is asked before each frame, so one that already holds costs no frame, and once
    // more for the result. It must therefore have no side effects. After FRAME_LIMIT frames
    // without success the answer is false, and the caller's assertion reports it.
    bool FrameUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < FRAME_LIMIT && !done(); ++i) Frame();
        return done();
    }

    bool Has(std::string_view type) const { return std::find(types.begin(), types.end(), type) != types.end(); }

    // Needs Subscribe first: the end of the join is seen through `types`, and without a subscriber
    // the wait for "RefreshState" would run to the frame limit.
    bool JoinSmallRoom()
    {
        network->Connect();
        // A JoinRoom sent before the connection stands would be lost, so the join waits for it.
        if (!FrameUntil([this] { return network->IsConnected(); })) return false;
        network->JoinRoom("Small", "1001");
        return FrameUntil([this] { return Has("RefreshState"); });
    }

    // A refused request fails the test but does not end it; the caller gets an empty value. An
    // accepted one must answer with JSON, since the parse result is taken unchecked.
    Engine::JsonValue Control(std::string_view route, std::string_view body)
    {
        auto answer = server->Control("POST", route, body);
        EXPECT_TRUE(answer) << answer.ErrorMessage();
        return answer ? Engine::JsonValue::Parse(answer.Value()).Value() : Engine::JsonValue();
    }

    // Texts that the server received from the client, of the gameplay message `type`.
    int Received(std::string_view type)
    {
        auto answer = server->Control("GET", "received");
        EXPECT_TRUE(answer);
        int count = 0;
        const Engine::JsonValue entries = Engine::JsonValue::Parse(answer.Value()).Value();
        for (const Engine::JsonValue& entry : entries.AsArray()) {
            const Engine::JsonValue* text = entry.Find("text");
            // The name is searched together with its quotes, so a longer name that merely begins
            // with it does not count. Entries without a text are passed over, and a text counts
            // once however often it holds the name.
            if (text && text->IsString() && text->AsString().find("\"" + std::string(type) + "\"") != std::string::npos)
                ++count;
        }
        return count;
    }

    // Members are destroyed from the last to the first, so the order here is a rule: the
    // controller goes before the engine whose sockets it uses, `settled` goes before the engine it
    // refers to, and the server outlives them all.
    std::unique_ptr<FishServerProcess> server;
    Engine::Runtime engine;
    Engine::Testing::SettledFrames settled{engine};
    std::unique_ptr<NetworkController> network;
    std::vector<std::string> types;
    int connects = 0;
    int disconnects = 0;
};

TEST(NetworkController, JoinsARoomAndHearsTheTableOnlyInsideUpdate)
{
    Table table;
    ASSERT_TRUE(table.server);
    table.Subscribe();
    // The stand-in at the given address answers at its Socket.IO path.
    ASSERT_TRUE(table.JoinSmallRoom());
    EXPECT_EQ(table.connects, 1);
    EXPECT_TRUE(table.Has("GetConfig"));
    EXPECT_TRUE(table.Has("PlayerRegister"));

    // Messages that arrive while the engine steps wait in the queue for the controller.
    table.Control("send", R"({"messages": [{"type": "LevelChanged", "data": {"levelId": 1}},
        {"type": "LevelWillChange", "data": {"index": 2}}, {"type": "WonAmount", "data": {"playerId": 0}}]})");
    // Only what the join left behind is cleared. The three new messages cannot be lost by it, as
    // they reach `types` only through Update.
    table.types.clear();
    // Each step begins once what was sent has come: the first takes the three in.
    for (int i = 0; i < 3; ++i) table.engine.Step(1.0f / 30.0f);
    EXPECT_TRUE(table.types.empty()) << "nothing reaches a subscriber outside Update";
    // A single Update hands out the whole queue, in the order of sending.
    table.network->Update();
    EXPECT_EQ(table.types, (std::vector<std::string>{"LevelChanged", "LevelWillChange", "WonAmount"}));
}

TEST(NetworkController, MessagesThatCannotBeOfferedAreSkippedAndTheRestGoOn)
{
    Table table;
    ASSERT_TRUE(table.server);
    table.Subscribe();
    ASSERT_TRUE(table.JoinSmallRoom());
    table.types.clear();
    // Started after the join, so that the errors found below can only come from the messages sent
    // next.
    Engine::LogCapture log;
    table.Control("send", R"({"messages": [{"argument": {"type": "LevelChanged", "data": {}}},
        {"text": "{\"type\": \"LevelCh"}, {"type": "NoSuchServerMessage", "data": {}}, {"text": "[1, 2]"},
        {"type": "LevelChanged", "data": {"levelId": 3}}]})");
    // The readable message is sent last and serves as the mark: once it is heard, the four before
    // it have been dealt with.
    ASSERT_TRUE(table.FrameUntil([&] { return table.Has("LevelChanged"); }));
    EXPECT_EQ(table.types, (std::vector<std::string>{"LevelChanged"}));
    EXPECT_TRUE(LogContains(log, "gameplayEvent skipped: its argument is not a text", Engine::LogLevel::Error));
    EXPECT_TRUE(LogContains(log, "gameplayEvent skipped: the message is not JSON", Engine::LogLevel::Error));
    EXPECT_TRUE(LogContains(log, "gameplayEvent skipped: unknown type", Engine::LogLevel::Error));
    EXPECT_TRUE(LogContains(log, "gameplayEvent skipped: the message is not an object", Engine::LogLevel::Error));
    // The quote after LevelCh keeps the whole name LevelChanged from matching, so only a quotation
    // of the cut text would be found.
    EXPECT_FALSE(LogContains(log, "LevelCh\"")) << "inbound texts are never logged";
    EXPECT_TRUE(table.network->IsConnected());
}

TEST(NetworkController, AHandlerThatFailsDoesNotStopTheQueue)
{
    Table table;
    ASSERT_TRUE(table.server);
    // Added before the recording subscriber, so it is called first for each message.
    table.network->GameEventReceivedEvent.Add([](Engine::Socket*, const GameEvent& e) {
        if (e.type == "LevelWillChange") throw std::runtime_error("no level");
    });
    table.Subscribe();
    ASSERT_TRUE(table.JoinSmallRoom());
    table.types.clear();
    Engine::LogCapture log;
    table.Control("send",
                  R"({"messages": [{"type": "LevelWillChange", "data": {}}, {"type": "LevelChanged", "data": {}}]})");
    ASSERT_TRUE(table.FrameUntil([&] { return table.Has("LevelChanged"); }));
    // LevelWillChange is missing because the exception ended the round of subscribers for that
    // message before the recorder's turn. The next message starts a new round.
    EXPECT_EQ(table.types, (std::vector<std::string>{"LevelChanged"}));
    EXPECT_TRUE(LogContains(log, "no level", Engine::LogLevel::Error));
}

TEST(NetworkController, DisconnectRaisesDisconnectedInsideTheCallOnce)
{
    Table table;
    ASSERT_TRUE(table.server);
    table.Subscribe();
    ASSERT_TRUE(table.JoinSmallRoom());
    table.network->Disconnect();
    // No frame lies between the call and this check: the event has to come from within Disconnect
    // itself.
    EXPECT_EQ(table.disconnects, 1);
    EXPECT_FALSE(table.network->IsConnected());
    table.network->Disconnect();
    EXPECT_EQ(table.disconnects, 1) << "nothing while not connected";

    // Sends while disconnected are lost.
    table.network->SendGameplayMessage(
        ClientGameplayEvent<Networking::SetPlayerBetGEData>{Networking::ClientGameplayEventType::SetPlayerBet, {1}});
    table.network->JoinRoom("Small", "1001");
    // Five frames leave room for a late send or a reconnection to show, before the server's own
    // record and the connect counter are read.
    for (int i = 0; i < 5; ++i) table.Frame();
    EXPECT_EQ(table.Received("SetPlayerBet"), 0);
    EXPECT_EQ(table.connects, 1) << "a closed manager does not reconnect";
}

TEST(NetworkController, AServerDropClearsTheQueueAndEndsTheConnection)
{
    Table table;
    ASSERT_TRUE(table.server);
    table.Subscribe();
    ASSERT_TRUE(table.JoinSmallRoom());
    table.types.clear();
    // The messages and the drop arrive together; the queue never reaches the subscribers.
    table.Control("faults", R"({"kind": "drop", "type": "SetPlayerBet"})");
    // The fault is set before the bet that sets it off, and the message is sent between the two,
    // so it is on its way when the connection falls.
    table.Control("send", R"({"messages": [{"type": "LevelChanged", "data": {}}]})");
    table.network->SendGameplayMessage(
        ClientGameplayEvent<Networking::SetPlayerBetGEData>{Networking::ClientGameplayEventType::SetPlayerBet, {1}});
    ASSERT_TRUE(table.FrameUntil([&] { return table.disconnects > 0; }));
    EXPECT_EQ(table.disconnects, 1);
    EXPECT_FALSE(table.network->IsConnected());
    // One more Update, as a message left in the queue would be handed out here.
    table.network->Update();
    EXPECT_TRUE(table.types.empty()) << "the queue went with the connection";
    for (int i = 0; i < 5; ++i) table.Frame();
    EXPECT_EQ(table.connects, 1) << "the forced path closes the manager: no reconnection";
}

TEST(NetworkController, AHugeErrorFromTheServerIsLoggedAsAnExcerptAndEndsTheConnection)
{
    Table table;
    ASSERT_TRUE(table.server);
    table.Control("refuse", R"({"message": ")" + std::string(100000, 'r') + R"("})");
    Engine::LogCapture log;
    table.network->Connect();
    ASSERT_TRUE(table.FrameUntil([&] { return table.disconnects > 0; }));
    EXPECT_EQ(table.connects, 0);
    // The excerpt must still show some of the server's text. The failure note is cut as well, so
    // that a failing run does not print the hundred thousand letters.
    EXPECT_TRUE(LogContains(log, "rrrr", Engine::LogLevel::Error)) << LogText(log).substr(0, 500);
    // The bound holds for each entry of the log, not just for the one with the excerpt, so the
    // long text cannot slip in by another line.
    for (const Engine::LogEntry& entry : log.Entries()) {
        EXPECT_LT(entry.message.size(), 400u) << entry.message.substr(0, 100);
    }
}

TEST(NetworkController, WithoutSubscribersMessagesAreConsumedUnread)
{
    Table table;
    ASSERT_TRUE(table.server);
    Engine::LogCapture log;
    table.network->Connect();
    // Only the connection is awaited and no room is joined, because JoinSmallRoom would need a
    // subscriber.
    ASSERT_TRUE(table.FrameUntil([&] { return table.network->IsConnected(); }));
    // This text is not JSON. With a subscriber it would log "gameplayEvent skipped: the message is
    // not JSON", so a quiet log shows that it was not read at all.
    table.Control("send", R"({"messages": [{"text": "no envelope"}]})");
    // Each step begins once what was sent has come.
    for (int i = 0; i < 3; ++i) table.engine.Step(1.0f / 30.0f);
    table.network->Update();
    // Consumed: a subscriber that comes now hears nothing of it.
    table.Subscribe();
    table.network->Update();
    EXPECT_TRUE(table.types.empty());
    EXPECT_FALSE(LogContains(log, "gameplayEvent skipped")) << "nothing is read without a subscriber";
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
