// The stand-in holds a thread for each open connection, kept idle ones too: many kept at once
// must not make a new one wait, and at its limit it behaves as a web server does.

#include "tools/standin/ConnectionPool.h"
#include "tools/standin/tests/StandinTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

using namespace StandinTest;

namespace {

// Raw client sockets to the stand-in, closed when this goes.
struct Sockets {
    std::vector<int> fds;
    ~Sockets()
    {
        for (int fd : fds) ::close(fd);
    }

    // Connects one to 127.0.0.1:`port`; -1 when it cannot. A read on it gives up after 60 s:
    // only a hang takes that long.
    int Connect(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return -1;
        fds.push_back(fd);
        timeval limit{60, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 ? fd : -1;
    }
};

// Whether the server has closed `fd`'s other end: a read sees the end of the stream (or the
// connection reset), not its 60-s limit.
bool ClosedByServer(int fd)
{
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

// One request of a client that comes now, on a connection of its own (over TLS when `tls`):
// the answer's status line, and how many of its packets the kernel sent again. A connect that
// a full listen queue drops is sent again after 1 s, then 3 s, and so on; none sent again and
// an answer from a server whose timers are far off means the server let it in at once.
struct NewClientAnswer {
    std::string statusLine;
    std::uint32_t sentAgain = 0;
};

NewClientAnswer AskAsANewClient(int port, bool tls)
{
    NewClientAnswer answer;
    Sockets socket;
    const int fd = socket.Connect(port);
    if (fd < 0) return answer;
    const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(tls ? SSL_CTX_new(TLS_client_method()) : nullptr,
                                                                    SSL_CTX_free);
    const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(context ? SSL_new(context.get()) : nullptr, SSL_free);
    if (tls && (!ssl || SSL_set_fd(ssl.get(), fd) != 1 || SSL_connect(ssl.get()) != 1)) return answer;
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const ssize_t sent = ssl ? SSL_write(ssl.get(), request.data(), static_cast<int>(request.size()))
                             : ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    if (sent != static_cast<ssize_t>(request.size())) return answer;
    std::string got;
    while (got.find("\r\n") == std::string::npos) {
        char part[512];
        const ssize_t n = ssl ? SSL_read(ssl.get(), part, sizeof part) : ::recv(fd, part, sizeof part, 0);
        if (n <= 0) return answer;
        got.append(part, static_cast<std::size_t>(n));
    }
    answer.statusLine = got.substr(0, got.find("\r\n"));
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0) answer.sentAgain = info.tcpi_total_retrans;
    return answer;
}

// Waits until `done` holds; false after a minute, which only a hang takes.
template <class Condition>
bool WaitUntil(Condition done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The process may hold `count` descriptors more than it does now; false when its hard limit
// does not let it.
bool RoomForDescriptors(rlim_t count)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    const rlim_t wanted = count + 1024;
    if (limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return false;
    limit.rlim_cur = wanted;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

} // namespace

class Connections : public StandinFixture {
protected:
    // Kept connections outlive the test's steps however slow the machine, and so do silent
    // ones: at the limit a new client is let in by the server making room, never because a
    // held connection's time ran out.
    void SetUp() override
    {
        StandinFixture::SetUp();
        server.reset();
        options.keepAliveSeconds = 600;
        options.firstRequestSeconds = 600;
        StartServer();
    }

    void Restart()
    {
        server.reset();
        StartServer();
    }

    // A client that keeps its connection; the time limits only end a hang.
    std::unique_ptr<httplib::SSLClient> KeepingClient()
    {
        auto client = Client();
        client->set_keep_alive(true);
        client->set_connection_timeout(std::chrono::seconds(60));
        client->set_read_timeout(std::chrono::seconds(60));
        return client;
    }

    std::uint64_t Accepted() const { return server->TlsConnectionsAccepted(); }
};

TEST_F(Connections, SixtyFourKeptConnectionsLeaveANewOneAnsweredAndAreCounted)
{
    constexpr int KEPT = 64;
    std::vector<std::unique_ptr<httplib::SSLClient>> kept;
    for (int i = 0; i < KEPT; ++i) {
        kept.push_back(KeepingClient());
        auto res = kept.back()->Get("/");
        ASSERT_TRUE(res) << "connection " << i << ": " << httplib::to_string(res.error());
        ASSERT_EQ(res->status, 200);
    }
    EXPECT_EQ(server->TlsConnectionsAccepted(), static_cast<std::uint64_t>(KEPT));

    // All 64 stay open and idle; one more is taken in and answered, and the count says so.
    auto res = KeepingClient()->Get("/standin/control/connections");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(Parse(res).value("tls_accepted", -1), KEPT + 1) << res->body;

    // The kept ones were kept: their next requests open no connection.
    for (int i = 0; i < KEPT; ++i) {
        auto again = kept[static_cast<std::size_t>(i)]->Get("/");
        ASSERT_TRUE(again) << "connection " << i << ": " << httplib::to_string(again.error());
        EXPECT_EQ(again->status, 200);
    }
    EXPECT_EQ(server->TlsConnectionsAccepted(), static_cast<std::uint64_t>(KEPT + 1));
}

// Past the 256 it serves at once, each new connection closes the one idle longest.
TEST_F(Connections, PastItsLimitEachNewConnectionClosesTheOneIdleLongest)
{
    constexpr std::size_t AT_ONCE = 256, HELD = 300;
    ASSERT_TRUE(RoomForDescriptors(2 * HELD));
    std::vector<std::unique_ptr<httplib::SSLClient>> held;
    for (std::size_t i = 0; i < HELD; ++i) {
        held.push_back(KeepingClient());
        auto res = held.back()->Get("/");
        ASSERT_TRUE(res) << "connection " << i << ": " << httplib::to_string(res.error());
        ASSERT_EQ(res->status, 200);
    }

    // With all 300 clients holding theirs, a new one is let in at once and answered.
    const NewClientAnswer answer = AskAsANewClient(server->TlsPort(), true);
    EXPECT_EQ(answer.statusLine, "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.sentAgain, 0u);
    EXPECT_EQ(Accepted(), HELD + 1);

    // The 45 idle longest were closed for the 45 past the limit; the others were kept, so their
    // next requests open no connection.
    for (std::size_t i = HELD + 1 - AT_ONCE; i < HELD; ++i) {
        auto again = held[i]->Get("/");
        ASSERT_TRUE(again) << "connection " << i << ": " << httplib::to_string(again.error());
        EXPECT_EQ(again->status, 200);
    }
    EXPECT_EQ(Accepted(), HELD + 1);
}

// A flood of connections that never say a word takes no thread from a client that comes
// after it, on either listener: once the listener has taken the flood in (at its own pace:
// each connect waits for room in the listen queue), the next client is let in at once and
// answered, and the first of the flood was closed to make room.
TEST_F(Connections, AFloodOfSilentConnectionsLeavesTheNextClientAnswered)
{
    constexpr std::size_t FLOOD = 10000;
    // The flood's ends on both sides: the server keeps 256 and some waiting.
    ASSERT_TRUE(RoomForDescriptors(FLOOD + 2048)) << "the descriptor limit holds no flood of " << FLOOD;
    for (const bool tls : {true, false}) {
        SCOPED_TRACE(tls ? "TLS" : "plain HTTP");
        const int port = tls ? server->TlsPort() : server->PlainPort();
        const auto accepted = [&] {
            return tls ? server->TlsConnectionsAccepted() : server->PlainConnectionsAccepted();
        };
        const std::uint64_t before = accepted();
        Sockets flood;
        for (std::size_t i = 0; i < FLOOD; ++i) {
            ASSERT_GE(flood.Connect(port), 0) << "connection " << i;
        }
        ASSERT_TRUE(WaitUntil([&] { return accepted() == before + FLOOD; })) << accepted() - before << " taken in";

        // Every one of the flood is still open on this side while the next client is answered.
        const NewClientAnswer answer = AskAsANewClient(port, tls);
        EXPECT_EQ(answer.statusLine, "HTTP/1.1 200 OK");
        EXPECT_EQ(answer.sentAgain, 0u);
        EXPECT_TRUE(ClosedByServer(flood.fds.front()));
    }
}

// When every thread is answering and as many as may wait are waiting, the one that has waited
// longest is closed unserved (refused a thread on the accepting thread, at once), not the one
// that has just come.
TEST(ConnectionPool, PastThoseThatMayWaitTheOneWaitingLongestIsClosedUnserved)
{
    Standin::ConnectionPool pool(1, 1, nullptr);
    std::promise<void> answering, answered;
    std::shared_future<void> done = answered.get_future().share();
    // A connection in the midst of an answer: the pool cannot close it to make room.
    pool.enqueue([&answering, done] {
        answering.set_value();
        done.wait();
    });
    answering.get_future().wait();

    const std::thread::id accepting = std::this_thread::get_id();
    std::thread::id longest, newest;
    std::promise<void> newestServed;
    pool.enqueue([&] { longest = std::this_thread::get_id(); });
    pool.enqueue([&] {
        newest = std::this_thread::get_id();
        newestServed.set_value();
    });
    EXPECT_EQ(longest, accepting);
    answered.set_value();
    newestServed.get_future().wait();
    EXPECT_NE(newest, accepting);
    pool.shutdown();
}

// Connections taken up by a thread that never send a word (as a silent one stands in its TLS
// handshake) make room for those still waiting as they are taken up, so the last of a burst is
// served though nothing comes after it and no first-request time runs out.
TEST(ConnectionPool, ASilentConnectionTakenUpMakesRoomForThoseStillWaiting)
{
    Standin::ConnectionPool pool(1, 8, nullptr);
    std::vector<std::array<int, 2>> pairs;
    // A silent connection: begun, then waiting for bytes that never come until the pool shuts
    // it down to make room.
    auto silent = [&pool](int fd) {
        return [&pool, fd] {
            if (pool.Begin(fd)) {
                char byte = 0;
                while (::recv(fd, &byte, 1, 0) > 0) {}
            }
            pool.End();
        };
    };
    for (int i = 0; i < 3; ++i) {
        std::array<int, 2> ends{};
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()), 0);
        pairs.push_back(ends);
    }
    // The first, once closed, holds its thread until the other two wait.
    std::promise<void> firstBegun, bothQueued;
    std::shared_future<void> queued = bothQueued.get_future().share();
    pool.enqueue([&, queued, fd = pairs[0][0]] {
        const bool begun = pool.Begin(fd);
        firstBegun.set_value();
        char byte = 0;
        while (begun && ::recv(fd, &byte, 1, 0) > 0) {}
        queued.wait();
        pool.End();
    });
    firstBegun.get_future().wait();
    // The second comes while the first is idle: the first is closed for it. The third comes
    // while the first is closing: it waits, and only the second, once taken up, can make room.
    pool.enqueue(silent(pairs[1][0]));
    std::promise<void> lastServed;
    pool.enqueue([&] {
        EXPECT_TRUE(pool.Begin(pairs[2][0]));
        pool.End();
        lastServed.set_value();
    });
    bothQueued.set_value();
    EXPECT_EQ(lastServed.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the last waits behind a silent connection";
    pool.shutdown();
    for (const auto& ends : pairs) {
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

// A connection that has not sent a request within the first-request time is closed, whether
// it stops before its TLS handshake, after it, or on the plain listener; one that has sent a
// request is kept.
TEST_F(Connections, ASilentConnectionIsClosedAfterTheFirstRequestTime)
{
    options.firstRequestSeconds = 0.5;
    Restart();
    auto kept = KeepingClient();
    auto res = kept->Get("/");
    ASSERT_TRUE(res) << httplib::to_string(res.error());

    Sockets silent;
    const int beforeHandshake = silent.Connect(server->TlsPort());
    const int plain = silent.Connect(server->PlainPort());
    const int afterHandshake = silent.Connect(server->TlsPort());
    ASSERT_GE(beforeHandshake, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(afterHandshake, 0);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, afterHandshake);
    EXPECT_EQ(SSL_connect(ssl), 1);

    EXPECT_TRUE(ClosedByServer(beforeHandshake));
    EXPECT_TRUE(ClosedByServer(plain));
    char byte = 0;
    const int read = SSL_read(ssl, &byte, 1);
    EXPECT_LE(read, 0);
    const int error = SSL_get_error(ssl, read);
    EXPECT_TRUE(error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL || error == SSL_ERROR_SSL) << error;
    SSL_free(ssl);
    SSL_CTX_free(context);

    // The one that asked was kept past that time: its next request opens no connection.
    const std::uint64_t accepted = Accepted();
    res = kept->Get("/");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(Accepted(), accepted);
}

// The answers state the keep-alive or, when told, nothing of it; the connection is kept either way.
TEST_F(Connections, AnswersStateTheKeepAliveUnlessToldNotTo)
{
    for (const bool states : {true, false}) {
        SCOPED_TRACE(states ? "stated" : "not stated");
        options.statesKeepAlive = states;
        Restart();
        auto client = KeepingClient();
        for (int request = 0; request < 2; ++request) {
            auto res = client->Get("/");
            ASSERT_TRUE(res) << httplib::to_string(res.error());
            EXPECT_EQ(res->get_header_value("Keep-Alive"), states ? "timeout=600, max=1000" : "");
            EXPECT_NE(res->get_header_value("Connection"), "close");
        }
        EXPECT_EQ(Accepted(), 1u);
    }
}

// The listen backlog is a server's, not the library's 5: a burst of connects waits for no
// dropped handshake.
TEST_F(Connections, TheListenersTakeABacklogOfAServersSize)
{
    int system = SOMAXCONN;
    std::ifstream("/proc/sys/net/core/somaxconn") >> system;
    const unsigned wanted = static_cast<unsigned>(std::min(system, SOMAXCONN));
    std::vector<int> backlogs;
    for (int fd = 0; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t length = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0 || !listening) continue;
        sockaddr_in address{};
        length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        const int port = ntohs(address.sin_port);
        if (port != server->TlsPort() && port != server->PlainPort()) continue;
        tcp_info info{};
        length = sizeof info;
        ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length), 0);
        // A listening socket's TCP_INFO tells its backlog in tcpi_sacked.
        EXPECT_EQ(info.tcpi_sacked, wanted) << "port " << port;
        backlogs.push_back(port);
    }
    EXPECT_EQ(backlogs.size(), 2u);
}

// As a front whose close of an idle connection reaches the client late, the stand-in resets and
// logs a request that comes on a connection it has given up; the client's own close of one (a
// close_notify as a TLS client sends when it quits, or the end of its stream) is no request.
namespace {

// A TLS connection to the stand-in made by hand, so that a test sees each byte and close of it.
struct TlsByHand {
    explicit TlsByHand(int port) : fd(socket.Connect(port))
    {
        if (fd < 0 || !ssl) return;
        SSL_set_fd(ssl, fd);
        connected = SSL_connect(ssl) == 1;
    }
    ~TlsByHand()
    {
        SSL_free(ssl);
        SSL_CTX_free(context);
    }
    TlsByHand(const TlsByHand&) = delete;
    TlsByHand& operator=(const TlsByHand&) = delete;

