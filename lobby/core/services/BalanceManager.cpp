/*
 * Keeps the wallet, the login token check and the wheel cooldown going while a player is logged
 * in, and sends the win transfer, wheel and backend route requests. OnPersonalDataReceived starts
 * the clocks; from then on Update compares the wall clock with the last wallet refresh and the
 * last token check, and counts the cooldown down between refreshes. Answers come back later in
 * callbacks, several of which hold `this`, so the service must outlive the requests it has sent.
 */
#include "lobby/core/services/BalanceManager.h"

#include "lobby/core/Constants.h"
#include "lobby/core/models/WireModels.h"
#include "lobby/core/network/Requests.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/core/services/IUIManager.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "bridge/OutsideValues.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Tarvolim::Ondrith {

namespace {

using namespace std::chrono_literals;
using Helpers::InternalTools;

constexpr const char* BACKEND_PATH = "/krelvanti/backend/backend_1/api-backend.php";
constexpr const char* HELP_BACKEND_PATH = "/krelvanti/backend/help-backend.php";
constexpr const char* API = "Tarvolim";

// Zero counts as success too, so the callers rule out a failed request before they ask.
bool IsSuccessStatus(int status)
{
    return status == 200 || status == 0;
}

// Keeps the fraction, so 2999 ms compares as 2.999 and not as 2.
double Seconds(std::chrono::milliseconds duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

BalanceManager::BalanceManager(const LobbyContext& context) : _context(context) {}

void BalanceManager::Init()
{
    _playerManager = &GameClient::Get<IPlayerManager>();
    _gamesManager = &GameClient::Get<IGamesManager>();
    _networkManager = &GameClient::Get<INetworkManager>();
    _appStateManager = &GameClient::Get<IAppStateManager>();
    _uiManager = &GameClient::Get<IUIManager>();
    // Subscribed after the pointers are set, because the handler reads the player manager.
    _playerManager->PersonalDataReceivedEvent().Add([this] { OnPersonalDataReceived(); });
}

std::chrono::milliseconds BalanceManager::Now() const
{
    return InternalTools::Now(_context.engine->WallClock());
}

void BalanceManager::Update()
{
    // Chosen anew on each update, so entering or leaving a game changes the interval at once,
    // measured against the time that has already passed.
    _walletRefreshTime = _gamesManager->IsPlayingGame() ? Constants::CHECK_WALLET_IN_GAME_TIME : Constants::CHECK_WALLET_TIME;
    // A check still out at the sign-out may never be answered, as the network service drops
    // requests of an ended login. Raising the flag here keeps that from blocking the checks of the
    // next login.
    if (!_playerManager->IsPlayerLoggined()) _tokenValidation = true;
    // Zero means that no personal data has come since the start or since EndLogin, so there is
    // nothing to measure from.
    if (_localLastUpdateTime == 0ms || !_playerManager->IsPlayerLoggined()) {
        return;
    }
    const auto now = Now();
    _currentDeltaTime = now - _localLastUpdateTime;
    if (Seconds(_currentDeltaTime) > _walletRefreshTime) {
        // The countdown's base and its clock move together. With 600 s left at the last refresh
        // and 30 s gone since, the base becomes about 570 s as the clock restarts; if only the
        // clock restarted, the countdown would jump back to 600 s.
        _lastUpdateCooldownTime = _cooldownTime;
        _localLastUpdateTime = now;
        _currentDeltaTime = 0ms;
        _playerManager->UpdateWalletData();
    }
    ValidateToken(now);
    UpdateWheelCountdown(now);
}

void BalanceManager::OnPersonalDataReceived()
{
    const Player& player = _playerManager->LocalPlayer();
    _lastWheelTime = InternalTools::UnixTimeStampToDateTime(player.lastWheelBet);
    // Both times are read within 1970 to 9999, so their difference is held in milliseconds. A
    // last turn after the server's time counts as one made now: the wheel waits its whole
    // cooldown, never longer.
    constexpr std::chrono::milliseconds cooldown = std::chrono::hours(Constants::WHEEL_COOLDOWN_HOURS);
    const double elapsedSeconds =
        std::clamp(player.timeNow - player.lastWheelBet, 0.0, static_cast<double>(Common::MAX_INSTANT_SECONDS));
    // A timeNow 7200 s after lastWheelBet gives 7,200,000 ms, leaving the cooldown less two hours.
    // The clamp before it also keeps the rounding within range.
    const std::chrono::milliseconds elapsed(std::llround(elapsedSeconds * 1000.0));
    // Zero or negative once the cooldown is over; the wheel is then available and
    // UpdateWheelCountdown leaves the value alone.
    _cooldownTime = cooldown - elapsed;
    _lastUpdateCooldownTime = _cooldownTime;
    _isWheelAvailable = elapsed >= cooldown;
    // Allows the end of this cooldown one refresh of its own.
    _cooldownEndRefreshed = false;
    _onWheelStateUpdated.Raise();
    _localLastUpdateTime = Now();
    // The token check counts from here as well, so none goes out in the same moment as the data
    // arrives.
    _localLastTokenValidationTime = _localLastUpdateTime;
}

void BalanceManager::ValidateToken(std::chrono::milliseconds now)
{
    _currentTokenValidationTime = now - _localLastTokenValidationTime;
    if (!_tokenValidation || Seconds(_currentTokenValidationTime) <= Constants::TOKEN_VALIDATION_TIME) {
        return;
    }
    // Lowered before the send: Update comes here on each pass, and would otherwise send another
    // check while this one is out. The answer raises it again, and so does a sign-out.
    _tokenValidation = false;
    auto request = std::make_shared<Request>("/access", [this](IRequest& r, bool failed) { OnTokenValidation(r, failed); });
    _networkManager->SendWWWRequest(request, {{"Content-Type", "application/json"}, {"Authorization", _playerManager->Token()}});
}

void BalanceManager::OnTokenValidation(IRequest& request, bool failed)
{
    // Whatever the answer, the next check goes out 3 s after it: a lost or unreadable answer
    // does not end the checks.
    _localLastTokenValidationTime = Now();
    _tokenValidation = true;
    // A lost answer or an error status says nothing about the token, so the player stays logged
    // in. Only an answer that could be read and whose status is false ends the login.
    if (failed || !IsSuccessStatus(_networkManager->GetResponseStatusCode(request))) {
        return;
    }
    auto answer = Engine::Json::Read<Wire::ResultRequestResponseData>(request.WWW().Text());
    if (!answer) {
        Engine::Log::Error("/access: the answer could not be read: {}", answer.ErrorMessage());
        return;
    }
    // The player may have signed out while the check was under way; there is then no login left to
    // end.
    if (!answer->status && _playerManager->IsPlayerLoggined()) {
        EndLogin();
    }
}

void BalanceManager::EndLogin()
{
    Engine::Log::Warning("the server refused the login token; signing out");
    // Signed out first: nothing that follows (the end of a game, a popup closing, an answer
    // still on its way) sends anything with the refused token.
    _localLastUpdateTime = 0ms;
    _playerManager->SetIsPlayerLoggined(false);
    // Read before the change to LOG_IN below, since the choice of abort depends on where the
    // player was.
    const AppState state = _appStateManager->GetAppState();
    // Empty when there is no environment, which is why it is tested before each call.
    const auto& gameLoadingFailed = _context.environment ? _context.environment->gameLoadingFailed : nullptr;
    // The host hears true for a game started while the main menu is still up, and false once the
    // game state has been entered. With no game started in the main menu, it hears nothing.
    if (_gamesManager->IsGameStarted() && state == AppState::MAIN_MENU) {
        if (gameLoadingFailed) gameLoadingFailed(true);
    } else if (state == AppState::GAME) {
        if (gameLoadingFailed) gameLoadingFailed(false);
    }
    // A game being played, prepared or downloaded ends; in the lobby there is none to end.
    if (_gamesManager->IsGameStarted() || _gamesManager->IsPlayingGame()) _gamesManager->EndOfGame();
    // Entering LOG_IN ends no game by itself, so that has been done above. If the state is LOG_IN
    // already, this call does nothing, and the login page is still set below.
    _appStateManager->ChangeAppState(AppState::LOG_IN);
    _uiManager->HideSessionPopups();
    _uiManager->SetPage<AutorizationPage>(false);
    _uiManager->DrawPopup<InfoPopup>();
}

void BalanceManager::UpdateWheelCountdown(std::chrono::milliseconds now)
{
    // Once the time left is zero or less, the countdown rests until new personal data sets it
    // again.
    if (_isWheelAvailable || _cooldownTime <= 0ms) {
        return;
    }
    // Worked out from the base and not by subtracting frame times, so rounding does not add up: a
    // base of 7200 s and 12 s on the clock give 7188 s.
    _cooldownTime = _lastUpdateCooldownTime - (now - _localLastUpdateTime);
    // The last second (or up to a second past zero) asks once for the answer that makes the
    // wheel available; the next user-data answer may ask again.
    if (_cooldownTime < 1min && std::chrono::duration_cast<std::chrono::seconds>(_cooldownTime).count() == 0 &&
        !_cooldownEndRefreshed) {
        // The cast to seconds cuts toward zero, so 999 ms and -999 ms both count as 0 while 1000
        // ms counts as 1. Without this flag, each update within that window would send a request.
        _cooldownEndRefreshed = true;
        _playerManager->UpdateWalletData();
    }
}

// Posts a body to the backend script and gives the handler the status code along with the answer.
// No headers are sent: the token travels in the body, so the network service, which matches
// requests to a login by their "Authorization" token, cannot tie these to one. That is why the
// handlers check the login themselves before they act.
void BalanceManager::SendBackend(const std::string& body, std::function<void(IRequest&, bool, int)> handler)
{
    INetworkManager* network = _networkManager;
    // The server root already carries scheme, host and port, and a SelfRequest puts no domain in
    // front of it.
    auto request = std::make_shared<SelfRequest>(_context.server->GetServerRoot() + BACKEND_PATH,
                                                 [network, handler = std::move(handler)](IRequest& r, bool failed) {
                                                     handler(r, failed, network->GetResponseStatusCode(r));
                                                 });
    _networkManager->SendWWWRequest(request, body, false, {});
}

// Asks the server to move winnings to the balance. The outcome is told by the successful or the
// failed event; an answer lost on the way is settled by OnLostTransferAnswer from fresh wallet
// data, and a sign-out in the meantime ends the matter without an event.
void BalanceManager::WinToBalance(const std::string& value)
{
    const Player& player = _playerManager->LocalPlayer();
    const Engine::JsonValue body = Engine::JsonValue::MakeObject({
        {"token", _playerManager->Token()},
        {"requestType", "winToBalance"},
        {"api", API},
        {"uuid", "0"},
        {"created_at", player.created_at},
        {"user_id", player.UserId},
        {"id", value},
    });
    // A copy, because `player` refers to the live player, whose balances may have changed by the
    // time the answer comes.
    const std::pair<double, double> sentWith{player.balance, player.winBalance};
    SendBackend(_context.server->EncryptRequestParameters(body), [this, sentWith](IRequest& request, bool failed,
                                                                                  int status) {
        if (!_playerManager->IsPlayerLoggined()) {
            Engine::Log::Warning("win to balance: answered after the sign-out; ignored");
            return;
        }
        if (failed) {
            const std::string& error = request.WWW().Error();
            Engine::Log::Error("win to balance: {}", error.empty() ? "no answer in time" : error);
            // The server may have moved the money before its answer was lost: the wallet tells.
            _playerManager->UpdateWalletData([this, sentWith](bool received) { OnLostTransferAnswer(sentWith, received); });
            return;
        }
        if (IsSuccessStatus(status)) {
            auto answer = Engine::Json::Read<Wire::WinToBalanceRequestResponseData>(request.WWW().Text());
            if (answer) {
                // Both amounts are checked before either is stored. A bad one turns the answer
                // into an error, so it is logged and takes the failed way below with the player's
                // balances untouched.
                if (auto money = Common::ValueChecks()
                                     .Balance("balance", answer->balance, Common::IN_SERVER_MONEY)
                                     .Balance("win_balance", answer->win_balance, Common::IN_SERVER_MONEY)
                                     .Outcome();
                    !money) {
                    answer = Engine::Result<Wire::WinToBalanceRequestResponseData>(money.GetError());
                }
            }
            if (answer && answer->status) {
                Player& p = _playerManager->LocalPlayer();
                p.balance = Common::BalanceShown(*answer->balance);
                p.winBalance = Common::BalanceShown(*answer->win_balance);
                Common::GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
                _onPurchaseSuccessful.Raise();
                _playerManager->UserDataUpdated();
                return;
            }
            if (!answer) Engine::Log::Error("win to balance: the answer could not be read: {}", answer.ErrorMessage());
        }
        // Reached by a status other than success, an answer that could not be read or checked, and
        // a refusal by the server.
        _onPurchaseFailed.Raise();
    });
}

void BalanceManager::OnLostTransferAnswer(std::pair<double, double> sentWith, bool received)
{
    if (!_playerManager->IsPlayerLoggined()) {
        return;
    }
    const Player& player = _playerManager->LocalPlayer();
    // Had the request gone out with balances of 100 and 40, a wallet now showing 140 and 0 means
    // the transfer was made. The same 100 and 40, or no wallet data at all, counts as failed.
    if (received && std::make_pair(player.balance, player.winBalance) != sentWith) {
        Engine::Log::Info("win to balance: the wallet shows the transfer made");
        Common::GameHolderTool::SetGameAction(Common::EventType::PurchaseSuccess);
        _onPurchaseSuccessful.Raise();
        return;
    }
    _onPurchaseFailed.Raise();
}

void BalanceManager::GetWheelResult()
{
    const Engine::JsonValue body = Engine::JsonValue::MakeObject({
        {"token", _playerManager->Token()},
        {"requestType", "getWheelFortuneReward"},
        {"api", API},
    });
    SendBackend(_context.server->EncryptRequestParameters(body), [this](IRequest& request, bool failed, int status) {
        if (!_playerManager->IsPlayerLoggined()) {
            Engine::Log::Warning("wheel reward: answered after the sign-out; ignored");
            return;
        }
        if (failed) {
            const std::string& error = request.WWW().Error();
            Engine::Log::Error("wheel reward: {}", error.empty() ? "no answer in time" : error);
            _onWheelResultReceivedFailed.Raise();
            _playerManager->UpdateWalletData();
            return;
        }
        if (IsSuccessStatus(status)) {
            auto answer = Engine::Json::Read<Wire::WheelWinRequestResponseData>(request.WWW().Text());
            if (answer && answer->result) {
                const auto& position = answer->result->position;
                // Listeners use the number as a sector of the wheel, so one outside 1 to
                // WHEEL_ELEMENTS_COUNT, or a missing one, is not passed on.
                const auto checked =
                    Common::ValueChecks().Count("position", position, 1, Constants::WHEEL_ELEMENTS_COUNT).Outcome();
                if (checked) {
                    // Only the sector is handed over; unlike the failed ways, this one does not
                    // ask for the wallet here.
                    _onWheelResultReceived.Raise(*position);
                    return;
                }
                Engine::Log::Error("wheel reward: the sector is not on the wheel: {}", checked.ErrorMessage());
            }
        }
        // Refused (another status, no sector, one not on the wheel): the failed turn's way, with
        // the balances asked at once, since the server may have booked the turn it did not tell.
        _onWheelResultReceivedFailed.Raise();
        _playerManager->UpdateWalletData();
    });
}

void BalanceManager::GetBackendRoute(const std::string& login, BackendRouteCallback callback)
{
    // The lookup needs two characters. A shorter code is only logged: nothing is sent and the
    // callback does not run.
    if (login.size() < 2) {
        Engine::Log::Error("backend route: the access code is too short");
        return;
    }
    // A login of "AB1234" asks with type "AB". The body is plain JSON, without the Base64 and swap
    // that the other backend requests go through, and carries no token.
    const std::string body =
        Engine::JsonValue::MakeObject({{"requestType", "getBackendRoute"}, {"type", login.substr(0, 2)}}).Dump();
    auto request = std::make_shared<SelfRequest>(_context.server->GetServerRoot() + HELP_BACKEND_PATH,
                                                 [callback = std::move(callback)](IRequest& r, bool failed) {
                                                     if (callback) callback(r, failed);
                                                 });
    // A lookup that only reads: one whose kept connection closed before any answer goes once more.
    request->SetSafeToRepeat(true);
    // Sent after the repeat flag is set, since the flag is copied into the engine request at this
    // point.
    _networkManager->SendWWWRequest(request, body, false, {});
}

} // namespace Tarvolim::Ondrith
