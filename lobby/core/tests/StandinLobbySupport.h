#pragma once

// A stand-in server for lobby tests and the lobby environment pointed at it.

#include "lobby/core/LobbyContext.h"
#include "lobby/core/network/NetworkManager.h"

#include "engine/app/Engine.h"
#include "engine/net/NetManager.h"
#include "tools/standin/tests/StandinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// Lets every queued lobby request be answered and handed over (including the requests that
// the answers send), in frames of `frameTime`, without moving the wall clock.
inline void SettleLobbyRequests(Engine::Engine& engine, const NetworkManager& network, float frameTime)
{
    for (int round = 0; round < 30 && network.PendingRequestCount() > 0; ++round) {
        for (int i = 0; i < 400 && engine.Net().RunningCount() > 0; ++i) {
            engine.Net().WaitForActivity(25);
            engine.Net().Pump();
        }
        engine.Step(frameTime);
    }
    ASSERT_EQ(network.PendingRequestCount(), 0u);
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
    // server root; the client trusts the test authority.
    void UseStandin(LobbyEnvironment& environment, Engine::Engine& engine) const
    {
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
