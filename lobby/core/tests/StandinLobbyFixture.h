#pragma once

// The lobby with its real player, balance and push services against the stand-in; the UI,
// sound, data and games services record what they are asked unless a test replaces them.
// The wall clock is set by hand.

#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/NetworkManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/PlayerManager.h"

#include "LobbyTestSupport.h"
#include "StandinLobbySupport.h"

#include "bridge/GameHolderTool.h"
#include "engine/core/tests/ManualWallClock.h"
#include "engine/net/NetManager.h"

#include <algorithm>

namespace Tarvolim::Ondrith::Testing {

inline constexpr float POLL_FRAME = 0.6f;
inline constexpr const char* ADA = "11000001";

inline int CountOf(const CallLog& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// The next `count` requests under `path` carry a token the server no longer knows.
inline Standin::Fault RejectedTokens(std::string path, int count)
{
    Standin::Fault fault = MakeFault(Standin::FaultKind::RejectToken, std::move(path));
    fault.count = count;
    return fault;
}

class StandinLobbyTest : public StandinHolder, public LobbyFixture {
protected:
    StandinLobbyTest()
    {
        UseStandin(environment, engine, settled);
        environment.loginPassword = options.settings.loginPassword;
        environment.pushApplicationId = options.settings.pushApplicationId;
        environment.gameLoadingFailed = [this](bool sendGameAction) {
            calls.push_back(sendGameAction ? "bridge.GameLoadingFailed true" : "bridge.GameLoadingFailed false");
        };
        environment.services.Set<IPlayerManager>([](const LobbyContext& c) { return std::make_unique<PlayerManager>(c); });
        RecordLobbyRequests(environment, recorder);
        auto clock = std::make_unique<Engine::ManualWallClock>(StandinTest::NOW * 1000);
        wall = clock.get();
        engine.SetWallClock(std::move(clock));
        bridgeEvents = Common::GameHolderTool::GameActionEvent().Connect(
            [this](Common::EventType type) { gameActions.push_back(type); });
    }
    ~StandinLobbyTest() override { standin->Faults().ReleaseDelays(); }

    // The first frame: services initialised, sign-in state entered.
    void Start()
    {
        AddMainApp();
        engine.Step(0.01f);
        Player().UserLoginedEvent().Add([this] { calls.push_back("player.UserLogined"); });
        // What the sign-in page does with a failure: the message in the banner's login-failed panel.
        Player().UserLoginFailedEvent().Add([](const std::string& message) {
            GameClient::Get<IUIManager>().DrawPopup<GameInfoPopup>(
                std::any(GameInformationPopupData{message, false, true, Common::GameInfoType::Default}), false);
        });
        Player().PersonalDataReceivedEvent().Add([this] { ++personalData; });
    }
    IPlayerManager& Player() { return GameClient::Get<IPlayerManager>(); }
    IBalanceManager& Balance() { return GameClient::Get<IBalanceManager>(); }
    NetworkManager& Network() { return recorder->Inner(); }
    // Every request the lobby has sent, in order.
    const std::vector<SentRequest>& Sent() const { return recorder->Sent(); }

    // Lets every queued request be answered and handed over (including the requests that
    // the answers send), without moving the wall clock.
    void Settle() { SettleLobbyRequests(engine, Network(), POLL_FRAME); }
    // Moves the wall clock, runs one frame and lets what it sent be answered.
    void Wall(double seconds)
    {
        wall->AdvanceSeconds(seconds);
        engine.Step(0.01f);
        Settle();
    }
    void SignIn(const std::string& code = ADA)
    {
        Player().LoginUser(code);
        Settle();
        ASSERT_TRUE(Player().IsPlayerLoggined());
    }

    Engine::ManualWallClock* wall = nullptr;
    RecordingNetworkManager* recorder = nullptr;
    int personalData = 0;
    std::vector<Common::EventType> gameActions;
    Engine::ScopedConnection bridgeEvents;
};

} // namespace Tarvolim::Ondrith::Testing