    Sockets socket;
    const int fd;
    SSL_CTX* const context = SSL_CTX_new(TLS_client_method());
    SSL* const ssl = context ? SSL_new(context) : nullptr;
    bool connected = false;
};

} // namespace

TEST_F(Connections, AClientsOwnCloseOfAConnectionGivenUpIsNoRequestReset)
{
    options.shorterKeepAliveAfter = 0.0; // idle connections given up at once
    options.shorterKeepAliveSeconds = 0.0;
    options.lateCloseSeconds = 60.0;
    Restart();
    for (const bool closeNotify : {true, false}) {
        SCOPED_TRACE(closeNotify ? "a close_notify" : "the end of the stream");
        TlsByHand connection(server->TlsPort());
        ASSERT_TRUE(connection.connected);
        SSL* const ssl = connection.ssl;
        const int fd = connection.fd;
        const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ASSERT_EQ(SSL_write(ssl, request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
        std::string answer;
        while (!answer.ends_with("\r\n\r\nOK")) {
            char part[512];
            const int n = SSL_read(ssl, part, sizeof part);
            ASSERT_GT(n, 0) << answer;
            answer.append(part, static_cast<std::size_t>(n));
        }
        testing::internal::CaptureStderr();
        if (closeNotify) SSL_shutdown(ssl);
        ::shutdown(fd, SHUT_WR);
        // What the server sends as it ends the connection (its close_notify), then the end.
        char rest[512];
        ssize_t got = 0;
        while ((got = ::recv(fd, rest, sizeof rest, 0)) > 0) {}
        EXPECT_TRUE(got == 0 || errno == ECONNRESET) << "ended, not left for the read's 60 s";
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("given up"), std::string::npos) << log;
    }
}

TEST_F(Connections, AKeptConnectionIsClosedEarlyOnceWhenAsked)
{
    // The keep-alive is ten minutes; from the start on, the first connection to stand idle half a
    // second is closed, with a close_notify, and logged.
    options.earlyCloseAfter = 0.0;
    Restart();
    TlsByHand connection(server->TlsPort());
    ASSERT_TRUE(connection.connected);
    SSL* const ssl = connection.ssl;
    testing::internal::CaptureStderr();
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(SSL_write(ssl, request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    std::string answer;
    int n = 0;
    char part[512];
    // The answer, then the close (a hang ends at the socket's read limit).
    while ((n = SSL_read(ssl, part, sizeof part)) > 0) answer.append(part, static_cast<std::size_t>(n));
    EXPECT_EQ(SSL_get_error(ssl, n), SSL_ERROR_ZERO_RETURN) << "ended by a close_notify";
    EXPECT_TRUE(answer.ends_with("\r\n\r\nOK")) << answer;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("a kept connection closed early"), std::string::npos) << log;
}
