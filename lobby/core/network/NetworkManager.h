#pragma once

#include "lobby/core/network/InternetConnectionChecker.h"
#include "lobby/core/network/Requests.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IService.h"
#include "lobby/core/services/ITimerManager.h"

#include "engine/app/Fwd.h"

#include <functional>
#include <memory>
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
// countdown. No request is ever retried.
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
    void StartControlInternetConnection(std::function<void(bool)> result) override;
    void StopControlInternetConnection() override;

    std::size_t PendingRequestCount() const { return requests.size() + requestsToAdd.size(); }
    std::size_t RunningDownloadCount() const { return _requests.size(); }
    int ReconnectionTimer() const { return _reconnectionTimer; }
    InternetConnectionChecker& Checker() { return _checker; }

private:
    // A download into memory, or into `file` when it is set.
    void StartDownload(const std::string& url, const std::filesystem::path& file, std::function<void(float)> progress,
                       std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result);
    // The poll: requests sent since the last one join the queue, every queued request is
    // asked once, the finished ones leave. One that fails while being handled leaves too.
    void CheckResponse(const TimerParameters& parameters);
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
    std::vector<std::shared_ptr<CustomRequest>> _requests;
};

} // namespace Tarvolim::Ondrith
