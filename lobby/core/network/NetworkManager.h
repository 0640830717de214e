#pragma once

#include "lobby/core/network/InternetConnectionChecker.h"
#include "lobby/core/network/Requests.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IService.h"
#include "lobby/core/services/ITimerManager.h"

#include "engine/app/Fwd.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class IAppStateManager;
class IGamesManager;
class IPlayerManager;
class ITimerManager;
class IUIManager;
class ServerConfiguration;

// Every HTTP exchange of the lobby: requests queued and polled every 0.5 s (failed at the
// 23rd poll), downloads with progress, and the connectivity probe with its reconnect
// countdown. No request is ever retried by the lobby (the transport sends one safe to repeat
// once more on a new connection when its kept one closed under it); none goes with the token of
// a login that has ended, and an answer to one of those is dropped.
class NetworkManager final : public IService, public INetworkManager {
public:
    // `server` (the registry's) gives every request its domain and outlives the service;
    // `gameLoadingFailed`: the bridge host's abort of a game (may be empty).
    NetworkManager(Engine::Runtime& engine, const ServerConfiguration& server,
                   std::function<void(bool)> gameLoadingFailed);

    void Init() override;
    // Drives the downloads and the probe (their per-frame waits).
    void Update() override;
    void Dispose() override;

    bool IsConnected() const override { return _isConnected; }
    void CleanRequests() override;
    bool IsInternetConnectionAvailable() const override;
    void SendGetRequestAsync(const std::string& url, std::function<void(float)> progress,
                             std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result) override;
    void DownloadFileAsync(const std::string& url, const std::filesystem::path& file,
                           std::function<void(float)> progress, std::function<void(RequestResult)> result) override;
    void SendWWWRequest(std::shared_ptr<IRequest> request, const Engine::HttpHeaders& headers) override;
    void SendWWWRequest(std::shared_ptr<IRequest> request, const std::string& jsonStr, bool isMassive,
                        const Engine::HttpHeaders& headers) override;
    int GetResponseStatusCode(const IRequest& request) const override;
    void EndSession(const std::string& token) override;
    void OpenSession(const std::string& token) override;
    void StartControlInternetConnection(std::function<void(bool)> result) override;
    void StopControlInternetConnection() override;

private:
    friend struct NetworkManagerTestAccess;

    // A download into memory, or into `file` when it is set.
    void StartDownload(const std::string& url, const std::filesystem::path& file, std::function<void(float)> progress,
                       std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result);
    // The poll: requests sent since the last one join the queue, every queued request is
    // asked once, the finished ones leave. One that fails while being handled leaves too.
    void CheckResponse(const TimerParameters& parameters);
    // Whether `request`, with `headers`, may go: not with the token of a login that has ended
    // (see EndSession). It is kept with its token for a later end of that login.
    bool Admit(const std::shared_ptr<IRequest>& request, const Engine::HttpHeaders& headers);
    void OnControlInternetConnectionResult(bool connected);
    void UpdateReconnectionState(const TimerParameters& parameters);
    void DrawReconnectPopup();

    Engine::Runtime& _engine;
    const ServerConfiguration& _server;
    std::function<void(bool)> _gameLoadingFailed;
    InternetConnectionChecker _checker;
    bool _isConnected = false;
    int _reconnectionTimer = 0;
    bool _isReconnect = false;

    IAppStateManager* _appStateManager = nullptr;
    IUIManager* _uiManager = nullptr;
    ITimerManager* _timerManager = nullptr;
    IGamesManager* _gamesManager = nullptr;
    IPlayerManager* _playerManager = nullptr;

    std::vector<std::shared_ptr<IRequest>> requests;
    std::vector<std::shared_ptr<IRequest>> requestsToAdd;
    std::vector<std::shared_ptr<IRequest>> requestsToRemove;
    // The "Authorization" token each queued request went with, and the tokens of logins that
    // have ended (one a sign-out; a login with the same token lifts it).
    std::map<const IRequest*, std::string> _tokens;
    std::set<std::string> _endedSessions;
    // The request whose answer the poll is handing over (its own callback may end its login).
    const IRequest* _answering = nullptr;
    std::vector<std::shared_ptr<CustomRequest>> _requests;
};

} // namespace Tarvolim::Ondrith
