#pragma once

// The lobby's interface with its own player, wallet and network services against the
// stand-in server; the sound, data and games services stay the fixture's fakes.

#include "LobbyUiTestSupport.h"

#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/services/PlayerManager.h"
#include "lobby/core/tests/StandinLobbyFixture.h"

#include "engine/core/tests/ManualWallClock.h"

#include <memory>
#include <string>

namespace Tarvolim::Ondrith::Testing {

// The wall clock is set by hand; the registration form is the stand-in's.
class StandinUiFixture : public StandinHolder, public LobbyUiFixture {
protected:
    StandinUiFixture()
    {
        UseStandin(environment, engine, settled);
        environment.loginPassword = options.settings.loginPassword;
        environment.pushApplicationId = options.settings.pushApplicationId;
        environment.registrationUrl =
            "https://127.0.0.1:" + std::to_string(standin->TlsPort()) + "/app/register/registerFromApp.php";
        environment.registrationValidationKey = options.settings.registrationValidationKey;
        // The lobby's own services in place of the fixture's quiet network and fake player.
        RecordLobbyRequests(environment, recorder);
        environment.services.Set<IPlayerManager>(
            [](const LobbyContext& context) { return std::make_unique<PlayerManager>(context); });
        auto clock = std::make_unique<Engine::ManualWallClock>(StandinTest::NOW * 1000);
        wall = clock.get();
        engine.SetWallClock(std::move(clock));
    }
    ~StandinUiFixture() override { standin->Faults().ReleaseDelays(); }

    IPlayerManager& Player() { return GameClient::Get<IPlayerManager>(); }
    NetworkManager& Network() { return recorder->Inner(); }
    // Every request the lobby has sent, in order.
    const std::vector<SentRequest>& Sent() const { return recorder->Sent(); }
    // Lets every queued request be answered, with the requests the answers send.
    void Settle() { SettleLobbyRequests(engine, Network(), POLL_FRAME); }
    void SignIn(const std::string& code = ADA)
    {
        Player().LoginUser(code);
        Settle();
        ASSERT_TRUE(Player().IsPlayerLoggined());
    }

    Engine::ManualWallClock* wall = nullptr;
    RecordingNetworkManager* recorder = nullptr;
};

} // namespace Tarvolim::Ondrith::Testing
