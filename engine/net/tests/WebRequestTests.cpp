/*
 * Runs WebRequest and NetManager through real HTTP exchanges with a server in the same process and
 * checks status, error text, body and progress. A test starts a request, then pumps the manager
 * until the request reports done, since the transfer moves on only with those pumps. Gates and
 * taps shared with the server's handlers hold an answer back at a chosen byte, so a test can look
 * at a transfer halfway. Stall and low-speed limits follow a clock that the test moves by hand,
 * while the timeouts run in real time. Tests that need raw sockets, TLS or no server at all build
 * their own setup instead of using the fixture.
 */
#include "engine/app/Engine.h"
#include "engine/net/NetManager.h"
#include "engine/net/tests/TestServer.h"
#include "engine/assets/tests/TempDir.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

using namespace Engine;
using ::Engine::Testing::Gate;
using ::Engine::Testing::TestCertificates;
using ::Engine::Testing::TestServer;

namespace {

// Member order matters here. Members are destroyed in reverse, so net goes first, while the clock
// it was given still exists, then the server, and only then the gates and taps that the server's
// handlers point to.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time for the stall and low-speed limits moves only when a test advances this clock, so
        // 30 seconds of silence cost no real waiting.
        net.SetClock(&clock);
        auto& s = server.server;
        // One request per connection, so that stopping the server never waits for idle ones.
        s.set_keep_alive_max_count(1);
        // The number in the path becomes both the status and the body: /status/404 answers 404
        // with "body 404". The pattern takes digits only, so std::stoi has a number to parse.
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("body " + std::string(req.matches[1]), "text/plain");
        });
        // The handler blocks before it has set anything, so the client gets neither a status line
        // nor headers until the gate opens.
        s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            slowGate.Wait();
            res.set_content("late", "text/plain");
        });
        s.Get("/half", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls the provider again with the offset reached so far. The first call, at
            // offset 0, writes 500 bytes; the second, at offset 500, waits for the gate and writes
            // the remaining 1000 - 500 = 500.
            res.set_content_provider(1000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             const std::string first(500, 'a');
                                             return sink.write(first.data(), first.size());
                                         }
                                         halfGate.Wait();
                                         const std::string rest(1000 - offset, 'b');
                                         return sink.write(rest.data(), rest.size());
                                     });
        });
        s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            // 500 bytes once the first gate opens, the rest once the second does.
            res.set_content_provider(1000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         (offset == 0 ? trickleGate : halfGate).Wait();
                                         const std::string part(offset == 0 ? 500 : 1000 - offset, 'c');
                                         return sink.write(part.data(), part.size());
                                     });
        });
        for (const auto& route : {std::pair{"/tap/a", &tapA}, std::pair{"/tap/b", &tapB}}) {
            // The handler outlives this loop and its temporary list of pairs, so it captures a
            // copy of the pointer rather than a reference to the pair.
            Testing::Tap* tap = route.second;
            s.Get(route.first, [tap](const httplib::Request&, httplib::Response& res) {
                res.set_chunked_content_provider("application/octet-stream", [tap](size_t, httplib::DataSink& sink) {
                    // Each call sends as many bytes as the tap hands out. A count of zero makes
                    // the provider return false, which ends the transfer. Chunked encoding
                    // announces no length, so the client can't know how much is still to come.
                    const std::string part(tap->Take(), 't');
                    return !part.empty() && sink.write(part.data(), part.size());
                });
            });
        }
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Announces 1000 bytes, sends 10, then drops the connection.
            res.set_content_provider(1000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The second call comes with offset 10 and returns false, so httplib gives up 990
                // bytes short of the announced length.
                return offset == 0 && sink.write("0123456789", 10);
            });
        });
        // Answers with method|X-Token|Content-Type|body, so one string comparison checks what was
        // sent. A header that is missing leaves its field empty.
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("X-Token") + "|" +
                                req.get_header_value("Content-Type") + "|" + req.body,
                            "text/plain");
        };
        s.Post("/echo", echo);
        s.Put("/echo", echo);
        s.Patch("/echo", echo);
        s.Delete("/echo", echo);
        // HEAD requests reach this handler too, because httplib serves HEAD from the GET routes
        // and leaves out the body.
        s.Get("/file", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1234, 'x'), "application/octet-stream");
            res.set_header("X-Version", "7");
        });
        server.Start();
    }

    void TearDown() override
    {
        // Gates and taps are released before the server stops. A handler may still be waiting on
        // one, for instance after an aborted request, and its thread has to return before the
        // server can shut down.
        slowGate.Open();
        halfGate.Open();
        trickleGate.Open();
        tapA.Close();
        tapB.Close();
        server.Stop();
    }

    // Moves the frame clock to `seconds`, then pumps once; the server is given real time only
    // while the clock stands.
    void RunTo(double seconds)
    {
        // The argument is a point in time and not a step: RunTo(29.5) with the clock at 20
        // advances it by 9.5. Successive calls in a test therefore need times that don't go
        // backwards.
        clock.Advance(static_cast<float>(seconds - clock.RealtimeSinceStartup()));
        net.Pump();
    }

    // Frames until the request ends; bounded so that a hang fails instead of blocking.
    void PumpUntilDone(const WebRequest& request, int maxFrames = 1000)
    {
        // The frame clock stands still in this loop, so a request that waits for frame time to
        // pass can't finish here; such tests use loops of their own.
        for (int i = 0; i < maxFrames && !request.IsDone(); ++i) {
            net.Pump();
            net.WaitForActivity(10);
        }
        // A failed ASSERT returns from this helper only. The calling test carries on with its own
        // checks.
        ASSERT_TRUE(request.IsDone()) << "request did not end";
    }

    // Sends to a path on the fixture's server with the limits of HttpRequest left at their
    // defaults. Tests that set a timeout, stall or speed limit fill in the request themselves.
    WebRequest Send(HttpMethod method, const std::string& path, std::string body = {}, HttpHeaders headers = {})
    {
        HttpRequest r;
        r.url = server.Url(path);
        r.method = method;
        r.body = std::move(body);
        r.headers = std::move(headers);
        return net.Send(std::move(r));
    }

    // The frame clock of the stall and low-speed limits.
    Time clock;
    Gate slowGate;
    Gate halfGate;
    Gate trickleGate;
    Testing::Tap tapA;
    Testing::Tap tapB;
    TestServer server;
    NetManager net;
};

} // namespace

