#pragma once

// A stand-in server for lobby tests and the lobby environment pointed at it.

#include "lobby/core/LobbyContext.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/network/Requests.h"
#include "lobby/core/network/testing/NetworkManagerTestAccess.h"

#include "engine/app/Engine.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/net/NetManager.h"
#include "engine/net/testing/NetTestAccess.h"
#include "tools/standin/TestHarness.h"
#include "tools/standin/tests/StandinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith::Testing {

// A fault for the requests whose path starts with `path`, once.
inline Standin::Fault MakeFault(Standin::FaultKind kind, std::string path, int status = 500)
{
    Standin::Fault fault;
    fault.kind = kind;
    fault.path = std::move(path);
    fault.status = status;
    return fault;
}

// Moves every running transfer (the connectivity probe's too) on until it has ended; no frame
// runs. Before the wall clock jumps: a probe still open across a jump past its limit is lost.
inline void FinishTransfers(Engine::Runtime& engine)
{
    for (int i = 0; i < 400 && engine.Net().RunningCount() > 0; ++i) {
        engine.Net().WaitForActivity(25);
        engine.Net().Pump();
    }
    ASSERT_EQ(engine.Net().RunningCount(), 0u);
}

// Moves the transfers on until the stand-in holds `count` requests (real I/O; no frame runs).
inline void PumpUntilHeld(Engine::Runtime& engine, const Standin::FaultScript& faults, std::size_t count)
{
    for (int i = 0; i < 400 && faults.Held() < count; ++i) {
        engine.Net().Pump();
        engine.Net().WaitForActivity(25);
    }
    ASSERT_EQ(faults.Held(), count);
}

// Lets every queued lobby request be answered and handed over (including the requests that
// the answers send), in frames of `frameTime`, without moving the wall clock.
inline void SettleLobbyRequests(Engine::Runtime& engine, const NetworkManager& network, float frameTime)
{
    for (int round = 0; round < 30 && NetworkManagerTestAccess::PendingRequestCount(network) > 0; ++round) {
        for (int i = 0; i < 400 && engine.Net().RunningCount() > 0; ++i) {
            engine.Net().WaitForActivity(25);
            engine.Net().Pump();
        }
        engine.Step(frameTime);
    }
    ASSERT_EQ(NetworkManagerTestAccess::PendingRequestCount(network), 0u);
}

// One request the lobby handed to its network service.
struct SentRequest {
    std::string method;         // "GET" or "POST"
    std::string url;
    std::string authorization;  // the "Authorization" header; "" without one
    std::string body;           // as handed over (a backend body still encoded)
    bool safeToRepeat = false;  // the server may get it twice
};

// The lobby's own network service with every request it is asked to send written down, in
// the order asked; everything else is the service's own.
class RecordingNetworkManager final : public IService, public INetworkManager {
public:
    explicit RecordingNetworkManager(std::unique_ptr<NetworkManager> inner) : _inner(std::move(inner)) {}
    NetworkManager& Inner() { return *_inner; }
    const std::vector<SentRequest>& Sent() const { return _sent; }

