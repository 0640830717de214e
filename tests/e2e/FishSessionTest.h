#pragma once

// The lobby and the fish game against the stand-ins: the game's bundles served, its game server
// the fish stand-in (the real socket.io package) on a free loopback port, whose table clock moves
// only when a test moves it. Every frame waits until the fish server has taken in what was sent
// and written what it answers.

#include "SlotGameTest.h"
#include "tools/fish-server/FishServerProcess.h"

#include <memory>

namespace Casino::Testing {

class FishSessionTest : public SlotGameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.server);
        FishServer::FishServerSetup setup;
        setup.manualClock = true;
        setup.lobbyUrl = standin.server->TlsBaseUrl();
        auto started = FishServer::FishServerProcess::Start(setup);
        ASSERT_TRUE(started) << started.ErrorMessage();
        fishServer = std::move(started).Value();
        standin.clientSettings.fishServerHost = "https://127.0.0.1";
        standin.clientSettings.fishServerPort = fishServer->Port();
        standin.clientSettings.fishServerNubrelPort = fishServer->Port();
        ServeBundles("vastrel_urbazz");
    }

    void AddSettleSources(Engine::Testing::SettledFrames& frames) override
    {
        if (fishServer) frames.AddSource(fishServer->InFlightSource(session->GetEngine().Sockets()));
    }

    std::unique_ptr<FishServer::FishServerProcess> fishServer;
};

} // namespace Casino::Testing