// The cases sit on both sides of the border: 399 still counts as success with an empty error, 400
// is the first HTTP error and takes its text from the status line. The 302 carries no Location
// header, so it is reported as it stands.
TEST_F(WebRequestTest, StatusCodesAndErrorText)
{
    struct Case { int status; bool httpError; const char* error; };
    const Case cases[] = {
        {200, false, ""},
        {201, false, ""},
        {302, false, ""},
        {399, false, ""},
        {400, true, "HTTP/1.1 400 Bad Request"},
        {404, true, "HTTP/1.1 404 Not Found"},
        {500, true, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        WebRequest request = net.Get(server.Url("/status/" + std::to_string(c.status)));
        // Starting a request must not complete it, even against a local server. This leaves the
        // caller time to add a completion handler before the first pump.
        EXPECT_FALSE(request.IsDone());
        PumpUntilDone(request);
        EXPECT_EQ(request.ResponseCode(), c.status);
        EXPECT_EQ(request.IsHttpError(), c.httpError);
        EXPECT_FALSE(request.IsNetworkError());
        EXPECT_EQ(request.Error(), c.error);
    }
}

// An HTTP error still has a complete answer: "body 400" arrives as 8 bytes next to the error text.
// Asking for the header in lower case also checks that names match without regard to case.
TEST_F(WebRequestTest, ErrorStatusKeepsItsBodyReadable)
{
    WebRequest request = net.Get(server.Url("/status/400"));
    PumpUntilDone(request);
    EXPECT_EQ(request.ResponseCode(), 400);
    EXPECT_FALSE(request.Error().empty());
    EXPECT_EQ(request.Text(), "body 400");
    EXPECT_EQ(request.Bytes().size(), 8u);
    EXPECT_EQ(request.GetResponseHeader("content-type"), "text/plain");
}

// The echoed answer is compared as a whole, so a changed verb, a lost header or a re-encoded body
// would each fail the test.
TEST_F(WebRequestTest, PostAndPutSendTheRawBodyAndHeaders)
{
    for (HttpMethod method : {HttpMethod::Post, HttpMethod::Put}) {
        WebRequest request = Send(method, "/echo", "aGVsbG8=", {{"X-Token", "abc"}, {"Content-Type", "application/json"}});
        PumpUntilDone(request);
        const std::string expected = std::string(method == HttpMethod::Post ? "POST" : "PUT") + "|abc|application/json|aGVsbG8=";
        EXPECT_EQ(request.Text(), expected);
        EXPECT_EQ(request.ResponseCode(), 200);
    }
}

// The method decides whether a body is sent, and customMethod replaces only the verb on the wire.
// Post with "PATCH" delivers "{}", while Get with "DELETE" arrives with an empty body field.
TEST_F(WebRequestTest, ACustomVerbGoesOutWithTheBodyHandlingOfItsMethod)
{
    struct Case {
        HttpMethod method;
        const char* verb;
        const char* answer;
    };
    const Case cases[] = {
        {HttpMethod::Post, "PATCH", "PATCH|abc|application/json|{}"},
        {HttpMethod::Get, "DELETE", "DELETE|abc||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        HttpRequest r;
        r.url = server.Url("/echo");
        r.method = c.method;
        r.customMethod = c.verb;
        r.headers = {{"X-Token", "abc"}};
        if (c.method == HttpMethod::Post) {
            r.headers.emplace_back("Content-Type", "application/json");
            r.body = "{}";
        }
        WebRequest request = net.Send(std::move(r));
        PumpUntilDone(request);
        EXPECT_EQ(request.Text(), c.answer);
    }
}

// Both header fields of the echo must be empty. A default content type added by the transport
// would show up just before the body.
TEST_F(WebRequestTest, PostWithoutContentTypeSendsNone)
{
    WebRequest request = Send(HttpMethod::Post, "/echo", "x=1");
    PumpUntilDone(request);
    EXPECT_EQ(request.Text(), "POST|||x=1");
}

// The 0.3 seconds pass in real time: PumpUntilDone never advances the frame clock, yet the request
// ends. A timeout still runs the completion handler, once, and the status stays 0 because no
// header ever came.
TEST_F(WebRequestTest, SlowAnswerRunsIntoTheTimeout)
{
    HttpRequest r;
    r.url = server.Url("/slow");
    r.timeoutSeconds = 0.3f;
    WebRequest request = net.Send(r);
    int completions = 0;
    request.Completed().Add([&] { ++completions; });
    PumpUntilDone(request);
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_NE(request.Error().find("timed out"), std::string::npos) << request.Error();
    EXPECT_EQ(completions, 1);
    EXPECT_LT(request.DownloadProgress(), 1.0f);
}

TEST_F(WebRequestTest, ConnectionDroppedMidBodyIsANetworkError)
{
    // Cut every time: it goes again on new connections, each after a wait on the frame clock,
    // until its bound.
    WebRequest request = net.Get(server.Url("/cut"));
    for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
        // The clock has to move here, or the waits between the attempts would never end. With 0.1
        // seconds a round, the loop offers up to 100 seconds of frame time.
        clock.Advance(0.1f);
        net.Pump();
        net.WaitForActivity(10);
    }
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_FALSE(request.Error().empty());
    EXPECT_FALSE(request.IsHttpError());
}

TEST(WebRequest, ConnectionClosedWithoutAnswerHasNoStatus)
{
    // A listener that accepts and closes at once: the GET, safe to repeat, goes again on new
    // connections, which close too, up to its bound.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // The zeroed address leaves the port at 0, which lets the system pick a free one. getsockname
    // below reads back the chosen port for the URL.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof(addr);
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::atomic<int> accepted{0};
    std::thread closer([listener, &accepted] {
        // One turn for the first attempt and one for each permitted resend.
        for (int i = 0; i < 1 + HttpRequest::MAX_RESENDS; ++i) {
            pollfd waiting{listener, POLLIN, 0};
            // The wait is bounded to 10 seconds. If the client makes fewer connections than
            // expected, the thread still ends, and the count at the end of the test fails instead
            // of the join hanging.
            if (poll(&waiting, 1, 10'000) != 1) return;
            int c = accept(listener, nullptr, nullptr);
            if (c >= 0) {
                ++accepted;
                close(c);
            }
        }
    });

    NetManager net;
    WebRequest request = net.Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x");
    for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    // The join comes before the first ASSERT after the thread's start, since returning with a
    // joinable std::thread would terminate the process. The listener is closed only once the
    // thread no longer uses it.
    closer.join();
    close(listener);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_FALSE(request.Error().empty());
    EXPECT_EQ(accepted, 1 + HttpRequest::MAX_RESENDS);
}

// Two requests with the same 30 second limit start at time 0. One never gets a byte and must end
// at 30; the other gets its last bytes at 20 and must end at 50.
TEST_F(WebRequestTest, AStallLimitOnTheFrameClockEndsATransferThatGetsNoByte)
{
    HttpRequest r;
    r.url = server.Url("/slow");
    r.stallSeconds = 30.0f;
    WebRequest silent = net.Send(r);
    // Send was given a copy, so the same request description can be changed and used again with
    // its stall limit kept.
    r.url = server.Url("/trickle");
    WebRequest trickling = net.Send(r);
    int completions = 0;
    silent.Completed().Add([&] { ++completions; });
    RunTo(20.0);
    EXPECT_FALSE(silent.IsDone());
    trickleGate.Open();
    // The clock stays at 20 while the 500 bytes come in, so their arrival time is exact whatever
    // the real delay. The rest stays behind halfGate, which this test does not open.
    for (int i = 0; i < 1000 && trickling.DownloadedBytes() < 500; ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    ASSERT_EQ(trickling.DownloadedBytes(), 500u);

    RunTo(29.5);
    EXPECT_FALSE(silent.IsDone());
    // Reaching the limit exactly is enough: at 29.5 the request still runs, at 30.0 it has ended.
    RunTo(30.0);
    ASSERT_TRUE(silent.IsDone());
    EXPECT_TRUE(silent.IsNetworkError());
    EXPECT_EQ(silent.Error(), "Transfer stalled: no data for 30 seconds");
    EXPECT_EQ(completions, 1);
    // A byte starts its limit again: 30 seconds after the last one, not after the start.
    EXPECT_FALSE(trickling.IsDone());
    RunTo(49.5);
    EXPECT_FALSE(trickling.IsDone());
    RunTo(50.0);
    ASSERT_TRUE(trickling.IsDone());
    EXPECT_EQ(trickling.Error(), "Transfer stalled: no data for 30 seconds");
}

// Compares two transfers under one limit: one that gets single bytes and never fills its window,
// and one that fills it in a single burst and so gains time.
TEST_F(WebRequestTest, ALowSpeedLimitOnTheFrameClockEndsATrickledTransfer)
{
    // Pumps, the clock standing, until the tap's bytes have come.
    auto receive = [&](const WebRequest& request, Testing::Tap& tap, std::size_t bytes) {
        // The target is taken before the tap gives, so bytes that arrive quickly are not counted
        // twice. Waiting until they are received ties them to the current clock second.
        const std::uint64_t expected = request.DownloadedBytes() + bytes;
        tap.Give(bytes);
        for (int i = 0; i < 1000 && request.DownloadedBytes() < expected; ++i) {
            net.WaitForActivity(10);
            net.Pump();
        }
        ASSERT_EQ(request.DownloadedBytes(), expected);
    };
    // Less than 100 bytes a second over 10 seconds ends a transfer: 1000 bytes a window.
    HttpRequest r;
    r.lowSpeedBytesPerSecond = 100;
    r.lowSpeedSeconds = 10.0f;
    r.maxResponseBytes = 1u << 20;
    r.url = server.Url("/tap/a");
    WebRequest trickled = net.Send(r);
    r.url = server.Url("/tap/b");
    WebRequest burst = net.Send(r);

    // A byte a second: never silent, always too slow.
    for (int second = 0; second < 10; ++second) {
        RunTo(second);
        receive(trickled, tapA, 1);
        // The burst of 1000 bytes is exactly the 100 x 10 that a window asks for, so it meets the
        // limit without a byte to spare.
        if (second == 4) receive(burst, tapB, 1000);
    }
    RunTo(9.5);
    EXPECT_FALSE(trickled.IsDone());
    // Ten bytes have come by now, far below 1000. The burst request would end here too if its
    // window still ran from time 0.
    RunTo(10.0);
    ASSERT_TRUE(trickled.IsDone());
    EXPECT_TRUE(trickled.IsNetworkError());
    EXPECT_EQ(trickled.Error(), "Transfer too slow: less than 100 bytes a second over 10 seconds");
    // 1000 bytes at 4 s start the window again there.
    RunTo(13.5);
    EXPECT_FALSE(burst.IsDone());
    RunTo(14.0);
    ASSERT_TRUE(burst.IsDone());
    EXPECT_EQ(burst.Error(), "Transfer too slow: less than 100 bytes a second over 10 seconds");
    EXPECT_EQ(burst.DownloadedBytes(), 1000u);
}

// 500 of 1000 announced bytes give exactly 0.5, and the closed gate holds the transfer there, so
// the loop can't overshoot. Only the finished request reports 1.0.
TEST_F(WebRequestTest, ProgressFollowsTheReceivedPartOfTheAnnouncedLength)
{
    WebRequest request = net.Get(server.Url("/half"));
    EXPECT_EQ(request.DownloadProgress(), 0.0f);
    for (int i = 0; i < 1000 && request.DownloadProgress() < 0.5f; ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    EXPECT_FLOAT_EQ(request.DownloadProgress(), 0.5f);
    EXPECT_FALSE(request.IsDone());
    halfGate.Open();
    PumpUntilDone(request);
    EXPECT_EQ(request.DownloadProgress(), 1.0f);
    EXPECT_EQ(request.Bytes().size(), 1000u);
}

// Content-Length tells the size a GET would deliver, 1234, although no byte of the body follows.
TEST_F(WebRequestTest, HeadAnswersHeadersWithoutBody)
{
    WebRequest request = Send(HttpMethod::Head, "/file");
    PumpUntilDone(request);
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.GetResponseHeader("Content-Length"), "1234");
    EXPECT_EQ(request.GetResponseHeader("x-version"), "7");
    EXPECT_TRUE(request.Bytes().empty());
}

// A HEAD answer announces 1234 bytes that never come. The request has to end after the headers;
// waiting for the body would run it into the 5 second limit and leave an error.
TEST_F(WebRequestTest, AHeadAnswersWithinItsLimit)
{
    auto head = [this](const std::string& path, float limit) {
        HttpRequest r;
        r.url = server.Url(path);
        r.method = HttpMethod::Head;
        r.timeoutSeconds = limit;
        WebRequest request = net.Send(r);
        PumpUntilDone(request);
        return request;
    };
    WebRequest ok = head("/file", 5.0f);
    EXPECT_EQ(ok.ResponseCode(), 200);
    EXPECT_EQ(ok.Error(), "");
    EXPECT_EQ(ok.GetResponseHeader("content-length"), "1234");

    WebRequest missing = head("/nothing", 5.0f);
    EXPECT_EQ(missing.ResponseCode(), 404);
    EXPECT_FALSE(missing.Error().empty());

    // With the gate closed not even headers arrive, so this HEAD ends by its timeout and not with
    // a status.
    WebRequest slow = head("/slow", 0.3f);
    EXPECT_EQ(slow.ResponseCode(), 0);
    EXPECT_TRUE(slow.IsNetworkError());
}

// Abort takes effect at once, with no pump in between: the request is done and no longer counted
// as running. The later pump shows that the completion handler isn't merely delayed.
TEST_F(WebRequestTest, AbortEndsTheRequestWithoutCompletion)
{
    WebRequest request = net.Get(server.Url("/slow"));
    int completions = 0;
    request.Completed().Add([&] { ++completions; });
    net.Pump();
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ(net.RunningCount(), 1u);
    request.Abort();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), "Request aborted");
    EXPECT_EQ(net.RunningCount(), 0u);
    net.Pump();
    EXPECT_EQ(completions, 0);
}

// An abort that comes too late must not overwrite a good result with "Request aborted". After
// Dispose the handle still answers IsDone, so code that polls it doesn't wait forever.
TEST_F(WebRequestTest, AbortOfAFinishedOrReleasedRequestIsANoOp)
{
    WebRequest request = net.Get(server.Url("/status/200"));
    PumpUntilDone(request);
    request.Abort();
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Text(), "body 200");
    request.Dispose();
    request.Abort();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(net.RunningCount(), 0u);
}

// The handle owns the transfer: leaving the scope takes the request off the running count without
// another pump.
TEST_F(WebRequestTest, DestroyingARunningRequestAbortsIt)
{
    {
        WebRequest request = net.Get(server.Url("/slow"));
        net.Pump();
        EXPECT_EQ(net.RunningCount(), 1u);
    }
    EXPECT_EQ(net.RunningCount(), 0u);
}

TEST_F(WebRequestTest, CompletionHandlerMayDisposeAndSendAgain)
{
    auto first = std::make_unique<WebRequest>(net.Get(server.Url("/status/200")));
    WebRequest second;
    // The handler destroys the very request whose completion is being reported, then starts a new
    // one on the same manager. It uses its captures after the reset, so the running handler has to
    // outlive the request it was added to.
    first->Completed().Add([&] {
        first.reset();
        second = net.Get(server.Url("/status/201"));
    });
    // A default-constructed request counts as done, so IsDone alone would not show that the second
    // one was ever sent; Valid covers that.
    for (int i = 0; i < 1000 && (first || !second.IsDone() || !second.Valid()); ++i) {
        net.Pump();
        net.WaitForActivity(10);
    }
    EXPECT_FALSE(first);
    EXPECT_EQ(second.ResponseCode(), 201);
}

// Destroying the manager ends its requests the way an abort does. The last call checks that the
// handle can still be aborted when its manager no longer exists.
TEST_F(WebRequestTest, RequestOutlivesItsManagerAsAnAbortedResult)
{
    auto manager = std::make_unique<NetManager>();
    WebRequest request = manager->Get(server.Url("/slow"));
    manager->Pump();
    manager.reset();
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), "Request aborted");
    request.Abort();
}