    void Init() override { _inner->Init(); }
    void Update() override { _inner->Update(); }
    void Dispose() override { _inner->Dispose(); }
    bool IsConnected() const override { return _inner->IsConnected(); }
    void CleanRequests() override { _inner->CleanRequests(); }
    bool IsInternetConnectionAvailable() const override { return _inner->IsInternetConnectionAvailable(); }
    void SendGetRequestAsync(const std::string& url, std::function<void(float)> progress,
                             std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result) override
    {
        _inner->SendGetRequestAsync(url, std::move(progress), std::move(result));
    }
    void DownloadFileAsync(const std::string& url, const std::filesystem::path& file,
                           std::function<void(float)> progress, std::function<void(RequestResult)> result) override
    {
        _inner->DownloadFileAsync(url, file, std::move(progress), std::move(result));
    }
    void SendWWWRequest(std::shared_ptr<IRequest> request, const Engine::HttpHeaders& headers) override
    {
        _inner->SendWWWRequest(request, headers);
        if (request->WWW().Valid()) Record(*request, {}, headers);
    }
    void SendWWWRequest(std::shared_ptr<IRequest> request, const std::string& jsonStr, bool isMassive,
                        const Engine::HttpHeaders& headers) override
    {
        _inner->SendWWWRequest(request, jsonStr, isMassive, headers);
        if (request->WWW().Valid()) Record(*request, jsonStr, headers);
    }
    int GetResponseStatusCode(const IRequest& request) const override { return _inner->GetResponseStatusCode(request); }
    void EndSession(const std::string& token) override { _inner->EndSession(token); }
    void OpenSession(const std::string& token) override { _inner->OpenSession(token); }
    void StartControlInternetConnection(std::function<void(bool)> result) override
    {
        _inner->StartControlInternetConnection(std::move(result));
    }
    void StopControlInternetConnection() override { _inner->StopControlInternetConnection(); }

private:
    void Record(const IRequest& request, const std::string& body, const Engine::HttpHeaders& headers)
    {
        SentRequest sent;
        const bool blank = body.find_first_not_of(" \t\r\n") == std::string::npos;
        sent.method = blank ? "GET" : "POST";
        const Engine::HttpRequest& handed = Engine::NetTestAccess::Sent(request.WWW());
        sent.url = handed.url;
        for (const auto& [name, value] : headers) {
            if (name == "Authorization") sent.authorization = value;
        }
        sent.body = body;
        sent.safeToRepeat = handed.safeToRepeat;
        _sent.push_back(std::move(sent));
    }

    std::unique_ptr<NetworkManager> _inner;
    std::vector<SentRequest> _sent;
};

// The registry builds the lobby's own network service inside a recorder; `recorder` is set to
// it when the registry is made (and lives as long as the registry).
inline void RecordLobbyRequests(LobbyEnvironment& environment, RecordingNetworkManager*& recorder)
{
    environment.services.Set<INetworkManager>([&recorder](const LobbyContext& c) -> std::unique_ptr<IService> {
        auto made = std::make_unique<RecordingNetworkManager>(std::make_unique<NetworkManager>(
            *c.engine, *c.server, c.environment ? c.environment->gameLoadingFailed : std::function<void(bool)>{}));
        recorder = made.get();
        return made;
    });
}

// The path of a recorded URL ("/mobile/v1/users/wheel"), without scheme, host and port.
inline std::string PathOf(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path == std::string::npos ? std::string("/") : url.substr(path);
}

// A base of its own so that it outlives the engine: the server stops after the client's
// connections have closed, instead of waiting for them to time out.
struct StandinHolder {
    StandinHolder()
    {
        certs = StandinTest::CertDir();
        options.settings = StandinTest::TestSettings();
        options.certFile = certs + "/server.pem";
        options.keyFile = certs + "/server.key";
        standin = std::make_unique<Standin::StandinServer>(options);
        standin->State().SetNow(StandinTest::NOW);
        EXPECT_TRUE(standin->State().LoadFixture(StandinTest::SMALL_FIXTURE, "fixture").Ok());
        EXPECT_TRUE(standin->Start().Ok());
    }
    ~StandinHolder() { standin->Faults().Shutdown(); }

    // The stand-in's TLS listener is both cashier hosts (by address and by name) and the
    // server root; the client trusts the test authority, and its frames wait for the answers
    // but those the stand-in holds.
    void UseStandin(LobbyEnvironment& environment, Engine::Runtime& engine,
                    Engine::Testing::SettledFrames& settled) const
    {
        settled.AddSource(Standin::HeldAnswersOf(*standin));
        const std::string port = std::to_string(standin->TlsPort());
        environment.server.server11Domain = "http://127.0.0.1:" + port;
        environment.server.server22Domain = "http://localhost:" + port;
        environment.server.sslPort = standin->TlsPort();
        environment.server.bodySwapHead = options.settings.bodySwapHead;
        environment.server.bodySwapTail = options.settings.bodySwapTail;
        engine.Net().SetCaFile(certs + "/ca.pem");
    }

    std::string certs;
    Standin::ServerOptions options;
    std::unique_ptr<Standin::StandinServer> standin;
};

} // namespace Tarvolim::Ondrith::Testing
