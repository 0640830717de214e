// Frames that wait for what is in flight (SettledFrames on NetSettle): the answer to a request
// sent before a frame comes in that frame however long the server takes, an answer held on
// purpose lets the frames go on, one that ends during a frame comes in the next, and a wait
// that runs out names what was in flight.

#include "engine/app/Engine.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/net/NetManager.h"
#include "engine/net/NetSettle.h"
#include "engine/net/tests/TestServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>

namespace Engine {
namespace {

struct Server {
    Server()
    {
        // One request per connection, so that stopping the server never waits for idle ones.
        server.server.set_keep_alive_max_count(1);
        server.server.Get(
            "/now", [](const httplib::Request&, httplib::Response& res) { res.set_content("now", "text/plain"); });
        server.server.Get("/held", [this](const httplib::Request& req, httplib::Response& res) {
            gate.Hold(req);
            res.set_content("late", "text/plain");
        });
        // Slow, not held on purpose: the client's frames wait for it.
        server.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowGate.Wait();
            res.set_content("slow", "text/plain");
        });
        server.Start();
    }
    ~Server()
    {
        gate.Open();
        slowGate.Open();
    }

    Testing::Gate gate;
    Testing::Gate slowGate;
    Testing::TestServer server;
};

TEST(SettledFrames, AnAnswerComesInTheFirstFrameHoweverLongTheServerTakes)
{
    struct Case {
        const char* name;
        const char* path;
        bool letGoFromAnotherThread; // the answer waits until the frame is already waiting
    };
    const Case cases[] = {
        {"answered at once", "/now", false},
        {"answered while the frame waits", "/held", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        Runtime engine;
        Testing::SettledFrames settled(engine);
        WebRequest request = engine.Net().Get(s.server.Url(c.path));
        int completed = 0;
        request.Completed() += [&] { ++completed; };
        std::thread letGo;
        if (c.letGoFromAnotherThread) {
            letGo = std::thread([&s] {
                while (s.gate.Waiting() == 0) std::this_thread::yield();
                s.gate.Open();
            });
        }
        engine.Step(1.0f / 60.0f);
        if (letGo.joinable()) letGo.join();
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(request.ResponseCode(), 200);
    }
}

TEST(SettledFrames, AnAnswerHeldOnPurposeLetsTheFramesGoOnAndComesInTheFrameAfterItsRelease)
{
    Server s;
    Runtime engine;
    Testing::SettledFrames settled(engine);
    settled.AddSource(Testing::HeldBy({&s.gate}));
    WebRequest held = engine.Net().Get(s.server.Url("/held"));
    engine.StepFrames(3);
    WebRequest now = engine.Net().Get(s.server.Url("/now"));
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(now.IsDone());
    EXPECT_FALSE(held.IsDone());
    s.gate.Open();
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(held.IsDone());
    EXPECT_EQ(held.Text(), "late");
}

TEST(SettledFrames, AnAnswerThatEndsDuringAFrameComesInTheNextOneHoweverQuicklyItCame)
{
    struct Case {
        const char* name;
        bool settled;
        bool heldFromBefore; // sent frames before and let go during the frame, else sent in it
        int framesToAnswer;
    };
    const Case cases[] = {
        {"sent during the frame and answered before its pump", true, false, 2},
        {"held from before and let go during the frame", true, true, 2},
        // What the marks keep out: the pump takes whatever the transfer thread has ended.
        {"without settled frames, sent during the frame", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server s;
        Runtime engine;
        std::optional<Testing::SettledFrames> settled;
        if (c.settled) {
            settled.emplace(engine);
            settled->AddSource(Testing::HeldBy({&s.gate}));
        }
        WebRequest request;
        if (c.heldFromBefore) {
            request = engine.Net().Get(s.server.Url("/held"));
            engine.StepFrames(2);
            ASSERT_FALSE(request.IsDone());
        }
        bool inFrame = true;
        // Before the frame's pump, the answer has ended on the transfer thread.
        engine.AddHook(FrameStage::Update, [&] {
            if (!std::exchange(inFrame, false)) return;
            if (c.heldFromBefore) {
                s.gate.Open();
            } else {
                request = engine.Net().Get(s.server.Url("/now"));
            }
            ASSERT_TRUE(engine.Net().WaitUntilUnfinishedAtMost(0, Testing::SettledFrames::SETTLE_MILLISECONDS));
        });
        int frames = 0;
        while (frames < 3 && (frames == 0 || !request.IsDone())) {
            engine.Step(1.0f / 60.0f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToAnswer);
        EXPECT_EQ(request.ResponseCode(), 200);
    }
}

TEST(SettledFrames, AHeldRequestTheClientGaveUpNoLongerCountsAsHeldWhileTheServerStillHoldsIt)
{
    Server s;
    Runtime engine;
    Testing::SettledFrames settled(engine);
    settled.AddSource(Testing::HeldBy({&s.gate}));
    NetSettle settle(engine.Net(), &engine.Sockets());
    settle.AddSource(Testing::HeldBy({&s.gate}));
    WebRequest held = engine.Net().Get(s.server.Url("/held"));
    engine.StepFrames(2);
    ASSERT_EQ(s.gate.Holding(), std::vector<std::string>{"GET /held"});
    EXPECT_EQ(settle.Wait(0), "") << "held on purpose";
    // The client gives up (as at a stall limit); the server's thread still waits on the gate.
    held.Abort();
    ASSERT_TRUE(engine.Net().WaitUntilUnfinishedAtMost(0, Testing::SettledFrames::SETTLE_MILLISECONDS));
    ASSERT_EQ(s.gate.Holding(), std::vector<std::string>{"GET /held"});

    // What the client sends next is in flight, though the server holds as many as before.
    WebRequest slow = engine.Net().Get(s.server.Url("/slow"));
    while (s.slowGate.Waiting() == 0) std::this_thread::yield();
    const std::string what = settle.Wait(0);
    EXPECT_NE(what.find("GET " + s.server.Url("/slow")), std::string::npos) << what;
    s.slowGate.Open();
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(slow.IsDone()) << "the frame waited for it";

    // Sent again, the held request is held on purpose once more.
    WebRequest again = engine.Net().Get(s.server.Url("/held"));
    while (s.gate.Waiting() < 2) std::this_thread::yield();
    EXPECT_EQ(settle.Wait(0), "");
    WebRequest now = engine.Net().Get(s.server.Url("/now"));
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(now.IsDone());
    EXPECT_FALSE(again.IsDone());
}

TEST(NetSettle, AWaitThatRunsOutNamesTheRequestsInFlightWithoutTheirQuery)
{
    Server s;
    Runtime engine;
    NetSettle settle(engine.Net(), &engine.Sockets());
    EXPECT_EQ(settle.Wait(0), "");
    WebRequest held = engine.Net().Get(s.server.Url("/held?token=secret"));
    const std::string what = settle.Wait(20);
    EXPECT_NE(what.find("GET " + s.server.Url("/held")), std::string::npos) << what;
    EXPECT_EQ(what.find("secret"), std::string::npos) << what;
    s.gate.Open();
    EXPECT_EQ(settle.Wait(Testing::SettledFrames::SETTLE_MILLISECONDS), "");
}

} // namespace
} // namespace Engine
