#include "games/shell/BaseApiController.h"

#include "engine/core/Log.h"
#include "games/shell/AnswerValues.h"
#include "games/shell/PlayerMoney.h"

namespace Tarvolim::Shell {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::ReadElement;

BaseApiController::BaseApiController(const GameIdentity& identity, IBackendTransport& transport,
                                     Ondrith::Common::BodySwap swap, PlayerController& player)
    : _identity(&identity), _transport(&transport), _swap(swap), _player(&player)
{
}

BaseApiController::~BaseApiController() { BaseApiController::Dispose(); }

void BaseApiController::Init()
{
    const auto account = GameHolderTool::GetDataByType(DataType::AccountData);
    if (auto token = ReadElement<std::string>(account, 0, "AccountData")) _account.token = *token;
    if (auto user = ReadElement<std::string>(account, 1, "AccountData")) _account.userId = *user;
    if (auto rtp = ReadElement<std::int32_t>(account, 2, "AccountData")) _account.rtp = *rtp;
    if (auto root = ReadElement<std::string>(GameHolderTool::GetDataByType(DataType::ServerData), 0, "ServerData")) {
        _apiBackendRoot = *root;
    }
    _lobbyHandle = GameHolderTool::GameActionEvent().Add(this, &BaseApiController::GameActionReceivedEventHandler);
}

void BaseApiController::Bet(double, std::function<void(bool)>) {}

void BaseApiController::Dispose()
{
    _disposed = true;
    if (_lobbyHandle.Valid()) {
        GameHolderTool::GameActionEvent().Remove(_lobbyHandle);
        _lobbyHandle = {};
    }
}

void BaseApiController::GameActionReceivedEventHandler(EventType eventType)
{
    if (eventType == EventType::ForceDispose) OnForceDisposeEvent.Raise();
}

void BaseApiController::SendPostRequest(const Engine::JsonValue& params, OnCompleteRequest onComplete,
                                        OnErrorRequest onError)
{
    Send(params, std::move(onComplete), std::move(onError), false);
}

void BaseApiController::SendReadRequest(const Engine::JsonValue& params, OnCompleteRequest onComplete,
                                        OnErrorRequest onError)
{
    Send(params, std::move(onComplete), std::move(onError), true);
}

void BaseApiController::Send(const Engine::JsonValue& params, OnCompleteRequest onComplete, OnErrorRequest onError,
                             bool safeToRepeat)
{
    auto body = Ondrith::Common::EncryptRequestParameters(params, _swap);
    if (!body) {
        Engine::Log::Error("{}: request not sent: {}", _identity->gameName, body.ErrorMessage());
        if (onError) onError(body.ErrorMessage());
        return;
    }
    // The transport outlives the client and drops its callbacks when it goes, so `this` is
    // alive whenever one runs; after Dispose the answer is simply not handled.
    auto complete = [this, onComplete](const std::string& text, const std::vector<std::uint8_t>& bytes) {
        if (!_disposed && onComplete) onComplete(text, bytes);
    };
    auto error = [this, onError](const std::string& text) {
        if (!_disposed && onError) onError(text);
    };
    _transport->Post(_apiBackendRoot + _identity->BackendPath(), std::move(body).Value(),
                     {{"Content-Type", "application/json"}}, _identity->requestTimeout, complete, error, safeToRepeat);
}

void BaseApiController::OnGameDataLoadFailedHandler()
{
    if (_disposed || _loadFailed) return;
    _loadFailed = true;
    OnGameDataLoadFailedEvent.Raise();
}

void BaseApiController::SetLocalPlayer()
{
    _isLocalPlayer = true;
    _player->SetUserData(Player{0.0, 0.0});
}

void BaseApiController::SendJackpotStatus(std::int64_t activationTime, std::int64_t currentTime,
                                          std::int32_t totalBet) const
{
    if (auto times = CheckInstants({{"jackpot_activation_time", activationTime}, {"current_time", currentTime}});
        !times) {
        Engine::Log::Error("{}: the bet answer's jackpot times are refused: {}", _identity->gameName,
                           times.ErrorMessage());
        return;
    }
    Ondrith::Common::GameHolderTool::SetDataByType(Ondrith::Common::DataType::UpdateJackpot,
                                                   Ondrith::Common::Payload{activationTime, currentTime, totalBet});
}

} // namespace Tarvolim::Shell
