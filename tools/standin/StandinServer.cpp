#include "tools/standin/StandinServer.h"

#include "tools/standin/BodyCodec.h"
#include "tools/standin/ConnectionPool.h"
#include "tools/standin/GameBackends.h"
#include "tools/standin/Listener.h"
#include "tools/standin/Routes.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <chrono>
#include <thread>

namespace Standin {

namespace {

std::mutex g_logMutex;

// A connection carries as many requests as a production web server lets it (the library's own
// default closes it after five).
constexpr std::size_t REQUESTS_PER_CONNECTION = 1000;
// Connections served at once, each kept one idle included: well above what a few clients keep
// (up to 16 each). Past that the one idle longest is closed for each new one (ConnectionPool).
constexpr std::size_t CONNECTIONS_AT_ONCE = 256;
// Connections that wait for a thread when none can be made free (every one answering).
constexpr std::size_t CONNECTIONS_WAITING = 1024;

// Binds to 127.0.0.1 only; port 0 picks a free one. Answers the port, or -1. `accepted`, when
// given, counts the connections the listener takes in.
template <class Base>
int Bind(Listener<Base>& server, int port, const ServerOptions& options,
         std::shared_ptr<std::atomic<std::uint64_t>> accepted = nullptr)
{
    server.set_keep_alive_max_count(REQUESTS_PER_CONNECTION);
    server.set_keep_alive_timeout(options.keepAliveSeconds);
    if (!options.statesKeepAlive) {
        server.set_post_routing_handler(
            [](const httplib::Request&, httplib::Response& res) { res.headers.erase("Keep-Alive"); });
    }
    // An answer goes out at once, as from a production web server: with the library's default
    // the kernel holds its last part back for the client's delayed acknowledgement, some 40 ms
    // on each new connection's first answer.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [accepted] {
        return new ConnectionPool(CONNECTIONS_AT_ONCE, CONNECTIONS_WAITING, accepted);
    };
    int bound = port;
    if (port == 0)
        bound = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        bound = -1;
    return bound > 0 && server.WidenBacklog() ? bound : -1;
}

void WaitUntilRunning(const httplib::Server& server)
{
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

double StandinSeconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Written from server threads, so it does not go through the engine's main-thread log.
// Never given a body, a token, an access code or a password.
void StandinLog(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::fprintf(stderr, "standin: %s\n", line.c_str());
}

struct StandinServer::Impl {
    ServerOptions options;
    StandinState state;
    FaultScript faults;
    std::unique_ptr<TlsListener> tls;
    std::unique_ptr<PlainListener> plain;
    std::thread tlsThread;
    std::thread plainThread;
    int tlsPort = -1;
    int plainPort = -1;
    std::vector<std::shared_ptr<void>> routes;
    std::shared_ptr<std::atomic<std::uint64_t>> tlsAccepted = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::shared_ptr<std::atomic<std::uint64_t>> plainAccepted = std::make_shared<std::atomic<std::uint64_t>>(0);

    std::mutex tablesMutex;
    std::map<std::string, std::vector<BackendHandler>> backendHandlers;
    std::map<std::string, std::string> bundleFiles; // "<folder>/<file>" -> bytes

    explicit Impl(ServerOptions o) : options(std::move(o)) { state.Seed(options.seed); }

    RouteContext Context()
    {
        RouteContext c;
        c.settings = &options.settings;
        c.state = &state;
        c.faults = &faults;
        c.tlsPort = tlsPort;
        c.plainPort = plainPort;
        c.tlsConnectionsAccepted = [accepted = tlsAccepted] { return accepted->load(); };
        c.findBackendHandlers = [this](const std::string& route) {
            std::lock_guard<std::mutex> lock(tablesMutex);
            auto it = backendHandlers.find(route);
            return it == backendHandlers.end() ? std::vector<BackendHandler>{} : it->second;
        };
        c.findBundleFile = [this](const std::string& folder, const std::string& file) -> std::optional<std::string> {
            {
                std::lock_guard<std::mutex> lock(tablesMutex);
                auto it = bundleFiles.find(folder + "/" + file);
                if (it != bundleFiles.end()) return it->second;
            }
            if (options.bundleDir.empty()) return std::nullopt;
            std::ifstream in(options.bundleDir + "/" + folder + "/" + file, std::ios::binary);
            if (!in) return std::nullopt;
            std::stringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        };
        return c;
    }
};

StandinServer::StandinServer(ServerOptions options) : _impl(std::make_unique<Impl>(std::move(options)))
{
    AddBackendHandler("backend_1", MakeLobbyBackendHandler(_impl->state, _impl->options.settings));
    InstallGameBackends(*this);
}

StandinServer::~StandinServer() { Stop(); }

Engine::Result<void> StandinServer::Start()
{
    Impl& impl = *_impl;
    if (impl.tls) return Engine::MakeError("stand-in already started");
    ConnectionRules rules;
    rules.firstRequestSeconds = impl.options.firstRequestSeconds;
    rules.shorterKeepAliveAfter = impl.options.shorterKeepAliveAfter;
    rules.shorterKeepAliveSeconds = impl.options.shorterKeepAliveSeconds;
    rules.lateCloseSeconds = impl.options.lateCloseSeconds;
    rules.bareFin = impl.options.bareFin;
    rules.earlyCloseAfter = impl.options.earlyCloseAfter;
    impl.tls = std::make_unique<TlsListener>(rules, impl.options.certFile.c_str(), impl.options.keyFile.c_str());
    if (!impl.tls->is_valid()) {
        impl.tls.reset();
        return Engine::MakeError("stand-in: cannot use the certificate " + impl.options.certFile + " and its key");
    }
    const int tlsPort = Bind(*impl.tls, impl.options.tlsPort, impl.options, impl.tlsAccepted);
    if (tlsPort <= 0) {
        impl.tls.reset();
        return Engine::MakeError("stand-in: cannot listen on 127.0.0.1:" + std::to_string(impl.options.tlsPort));
    }
    impl.tlsPort = tlsPort;

    if (impl.options.plainPort >= 0) {
        impl.plain = std::make_unique<PlainListener>(rules);
        const int plainPort = Bind(*impl.plain, impl.options.plainPort, impl.options, impl.plainAccepted);
        if (plainPort <= 0) {
            impl.plain.reset();
            impl.tls.reset();
            impl.tlsPort = -1;
            return Engine::MakeError("stand-in: cannot listen on 127.0.0.1:" + std::to_string(impl.options.plainPort));
        }
        impl.plainPort = plainPort;
    }

    const RouteContext context = impl.Context();
    impl.routes.push_back(InstallRoutes(*impl.tls, context, true));
    impl.tlsThread = std::thread([&impl] { impl.tls->listen_after_bind(); });
    if (impl.plain) {
        impl.routes.push_back(InstallRoutes(*impl.plain, context, false));
        impl.plainThread = std::thread([&impl] { impl.plain->listen_after_bind(); });
    }
    // A stop that comes before the accept loops run would be lost and leave them running.
    WaitUntilRunning(*impl.tls);
    if (impl.plain) WaitUntilRunning(*impl.plain);
    return {};
}

void StandinServer::Stop()
{
    Impl& impl = *_impl;
    impl.faults.Shutdown();
    if (impl.tls) impl.tls->stop();
    if (impl.plain) impl.plain->stop();
    if (impl.tlsThread.joinable()) impl.tlsThread.join();
    if (impl.plainThread.joinable()) impl.plainThread.join();
    impl.tls.reset();
    impl.plain.reset();
    impl.routes.clear();
}

int StandinServer::TlsPort() const { return _impl->tlsPort; }
int StandinServer::PlainPort() const { return _impl->plainPort; }
std::string StandinServer::TlsBaseUrl() const { return "https://127.0.0.1:" + std::to_string(_impl->tlsPort); }
std::uint64_t StandinServer::TlsConnectionsAccepted() const { return _impl->tlsAccepted->load(); }
std::uint64_t StandinServer::PlainConnectionsAccepted() const { return _impl->plainAccepted->load(); }
StandinState& StandinServer::State() { return _impl->state; }
FaultScript& StandinServer::Faults() { return _impl->faults; }

void StandinServer::AddBackendHandler(const std::string& route, BackendHandler handler)
{
    std::lock_guard<std::mutex> lock(_impl->tablesMutex);
    _impl->backendHandlers[route].push_back(std::move(handler));
}

void StandinServer::PutBundleFile(const std::string& folder, const std::string& file, std::string bytes)
{
    std::lock_guard<std::mutex> lock(_impl->tablesMutex);
    _impl->bundleFiles[folder + "/" + file] = std::move(bytes);
}

} // namespace Standin