// The request ends within 100 pumps without any wait for network activity. The empty body shows
// that a file URL hands out no local content.
TEST(WebRequest, UnsupportedSchemeFailsAsANetworkError)
{
    NetManager net;
    WebRequest request = net.Get("file:///etc/passwd");
    for (int i = 0; i < 100 && !request.IsDone(); ++i) {
        net.Pump();
    }
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_TRUE(request.Bytes().empty());
}

// The second probe replaces the first, and HasNetwork gives the new answer straight away.
TEST(WebRequest, NetworkProbeCanBeInjected)
{
    NetManager net;
    net.SetNetworkProbe([] { return false; });
    EXPECT_FALSE(net.HasNetwork());
    net.SetNetworkProbe([] { return true; });
    EXPECT_TRUE(net.HasNetwork());
}

// An empty handle reports done, so a loop that waits on IsDone ends at once. Abort and Dispose
// have to accept it as well.
TEST(WebRequest, DefaultRequestIsDoneAndEmpty)
{
    WebRequest request;
    EXPECT_FALSE(request.Valid());
    EXPECT_TRUE(request.IsDone());
    EXPECT_EQ(request.ResponseCode(), 0);
    EXPECT_TRUE(request.Text().empty());
    request.Abort();
    request.Dispose();
}

// Only Step is called here, never Pump, so the request can finish only if the engine's own frame
// drives its NetManager. The manager must also be the one registered among the modules.
TEST_F(WebRequestTest, EngineFramesPumpTheTransport)
{
    ::Engine::Runtime engine;
    ASSERT_EQ(engine.Modules().Find<NetManager>(), &engine.Net());
    WebRequest request = engine.Net().Get(server.Url("/status/200"));
    bool completed = false;
    request.Completed().Add([&] { completed = true; });
    for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
        engine.Step(1.0f / 60.0f);
        engine.Net().WaitForActivity(10);
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(request.Text(), "body 200");
}

