/*
 * Puts a LobbyGameHost behind Common::GameHolderTool for one test and records the events that tool
 * raises. StartWithBridge starts the lobby, hands its services to the host and installs it; tests
 * then read the recorded events through NoticeCount. TearDown withdraws both registrations while
 * the fixture is still alive.
 */
#pragma once

#include "LobbyUiTestSupport.h"

#include "lobby/core/games/LobbyGameHost.h"
#include "lobby/core/services/IAppStateManager.h"

#include "bridge/GameHolderTool.h"

#include <memory>
#include <vector>

namespace Tarvolim::Ondrith::Testing {

// The lobby's bridge host over the lobby's services, installed for the test, and the
// notices a game would hear.
class BridgeUiFixture : public LobbyUiFixture {
protected:
    void StartWithBridge()
    {
        // Start comes first because the pointers below are taken from the running services; the
        // host is given addresses, not ownership.
        Start();
        LobbyGameHostServices services;
        services.engine = &engine;
        services.appState = &GameClient::Get<IAppStateManager>();
        services.games = &GameClient::Get<IGamesManager>();
        services.network = &GameClient::Get<INetworkManager>();
        services.sound = &GameClient::Get<ISoundManager>();
        services.ui = &GameClient::Get<IUIManager>();
        services.player = &GameClient::Get<IPlayerManager>();
        services.server = &Server();
        host = std::make_unique<LobbyGameHost>(services);
        Common::GameHolderTool::InstallHost(host.get());
        noticeHandle = Common::GameHolderTool::GameActionEvent().Add(
            [this](Common::EventType type) { notices.push_back(type); });
    }
    void TearDown() override
    {
        // The listener captures this and the tool was given a raw host pointer, so both are
        // withdrawn before the members are destroyed.
        Common::GameHolderTool::GameActionEvent().Remove(noticeHandle);
        Common::GameHolderTool::InstallHost(nullptr);
    }
    int NoticeCount(Common::EventType type) const
    {
        return static_cast<int>(std::count(notices.begin(), notices.end(), type));
    }
    bool Logged(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::unique_ptr<LobbyGameHost> host;
    Engine::EventHandle noticeHandle{};
    std::vector<Common::EventType> notices;
};

inline constexpr const char* BACK = "CanvasPopupsBack/";

} // namespace Tarvolim::Ondrith::Testing
