/*
 * Runs the lobby's network traffic: REST requests answered by polling, downloads, and the
 * connectivity probe with its reconnect countdown. A REST request is admitted, sent at once and
 * queued in requestsToAdd; the CheckResponse timer moves it to requests, polls it there and drops
 * it once it reports that it has finished. Downloads and the probe are advanced by Update instead,
 * once per call. The token in a request's Authorization header ties it to a login, so ending that
 * login aborts its requests and refuses later ones. Init has to come first, as it looks up the
 * services and starts both the polling timer and the probe cycle.
 */
#include "lobby/core/network/NetworkManager.h"

#include "lobby/core/Constants.h"
#include "lobby/core/models/PopupData.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/IUIManager.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"

#include <algorithm>
#include <exception>

namespace Tarvolim::Ondrith {

// The checker keeps references to the engine's net, time and wall clock, so the engine must
// outlive this object. gameLoadingFailed may be empty; it is tested before it is called.
NetworkManager::NetworkManager(Engine::Runtime& engine, const ServerConfiguration& server,
                               std::function<void(bool)> gameLoadingFailed)
    : _engine(engine), _server(server), _gameLoadingFailed(std::move(gameLoadingFailed)),
      _checker(engine.Net(), engine.GetTime(), engine.WallClock())
{
}

void NetworkManager::Init()
{
    _appStateManager = &GameClient::Get<IAppStateManager>();
    _uiManager = &GameClient::Get<IUIManager>();
    _timerManager = &GameClient::Get<ITimerManager>();
    _gamesManager = &GameClient::Get<IGamesManager>();
    _playerManager = &GameClient::Get<IPlayerManager>();
    requests.clear();
    requestsToAdd.clear();
    requestsToRemove.clear();
    _requests.clear();
    // Timers are identified by object and method: StopTimer is later given the same pair that is
    // registered here.
    _timerManager->AddTimer(TimerHandler(this, &NetworkManager::CheckResponse), {},
                            ServerConfiguration::CheckResponseTime(), true);
    // Taken once, at start-up: the first cashier host's root, also after a sign-in has
    // moved the domain.
    const std::string& probeUrl = _server.Settings().probeUrl;
    // A probe address from the settings takes precedence; the server root serves only when that
    // setting is empty.
    _checker.SetVerificationURL(probeUrl.empty() ? _server.GetDefaultServerRoot() : probeUrl);
    StartControlInternetConnection([this](bool connected) { OnControlInternetConnectionResult(connected); });
}

void NetworkManager::Update()
{
    // Copies: a result handler may start or stop downloads.
    const auto downloads = _requests;
    for (const auto& download : downloads) {
        // Because the loop runs over the copy, a download that an earlier handler stopped in this
        // pass still gets this call, and one started by a handler waits for the next Update.
        download->Update();
    }
    // The checker reports from inside this call, so the reconnect popup and the return to the
    // sign-in page can happen here.
    _checker.Update();
}

void NetworkManager::Dispose()
{
    StopControlInternetConnection();
    // The pointer is set by Init. Both handlers are bound to this object, so neither timer may go
    // on ticking after Dispose.
    if (_timerManager) {
        _timerManager->StopTimer(TimerHandler(this, &NetworkManager::CheckResponse));
        _timerManager->StopTimer(TimerHandler(this, &NetworkManager::UpdateReconnectionState));
    }
    CleanRequests();
}

void NetworkManager::CleanRequests()
{
    requestsToAdd.clear();
    requests.clear();
    requestsToRemove.clear();
    // The keys are raw request addresses. They go together with the lists, or a later request
    // allocated at the same address could be taken for one of the old login's.
    _tokens.clear();
    for (const auto& download : _requests) {
        download->Stop();
    }
    _requests.clear();
}

bool NetworkManager::IsInternetConnectionAvailable() const
{
    // Asks the transport only; the result of the last probe, kept in _isConnected, plays no part.
    return _engine.Net().HasNetwork();
}

void NetworkManager::SendGetRequestAsync(const std::string& url, std::function<void(float)> progress,
                                         std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result)
{
    StartDownload(url, {}, std::move(progress), std::move(result));
}

void NetworkManager::DownloadFileAsync(const std::string& url, const std::filesystem::path& file,
                                       std::function<void(float)> progress, std::function<void(RequestResult)> result)
{
    StartDownload(url, file, std::move(progress),
                  [result = std::move(result)](RequestResult outcome, const std::vector<std::uint8_t>&) {
                      // The test has to be here: the wrapping lambda is never empty itself, so the
                      // check in StartDownload passes even when the caller gave no handler.
                      if (result) result(outcome);
                  });
}

void NetworkManager::StartDownload(const std::string& url, const std::filesystem::path& file,
                                   std::function<void(float)> progress,
                                   std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result)
{
    auto download = std::make_shared<CustomRequest>(
        url, std::move(progress),
        [this, result = std::move(result)](CustomRequest& done, RequestResult outcome,
                                           const std::vector<std::uint8_t>& bytes) {
            // The entry leaves the list before the handler runs, so the handler finds _requests
            // without the finished download and may start another one.
            std::erase_if(_requests, [&](const std::shared_ptr<CustomRequest>& r) { return r.get() == &done; });
            if (result) {
                result(outcome, bytes);
            }
        },
        file);
    // Listed before it is sent, so that the completion callback finds the entry to erase however
    // early it comes.
    _requests.push_back(download);
    download->Send(_engine.Net());
}

void NetworkManager::SendWWWRequest(std::shared_ptr<IRequest> request, const Engine::HttpHeaders& headers)
{
    // A refused request is neither sent nor queued, so CheckResponse never polls it.
    if (!Admit(request, headers)) return;
    // The domain is read at each send, so requests made after it has moved go to the new one.
    request->SendRequest(_engine.Net(), _server.GetServerDomain(false), headers);
    requestsToAdd.push_back(std::move(request));
}

void NetworkManager::SendWWWRequest(std::shared_ptr<IRequest> request, const std::string& jsonStr, bool isMassive,
                                    const Engine::HttpHeaders& headers)
{
    if (!Admit(request, headers)) return;
    request->SendRequest(_engine.Net(), _server.GetServerDomain(false), jsonStr, isMassive, headers);
    requestsToAdd.push_back(std::move(request));
}

// Decides whether a request may go out and records its token. A request without an Authorization
// header, or with an empty one, is let through unrecorded, so EndSession never touches it.
bool NetworkManager::Admit(const std::shared_ptr<IRequest>& request, const Engine::HttpHeaders& headers)
{
    const auto authorization = std::find_if(headers.begin(), headers.end(),
                                            [](const auto& header) { return header.first == "Authorization"; });
    if (authorization == headers.end() || authorization->second.empty()) return true;
    const std::string& token = authorization->second;
    // This branch comes before the ended-token test, so a request that ends its session is
    // admitted even if its token has ended already. It is not in any list yet, so EndSession
    // cannot drop it.
    if (request->EndsItsSession()) {
        // Its login's other requests go first: none is sent again after it, nor answered.
        EndSession(token);
    } else if (_endedSessions.contains(token)) {
        Engine::Log::Warning("{}: not sent, its login has ended", request->Route());
        return false;
    }
    _tokens[request.get()] = token;
    return true;
}

void NetworkManager::EndSession(const std::string& token)
{
    if (token.empty()) return;
    _endedSessions.insert(token);
    std::vector<std::string> dropped;
    auto ends = [&](const std::shared_ptr<IRequest>& request) {
        const auto it = _tokens.find(request.get());
        // The request whose GetResponse is running is spared: it may be the very one whose
        // callback ended the login, and it leaves by its own return value.
        if (it == _tokens.end() || it->second != token || request.get() == _answering) return false;
        _tokens.erase(it);
        request->Abort();
        // The route is copied because erasing from requestsToAdd may release the last reference to
        // the request before the log lines are written.
        dropped.emplace_back(request->Route());
        return true;
    };
    std::erase_if(requestsToAdd, ends);
    // The poll under way (this may be one of its callbacks) passes over what it is to remove.
    for (const std::shared_ptr<IRequest>& request : requests) {
        const bool removed =
            std::find(requestsToRemove.begin(), requestsToRemove.end(), request) != requestsToRemove.end();
        // Only marked here, since CheckResponse may be walking requests by index. Outside a poll
        // the mark stays until the next CheckResponse, which skips the request and then erases it.
        if (!removed && ends(request)) requestsToRemove.push_back(request);
    }
    for (const std::string& route : dropped) {
        Engine::Log::Info("{}: dropped, its login has ended", route);
    }
}

// Lets requests with this token through again, for a login that is given a token ended earlier.
// Requests already dropped do not come back.
void NetworkManager::OpenSession(const std::string& token) { _endedSessions.erase(token); }

int NetworkManager::GetResponseStatusCode(const IRequest& request) const
{
    return static_cast<int>(request.WWW().ResponseCode());
}

void NetworkManager::CheckResponse(const TimerParameters&)
{
    for (auto& request : requestsToAdd) {
        requests.push_back(std::move(request));
    }
    requestsToAdd.clear();
    // Index loop over a copy of the size: callbacks only ever add to requestsToAdd.
    const std::size_t count = requests.size();
    // The second bound covers a callback that empties the list through CleanRequests.
    for (std::size_t i = 0; i < count && i < requests.size(); ++i) {
        // A copy of the pointer, which keeps the request alive while its own callback runs even if
        // the list is cleared meanwhile.
        const std::shared_ptr<IRequest> request = requests[i];
        // Dropped meanwhile (its login ended in an earlier callback).
        if (std::find(requestsToRemove.begin(), requestsToRemove.end(), request) != requestsToRemove.end()) continue;
        // Stays true when GetResponse throws, so a failing request is removed instead of throwing
        // again at every poll.
        bool finished = true;
        _answering = request.get();
        try {
            finished = request->GetResponse();
        } catch (const std::exception& e) {
            Engine::Log::Error("NetworkManager: a request failed while being polled: {}", e.what());
        }
        _answering = nullptr;
        if (finished) {
            requestsToRemove.push_back(request);
        }
    }
    std::erase_if(requests, [&](const std::shared_ptr<IRequest>& r) {
        return std::find(requestsToRemove.begin(), requestsToRemove.end(), r) != requestsToRemove.end();
    });
    // Must precede the clear: requestsToRemove still holds the requests, so none of these
    // addresses can have been reused by a new one.
    for (const std::shared_ptr<IRequest>& r : requestsToRemove) _tokens.erase(r.get());
    requestsToRemove.clear();
}

void NetworkManager::StartControlInternetConnection(std::function<void(bool)> result)
{
    _checker.StartControlInternetConnection(std::move(result));
}

void NetworkManager::StopControlInternetConnection()
{
    _checker.StopControlInternetConnection();
}

// Handles each probe result. Success ends a countdown if one is running and otherwise changes
// nothing but _isConnected. Failure starts a countdown, unless one is still above 0.
void NetworkManager::OnControlInternetConnectionResult(bool connected)
{
    _isConnected = connected;
    if (connected) {
        if (_isReconnect) {
            // The server is back, whatever the countdown stood at: it goes at once.
            _timerManager->StopTimer(TimerHandler(this, &NetworkManager::UpdateReconnectionState));
            _reconnectionTimer = 0;
            Common::GameHolderTool::SetGameAction(Common::EventType::Reconnected);
            _uiManager->HidePopup<GameInfoPopup>();
            _isReconnect = false;
        }
        return;
    }
    // After a failure the checker would probe again at once. Stopping it here leaves the pace to
    // UpdateReconnectionState, which starts the probes of the countdown.
    StopControlInternetConnection();
    if (_isReconnect && _reconnectionTimer > 0) {
        // A probe of the countdown failed: the countdown goes on.
        return;
    }
    if (_gamesManager->IsGameStarted() && _appStateManager->GetAppState() == AppState::MAIN_MENU) {
        // A game is still being prepared: drop it and go back to the sign-in page.
        if (_gameLoadingFailed) {
            _gameLoadingFailed(true);
        }
        _playerManager->SetIsPlayerLoggined(false);
        _gamesManager->EndOfGame();
        _appStateManager->ChangeAppState(AppState::LOG_IN);
        // The login's notices go with it, the please-wait notice among them.
        _uiManager->HideSessionPopups();
        _uiManager->SetPage<AutorizationPage>(false);
    }
    _reconnectionTimer = Constants::RECONNECTION_TIME;
    _isReconnect = true;
    DrawReconnectPopup();
    _timerManager->AddTimer(TimerHandler(this, &NetworkManager::UpdateReconnectionState), {}, 1.0f, true);
}

void NetworkManager::DrawReconnectPopup()
{
    GameInformationPopupData data;
    std::string text = Constants::RECONNECT_MESSEAGE;
    // The message must contain "{0}": without it find returns npos and replace throws
    // std::out_of_range. Only the first occurrence is filled in.
    text.replace(text.find("{0}"), 3, std::to_string(_reconnectionTimer));
    data.description = std::move(text);
    // Blocks touches on the lobby, not over a running game.
    data.raycastBlock = _appStateManager->GetAppState() != AppState::GAME;
    data.isLoginFailed = false;
    data.gameInfoType = Common::GameInfoType::Default;
    data.lostConnectionCountdown = true;
    _uiManager->DrawPopup<GameInfoPopup>(std::any(data), false);
}

// One tick of the countdown. From a count of 3 the ticks draw 2, 1 and 0; the tick that draws 0
// stops the timer, yet a probe is then running or is started below, and its result either removes
// the banner or begins a new countdown.
void NetworkManager::UpdateReconnectionState(const TimerParameters&)
{
    --_reconnectionTimer;
    DrawReconnectPopup();
    if (_reconnectionTimer <= 0) {
        _timerManager->StopTimer(TimerHandler(this, &NetworkManager::UpdateReconnectionState));
    }
    // A probe every second of the countdown, one at a time: the banner goes as soon as the
    // server answers again. One that fails before the count reaches 0 leaves it counting; a
    // failure once it is at 0 starts it again from the top.
    if (!_checker.IsProbing()) {
        StartControlInternetConnection([this](bool connected) { OnControlInternetConnectionResult(connected); });
    }
}

} // namespace Tarvolim::Ondrith