TEST(WebRequest, TlsCertificatesAreVerifiedAndACaFileCanBeAdded)
{
    const std::string certs = TestCertificates();
    TestServer server(certs + "/server.pem", certs + "/server.key");
    server.server.set_keep_alive_max_count(1);
    server.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.Start();

    auto fetch = [&](NetManager& net) {
        WebRequest request = net.Get(server.Url("/hello"));
        for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
            net.Pump();
            net.WaitForActivity(10);
        }
        return request;
    };

    // With default settings the test CA is unknown. The TLS handshake fails before any HTTP is
    // exchanged, which is why the status stays 0.
    NetManager untrusting;
    WebRequest refused = fetch(untrusting);
    ASSERT_TRUE(refused.IsDone());
    EXPECT_TRUE(refused.IsNetworkError()) << "a certificate of an unknown CA is refused";
    EXPECT_EQ(refused.ResponseCode(), 0);

    // The same server and route succeed once the CA file is named in the settings, so the refusal
    // above came from the certificate check alone.
    NetManager trusting(NetSettings{certs + "/ca.pem"});
    WebRequest accepted = fetch(trusting);
    ASSERT_TRUE(accepted.IsDone());
    EXPECT_EQ(accepted.Error(), "");
    EXPECT_EQ(accepted.Text(), "hi");

    server.Stop();
}

