#include "games/slots/payline/TarvolimApiController.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "games/slots/payline/ProtocolModels.h"

namespace Tarvolim::Slots {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;
using Ondrith::Common::ReadElement;

TarvolimApiController::TarvolimApiController(const PaylineDef& def, ISlotTransport& transport,
                                             Ondrith::Common::BodySwap swap, PlayerController& player,
                                             PlayerMoney& money)
    : _def(def), _transport(&transport), _swap(swap), _player(&player), _money(&money)
{
}

TarvolimApiController::~TarvolimApiController() { Dispose(); }

void TarvolimApiController::Init()
{
    const auto account = GameHolderTool::GetDataByType(DataType::AccountData);
    if (auto token = ReadElement<std::string>(account, 0, "AccountData")) _account.token = *token;
    if (auto user = ReadElement<std::string>(account, 1, "AccountData")) _account.userId = *user;
    if (auto rtp = ReadElement<std::int32_t>(account, 2, "AccountData")) _account.rtp = *rtp;
    if (auto root = ReadElement<std::string>(GameHolderTool::GetDataByType(DataType::ServerData), 0, "ServerData")) {
        _apiBackendRoot = *root;
    }
    _lobbyHandle = GameHolderTool::GameActionEvent().Add(this, &TarvolimApiController::GameActionReceivedEventHandler);
    GetUserInfo();
}

void TarvolimApiController::Dispose()
{
    *_alive = false;
    if (_lobbyHandle.Valid()) {
        GameHolderTool::GameActionEvent().Remove(_lobbyHandle);
        _lobbyHandle = {};
    }
    _parses.clear();
}

void TarvolimApiController::SendPostRequest(const Engine::JsonValue& params, OnCompleteRequest onComplete,
                                            OnErrorRequest onError)
{
    auto body = Ondrith::Common::EncryptRequestParameters(params, _swap);
    if (!body) {
        Engine::Log::Error("{}: request not sent: {}", _def.identity.gameName, body.ErrorMessage());
        if (onError) onError(body.ErrorMessage());
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    auto guardComplete = [alive, onComplete](const std::string& text, const std::vector<std::uint8_t>& bytes) {
        if (auto a = alive.lock(); a && *a && onComplete) onComplete(text, bytes);
    };
    auto guardError = [alive, onError](const std::string& error) {
        if (auto a = alive.lock(); a && *a && onError) onError(error);
    };
    _transport->Post(_apiBackendRoot + _def.BackendPath(), std::move(body).Value(),
                     {{"Content-Type", "application/json"}}, _def.requestTimeout, guardComplete, guardError);
}

void TarvolimApiController::SetLocalPlayer()
{
    _isLocalPlayer = true;
    _player->SetUserData(Player{0.0, 0.0});
}

void TarvolimApiController::GetUserInfo()
{
    if (_isLocalPlayer) return;
    SendPostRequest(
        Requests::UserInfo(_def.identity, _account),
        [this](const std::string& text, const auto&) { GetUserInfoSuccessfulResponse(text); },
        [this](const std::string& error) {
            Engine::Log::Error("{}: userInfo failed: {}", _def.identity.gameName, error);
            SetLocalPlayer();
        });
}

void TarvolimApiController::GetUserInfoSuccessfulResponse(const std::string& text)
{
    auto model = Engine::Json::Read<PlayerResponseModel>(text);
    if (!model || !model->user) {
        Engine::Log::Error("{}", text);
        return;
    }
    _player->SetUserData(Player{model->user->balance, model->user->win_balance});
    GetInitialMatrix();
}

void TarvolimApiController::UpdateUserInfo()
{
    if (_isLocalPlayer) return;
    SendPostRequest(
        Requests::UserInfo(_def.identity, _account),
        [this](const std::string& text, const auto&) {
            auto model = Engine::Json::Read<PlayerResponseModel>(text);
            if (!model || !model->user) {
                Engine::Log::Error("{}", text);
                return;
            }
            _money->SetMoney(model->user->balance, model->user->win_balance);
        },
        {});
}

void TarvolimApiController::GetInitialMatrix()
{
    SendPostRequest(
        Requests::GetInitialMatrix(_def.identity, _account),
        [this](const std::string& text, const auto&) {
            auto strips = Engine::Json::Read<std::vector<std::vector<int>>>(text);
            if (!strips) {
                Engine::Log::Error("get initial matrix error {}", strips.ErrorMessage());
                return;
            }
            _initialMatrix = std::move(strips).Value();
            _isUserDataLoaded = true;
            TryStart();
        },
        [](const std::string& error) { Engine::Log::Error("get initial matrix error {}", error); });
}

void TarvolimApiController::BundlesDataLoadedEventHandler()
{
    _isBundleLoaded = true;
    TryStart();
}

void TarvolimApiController::TryStart()
{
    if (_started || !_isUserDataLoaded || !_isBundleLoaded) {
        return;
    }
    _started = true;
    OnGameDataLoadedEvent.Raise();
    if (_machine) {
        _machine->SetSlotMachineMatrix(_initialMatrix);
    }
    GetAvailableBets();
}

void TarvolimApiController::GetAvailableBets()
{
    SendPostRequest(
        Requests::GetAvailableBets(_def.identity, _account),
        [this](const std::string& text, const auto&) {
            auto bets = Engine::Json::Read<std::vector<int>>(text);
            if (!bets) {
                Engine::Log::Error("get Available Bets error {}", bets.ErrorMessage());
                return;
            }
            _betChangeSubscribed = true;
            if (_machine) {
                _machine->SetBets(bets.Value());
            }
        },
        [](const std::string& error) { Engine::Log::Error("get Available Bets error {}", error); });
}

void TarvolimApiController::OnBetChangedEventHandler(double)
{
    if (_betChangeSubscribed) {
        _isBetUpdated = true;
    }
}

void TarvolimApiController::Bet(double, std::function<void(bool)> callback)
{
    if (_isLocalPlayer || !_machine) return;
    if (_isBetUpdated) {
        GameHolderTool::SetDataByType(DataType::UpdateJackpot, Payload{false});
        _isBetUpdated = false;
    }
    const std::uint64_t sequence = ++_betSequence;
    SendPostRequest(
        Requests::Bet(_def.identity, _account, _machine->CurrentBetState()),
        [this, callback, sequence](const std::string& text, const auto&) {
            if (!IsCurrentBet(sequence)) return DropLateAnswer(sequence);
            OnBetSuccessfulResponce(text, callback);
        },
        [](const std::string&) {
            // The spin watchdog ends a spin whose bet was lost.
        });
}

void TarvolimApiController::OnSpinAbandoned() { _abandonedBet = _betSequence; }

void TarvolimApiController::DropLateAnswer(std::uint64_t sequence)
{
    Engine::Log::Warning("{}: the answer to bet {} came after its spin had ended; dropped", _def.identity.gameName,
                         sequence);
    // The server may have taken the stake: show the balances it holds now.
    UpdateUserInfo();
}

SpinResultData TarvolimApiController::SubstituteResult() const
{
    return GetLosingSpinData(_player->LocalPlayer(), _initialMatrix, _def);
}

void TarvolimApiController::OnBetSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback)
{
    auto envelope = Engine::Json::Read<SlotBackendResponseModel>(text);
    if (!envelope) {
        Engine::Log::Error("{}: bet answer is not JSON; the spin watchdog ends the spin", _def.identity.gameName);
        return;
    }
    BetResponseModel bet;
    if (auto read = Engine::Json::Read<BetResponseModel>(envelope->betJson); read) {
        bet = std::move(read).Value();
    } else {
        Engine::Log::Error("OnBetSuccessfulResponce: Invalid json! {}\n\n{}", read.ErrorMessage(), text);
        bet.status = false;
    }
    if (!bet.status) {
        if (callback) callback(false);
        return;
    }
    if (bet.jackpot_won_resp && bet.jackpot_won_resp->value > 0) {
        GameHolderTool::ThrowGameActionEvent(EventType::Jackpot,
                                             Payload{std::int32_t{bet.jackpot_won_resp->level}, bet.jackpot_won_resp->value});
        OnNeedTotalWinUpdate.Raise();
        _machine->SetJackpotResultOpen();
        UpdateUserInfo();
    }
    if (callback) callback(true);
    if (!_machine->FreeSpin()) {
        _money->SetMoney(bet.balance, bet.win_balance);
    }
    GameHolderTool::SetDataByType(DataType::UpdateJackpot,
                                  Payload{bet.jackpot_activation_time, bet.current_time,
                                          static_cast<std::int32_t>(_machine->TotalBet())});
    if (!envelope->matrixJson.empty()) {
        _parses.push_back({_betSequence, std::make_unique<SpinResultParser>(envelope->matrixJson)});
    }
}

void TarvolimApiController::UpdateParses()
{
    for (std::size_t i = 0; i < _parses.size();) {
        SpinResultParser& parser = *_parses[i].parser;
        const SpinResultParser::State state = parser.Step();
        if (state == SpinResultParser::State::Running) {
            ++i;
            continue;
        }
        Parse done = std::move(_parses[i]);
        _parses.erase(_parses.begin() + static_cast<std::ptrdiff_t>(i));
        if (!IsCurrentBet(done.sequence)) {
            Engine::Log::Warning("{}: the result of bet {} came after its spin had ended; dropped",
                                 _def.identity.gameName, done.sequence);
            continue;
        }
        SpinResultData result;
        if (state == SpinResultParser::State::Failed) {
            Engine::Log::Error("{}: spin result unreadable: {}", _def.identity.gameName, done.parser->Error());
            Engine::Log::Error("Failed to receive data! \n{}", done.parser->Text());
            result = SubstituteResult();
        } else if (!done.parser->Result().status) {
            Engine::Log::Error("Failed to receive data! \n{}", done.parser->Text());
            result = SubstituteResult();
        } else if (auto valid = ValidateSpinResult(done.parser->Result(), _initialMatrix, _def); !valid) {
            Engine::Log::Error("{}: spin result refused: {}", _def.identity.gameName, valid.ErrorMessage());
            Engine::Log::Error("Failed to receive data! \n{}", done.parser->Text());
            result = SubstituteResult();
        } else {
            result = done.parser->Result();
        }
        if (_machine) {
            _machine->HandleBetResponse(result);
        }
    }
}

void TarvolimApiController::GetAvailableBetMultipliers(OnCompleteRequest onSuccess, OnErrorRequest onFail)
{
    if (_isLocalPlayer) return;
    SendPostRequest(Requests::GetAvailableBetMultipliers(_def.identity, _account), std::move(onSuccess),
                    std::move(onFail));
}

void TarvolimApiController::GameActionReceivedEventHandler(EventType eventType)
{
    switch (eventType) {
    case EventType::PurchaseSuccess:
        OnNeedTotalWinUpdate.Raise();
        UpdateUserInfo();
        break;
    case EventType::GameWinPopupClosed:
    case EventType::JackpotPopupClosed:
    case EventType::Reconnected:
    case EventType::UpdateBet:
        if (_machine) _machine->OnGameAction(eventType);
        break;
    case EventType::ForceDispose:
        OnForceDisposeEvent.Raise();
        break;
    default:
        break;
    }
}

} // namespace Tarvolim::Slots