TEST(WebRequest, TheCaFileIsReadOnceForEveryConnectionOfTheRun)
{
    const std::string certs = TestCertificates();
    TestServer server(certs + "/server.pem", certs + "/server.key");
    // Every request on a connection of its own: each one verifies the certificate again.
    server.server.set_keep_alive_max_count(1);
    server.server.Get("/hello",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.server.Post(
        "/bet", [](const httplib::Request& req, httplib::Response& res) { res.set_content(req.body, "text/plain"); });
    server.Start();
    Testing::TempDir dir;
    // The test deletes its CA file later, so it works on a copy in a temporary directory and
    // leaves the shared certificates untouched for other tests.
    const std::filesystem::path caFile = dir.Path() / "ca.pem";
    std::filesystem::copy_file(certs + "/ca.pem", caFile);

    NetManager net(NetSettings{caFile.string()});
    auto fetch = [&](HttpMethod method, const std::string& path) {
        HttpRequest r;
        r.url = server.Url(path);
        r.method = method;
        r.body = method == HttpMethod::Post ? "stake=1" : "";
        WebRequest request = net.Send(r);
        for (int i = 0; i < 1000 && !request.IsDone(); ++i) {
            net.Pump();
            net.WaitForActivity(10);
        }
        EXPECT_TRUE(request.IsDone());
        return request;
    };
    // This first fetch runs while the file still exists and shows that the setup works, so a
    // failure after the removal points to the file being read again.
    EXPECT_EQ(fetch(HttpMethod::Get, "/hello").Text(), "hi");
    // The file is gone; the certificates read at the start still hold, for GETs and for POSTs
    // (which always open a new connection).
    std::filesystem::remove(caFile);
    // Two rounds of both methods make four more connections without the file, so a certificate
    // store that served just one further connection would not pass.
    for (int round = 0; round < 2; ++round) {
        WebRequest get = fetch(HttpMethod::Get, "/hello");
        EXPECT_EQ(get.Error(), "");
        EXPECT_EQ(get.Text(), "hi");
        WebRequest post = fetch(HttpMethod::Post, "/bet");
        EXPECT_EQ(post.Error(), "");
        EXPECT_EQ(post.Text(), "stake=1");
    }
    server.Stop();
}
