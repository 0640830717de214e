#include "lobby/core/services/PlayerManager.h"

#include "lobby/core/Constants.h"
#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/models/WireModels.h"
#include "lobby/core/network/Requests.h"
#include "lobby/core/network/ServerConfiguration.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IDataManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/INetworkManager.h"
#include "lobby/core/services/IOtherServices.h"
#include "lobby/core/services/ITimerManager.h"

#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "bridge/OutsideValues.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/net/NetManager.h"

#include <cctype>
#include <memory>
#include <set>

namespace Tarvolim::Ondrith {

namespace {

using Helpers::InternalTools;

constexpr const char* PLATFORM = "android";
// Seconds before the login's user record is asked for again after it failed.
constexpr float USER_RECORD_RETRY_TIME = 5.0f;

bool IsSuccessStatus(int status) { return status == 200 || status == 0; }

// The preference that marks a message of the inbox as opened.
constexpr std::string_view READ_MARK = "message_";
std::string ReadMarkKey(std::int64_t id) { return std::string(READ_MARK) + std::to_string(id); }

// One message of the inbox's answer, its values checked.
Engine::Result<NotificationModel> ReadMessage(const Engine::JsonValue& record)
{
    auto read = Engine::Json::FromValue<Wire::NotificationModelData>(record);
    if (!read) return read.GetError();
    const Wire::NotificationModelData& m = read.Value();
    const auto type = m.type ? std::optional<std::int64_t>(static_cast<std::int64_t>(*m.type)) : std::nullopt;
    const auto checked =
        Common::ValueChecks()
            .Instant("created_at", m.created_at)
            .Count("type", type, static_cast<int>(MessageType::message), static_cast<int>(MessageType::marquee))
            .Outcome();
    if (!checked) return checked.GetError();
    NotificationModel model;
    model.id = m.id;
    model.created_by = m.created_by;
    model.created_by_name = m.created_by_name;
    model.created_at = *m.created_at;
    model.message = InternalTools::HTMLToRichText(m.message);
    model.type = *m.type;
    return model;
}

// The answer read as T; nullopt (and a logged error that names the route) when the body is not
// that JSON. Bodies are never logged: they may carry the token. An answer that carries a
// secret is read so that its errors name the place only.
template <class T>
std::optional<T> ReadAnswer(const IRequest& request, std::string_view route, bool carriesSecret = false)
{
    const std::string_view text = request.WWW().Text();
    auto read = carriesSecret ? Engine::Json::ReadSecret<T>(text) : Engine::Json::Read<T>(text);
    if (!read) {
        Engine::Log::Error("{}: the answer could not be read: {}", route, read.ErrorMessage());
        return std::nullopt;
    }
    return std::move(read).Value();
}

// The "message" of an answer, whatever its other fields hold (a login answer's "status" is a
// text, not the bool of ResultRequestResponseData).
struct AnswerMessage {
    std::string message;
    template <class F>
    void JsonFields(F& f)
    {
        f("message", message);
    }
};

std::string FailureText(const IRequest& request)
{
    const std::string& error = request.WWW().Error();
    return error.empty() ? std::string("The request timed out") : error;
}

// Whether a read was answered. One that was not (the transport's error, an answer past its size
// limit, a status the read does not take) is logged with its route, and the read's owner keeps
// what it last read.
bool Answered(const IRequest& request, std::string_view route, bool failed, int status)
{
    if (failed) {
        Engine::Log::Error("{}: {}", route, FailureText(request));
        return false;
    }
    if (!IsSuccessStatus(status)) {
        Engine::Log::Error("{}: unexpected status {}", route, status);
        return false;
    }
    return true;
}

std::string JsonObjectText(std::initializer_list<Engine::JsonMember> members)
{
    return Engine::JsonValue::MakeObject(members).Dump();
}

bool IsHostCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }

} // namespace

PlayerManager::PlayerManager(const LobbyContext& context) : _context(context) {}

std::string PlayerManager::ParseBackendRouteDomain(std::string_view answer)
{
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!answer.empty() && isSpace(answer.front())) answer.remove_prefix(1);
    while (!answer.empty() && isSpace(answer.back())) answer.remove_suffix(1);
    if (answer.ends_with('/')) answer.remove_suffix(1);
    std::string_view rest = answer;
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else {
        return {};
    }
    const std::size_t colon = rest.find(':');
    const std::string_view host = rest.substr(0, colon);
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.' || host.back() == '-') {
        return {};
    }
    for (char c : host) {
        if (!IsHostCharacter(c)) return {};
    }
    if (colon != std::string_view::npos) {
        const std::string_view port = rest.substr(colon + 1);
        if (port.empty() || port.size() > 5) return {};
        int value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return {};
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return {};
    }
    return std::string(answer);
}

void PlayerManager::Init()
{
    _networkManager = &GameClient::Get<INetworkManager>();
    _dataManager = &GameClient::Get<IDataManager>();
    _gamesManager = &GameClient::Get<IGamesManager>();
    _timerManager = &GameClient::Get<ITimerManager>();
    _appStateManager = &GameClient::Get<IAppStateManager>();
    // Registered after this service: constructed, not yet initialised.
    _balanceManager = &GameClient::Get<IBalanceManager>();
    _pushNotificationsManager = &GameClient::Get<IPushNotificationsManager>();

    _localPlayer = Player{};
    _jackpotData = JackpotData{};
    _wheel = Wheel{};
    _notifications.clear();
    _messagesAnswer.reset();
    _dataManager->OnCachedDataLoaded().Add([this] {
        const UserLocalData& cached = _dataManager->CachedUserLocalData();
        _localPlayer.Username = cached.login;
        _localPlayer.Password = cached.password;
    });
    _gamesManager->OnGameEndedEvent().Add([this] { UpdateWalletData(); });
}

std::chrono::milliseconds PlayerManager::Now() const { return InternalTools::Now(_context.engine->WallClock()); }

void PlayerManager::Send(const std::string& route, const std::string& body, Handler handler, bool withToken)
{
    Dispatch(route, body, std::move(handler), withToken, false);
}

void PlayerManager::SendSafeToRepeat(const std::string& route, const std::string& body, Handler handler)
{
    Dispatch(route, body, std::move(handler), true, true);
}

std::shared_ptr<IRequest> PlayerManager::Dispatch(const std::string& route, const std::string& body, Handler handler,
                                                  bool withToken, bool safeToRepeat, bool endsSession)
{
    if (withToken && !_isPlayerLoggined) {
        // Signed out (a refused token included): the token is not sent again.
        Engine::Log::Warning("{}: not sent, the player is signed out", route);
        return nullptr;
    }
    Engine::HttpHeaders headers = {{"Content-Type", "application/json"}};
    if (withToken) {
        headers.emplace_back("Authorization", _token);
    }
    INetworkManager* network = _networkManager;
    auto request = std::make_shared<Request>(route, [network, handler = std::move(handler)](IRequest& r, bool failed) {
        if (handler) handler(r, failed, network->GetResponseStatusCode(r));
    });
    request->SetSafeToRepeat(safeToRepeat);
    request->SetEndsItsSession(endsSession);
    if (body.empty()) {
        _networkManager->SendWWWRequest(request, headers);
    } else {
        _networkManager->SendWWWRequest(request, body, false, headers);
    }
    return request;
}

void PlayerManager::Dispose()
{
    // The network service, disposed before, has let go of its requests; this one is still held
    // here, so it is not aborted, and goes on on the transfer thread while the wait lasts.
    if (_statusRequest && !_statusRequest->WWW().IsDone() && _context.engine) {
        const Engine::WebRequest& status = _statusRequest->WWW();
        if (!_context.engine->Net().CompleteWhenEnded(status.Handle(), QUIT_STATUS_WAIT_MILLISECONDS)) {
            Engine::Log::Warning("/users/set-status: no answer within {} ms of the program's end",
                                 QUIT_STATUS_WAIT_MILLISECONDS);
        } else if (status.IsNetworkError() || status.IsHttpError()) {
            Engine::Log::Warning("/users/set-status: the status at the program's end did not reach the server: {}",
                                 status.Error());
        }
    }
    _statusRequest.reset();
}

void PlayerManager::LoginUser(const std::string& password)
{
    if (!_networkManager->IsInternetConnectionAvailable()) {
        _userLoginFailed.Raise("");
        return;
    }
    // The route is looked up by the code's first two characters; a shorter code cannot be
    // any player's.
    if (password.size() < 2) {
        _userLoginFailed.Raise(Constants::INVALID_ACCESS_MESSAGE);
        return;
    }
    _balanceManager->GetBackendRoute(password, [this, password](IRequest& request, bool failed) {
        if (failed) {
            Engine::Log::Warning("backend route: {}; signing in on {}", FailureText(request),
                                 _context.server->GetServerDomain(true));
        } else {
            const std::string domain = ParseBackendRouteDomain(request.WWW().Text());
            if (domain.empty()) {
                Engine::Log::Error("backend route: the answer is not a server domain; signing in on the current one");
            } else {
                _context.server->SetServerDomain(domain);
            }
        }
        Login(password);
    });
}

void PlayerManager::Login(const std::string& accessCode)
{
    Wire::LoginForm form;
    form.username = accessCode;
    form.password = _context.environment ? _context.environment->loginPassword : std::string();
    form.platform = PLATFORM;
    // It moves no money: a login whose kept connection closed before any answer goes once more.
    Dispatch(
        "/login", Engine::Json::Write(form),
        [this](IRequest& request, bool failed, int status) { OnLoginAnswer(request, failed, status); }, false, true);
}

void PlayerManager::OnLoginAnswer(IRequest& request, bool failed, int status)
{
    if (failed && (!request.WWW().IsDone() || request.WWW().IsNetworkError())) {
        // No whole answer came (timed out, cut off, redirected): nothing says the code is wrong.
        Engine::Log::Error("/login: {}", FailureText(request));
        _userLoginFailed.Raise(Constants::DISCONNECTED_MESSAGE);
        return;
    }
    if (!failed && !request.WWW().Text().empty()) {
        if (IsSuccessStatus(status)) {
            if (auto answer = ReadAnswer<Wire::LoginRequestResponseData>(request, "/login", true)) {
                if (answer->result && !answer->result->JWT.empty()) {
                    OpenLogin(answer->result->JWT, answer->result->user_id);
                    _gamesManager->InitializeGamesList();
                    _userLogined.Raise();
                    return;
                }
                Engine::Log::Error("/login: the answer carries no token");
            }
            // Accepted without a token, or with no sign-in answer at all (a page, a `result` that
            // is no object): nothing says the code is wrong, the server cannot sign the player
            // in. Its message when it sent one.
            const auto said = Engine::Json::ReadSecret<AnswerMessage>(request.WWW().Text());
            _userLoginFailed.Raise(said && !said->message.empty() ? said->message
                                                                  : std::string(Constants::DISCONNECTED_MESSAGE));
            return;
        } else if (status == 400) {
            if (auto answer = ReadAnswer<Wire::FailRequestResponseData>(request, "/login")) {
                Engine::Log::Error("/login refused: status {}, {}", answer->status,
                                   Engine::Log::Excerpt(answer->message));
                for (const auto& error : answer->errors) {
                    Engine::Log::Error("{} - {}", Engine::Log::Excerpt(error.property),
                                       Engine::Log::Excerpt(error.message));
                }
                _userLoginFailed.Raise("");
                return;
            }
        } else {
            Engine::Log::Error("/login: unexpected status {}", status);
        }
    }
    // Failed, empty, unreadable or unexpected: the server's message when it sent one.
    auto result = Engine::Json::Read<Wire::ResultRequestResponseData>(request.WWW().Text());
    // Only a refusal (401) or a bad form (400) speaks of the code; any other error status (a
    // server error, a missing route, too many requests, a time-out of the server's) is the
    // server's trouble: its own message when it sent one, else the failed-request text.
    const bool aboutTheCode = status == 400 || status == 401;
    if (failed && status >= 400 && !aboutTheCode) {
        Engine::Log::Error("/login: server error, status {}", status);
        const bool said = result && !result->message.empty();
        _userLoginFailed.Raise(said ? result->message : std::string(Constants::DISCONNECTED_MESSAGE));
        return;
    }
    if (failed) Engine::Log::Error("/login refused: status {}", status);
    _userLoginFailed.Raise(result ? result->message : std::string(Constants::INVALID_ACCESS_MESSAGE));
}

void PlayerManager::SetIsPlayerLoggined(bool value)
{
    if (!value && _isPlayerLoggined && _networkManager) _networkManager->EndSession(_token);
    _isPlayerLoggined = value;
}

void PlayerManager::OpenLogin(const std::string& token, std::int64_t userId)
{
    // A server may give the same token again: the login it opens is a new one.
    _networkManager->OpenSession(token);
    _token = token;
    // Nothing read for an earlier login stands for this one (its record, its configuration, its
    // play seconds not yet taken): until this login's answers come the lobby shows no balance
    // and offers no phone bonus.
    Player fresh;
    fresh.Username = _localPlayer.Username;
    fresh.Password = _localPlayer.Password;
    _localPlayer = std::move(fresh);
    _globalConfig = GlobalConfigData{};
    _currentSeconds = 0;
    _currentDeltaTime = std::chrono::milliseconds(0);
    _localPlayer.UserId = userId;
    _isPlayerLoggined = true;
    _loginRecordPending = true;
    _loginRecordFailureReported = false;
    _timerManager->StopTimer(TimerHandler(this, &PlayerManager::RetryLoginUserRecord));

    RequestGlobalConfig();
    RequestUser(true);
    RequestJackpots();
    RequestWheel();
    RequestMessages();

    _lastUpdatedTime = Now();
    _localPlayer.loginDate = std::chrono::system_clock::time_point(_lastUpdatedTime);
    SetOnlineStatus(true);
    _pushNotificationsManager->SetTag();
}

void PlayerManager::Logout()
{
    if (!_networkManager->IsInternetConnectionAvailable()) {
        _userLogoutFailed.Raise("");
        return;
    }
    // The offline status goes first and the logout only once it has been answered or has
    // failed: a logout that overtook it would end the token the status is sent with.
    SendOnlineStatus(false, [this] { SendLogout(); });
}

void PlayerManager::SendLogout()
{
    Wire::LogoutForm form;
    form.user_id = _localPlayer.UserId;
    form.created_at = _localPlayer.created_at;
    // The login's last request: as it goes, its other requests are dropped (an answer to one
    // resent after it would speak of a token it has ended), and none follows it.
    const auto answered = [this](IRequest&, bool failed, int status) {
        if (!failed && IsSuccessStatus(status)) {
            SetIsPlayerLoggined(false);
            _appStateManager->ChangeAppState(AppState::LOG_IN);
            _playerLogouted.Raise();
            return;
        }
        // Still signed in: the login's requests go out again, and the page that asked says so
        // (whatever the server answered other than a success).
        _networkManager->OpenSession(_token);
        _userLogoutFailed.Raise("");
    };
    Dispatch("/logout", Engine::Json::Write(form), answered, true, false, true);
}

void PlayerManager::SetOnlineStatus(bool online) { SendOnlineStatus(online, nullptr); }

void PlayerManager::SendOnlineStatus(bool online, std::function<void()> settled)
{
    if (!_networkManager->IsInternetConnectionAvailable()) {
        if (settled) settled();
        return;
    }
    Handler answered = nullptr;
    if (settled) answered = [settled = std::move(settled)](IRequest&, bool, int) { settled(); };
    // It sets a state and moves no money: the server may get it twice.
    _statusRequest =
        Dispatch("/users/set-status", JsonObjectText({{"online", online}}), std::move(answered), true, true);
    _isFocus = online;
    if (online) {
        // Seconds counted before a focus loss are kept.
        _lastUpdatedTime = Now() - _currentDeltaTime;
    }
}

void PlayerManager::Update()
{
    if (!_isPlayerLoggined || !_isFocus) {
        return;
    }
    const auto now = Now();
    _currentDeltaTime = now - _lastUpdatedTime;
    if (_currentDeltaTime <= std::chrono::duration<float>(Constants::CHECK_PLAY_TIME)) {
        return;
    }
    _lastUpdatedTime = now;
    _currentSeconds += static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(_currentDeltaTime).count());
    Send("/playtime", JsonObjectText({{"seconds", _currentSeconds}}),
         [this](IRequest& request, bool failed, int status) {
             if (failed) {
                 Engine::Log::Error("/playtime: {}", FailureText(request));
             } else if (IsSuccessStatus(status)) {
                 _currentSeconds = 0;
             }
         });
}

void PlayerManager::RequestGlobalConfig()
{
    Send("/global-config", {}, [this](IRequest& request, bool failed, int status) {
        std::optional<Wire::GlobalConfigResponseData> answer;
        if (Answered(request, "/global-config", failed, status)) {
            answer = ReadAnswer<Wire::GlobalConfigResponseData>(request, "/global-config");
        } else if (!failed) {
            // A status it does not take leaves the configuration as it was.
            return;
        }
        if (answer && answer->result) {
            const auto checked = Common::ValueChecks()
                                     .Money("PhoneBonus", answer->result->PhoneBonus, Common::IN_SERVER_MONEY)
                                     .Outcome();
            if (!checked) {
                Engine::Log::Error("/global-config: the answer could not be read: {}", checked.ErrorMessage());
                answer.reset();
            }
        }
        if (!answer || !answer->result) {
            _globalConfig = GlobalConfigData{10.0, false, false};
            return;
        }
        _globalConfig = GlobalConfigData{*answer->result->PhoneBonus, answer->result->GameTimeEnabled,
                                         answer->result->PhoneBonusEnabled};
    });
}

void PlayerManager::RequestUser(bool atLogin, std::function<void(bool received)> answered)
{
    const std::string route = "/users/find/" + std::to_string(_localPlayer.UserId);
    Send(route, {}, [this, atLogin, route, answered](IRequest& request, bool failed, int status) {
        std::optional<Wire::UserRequestResponseData> answer;
        if (Answered(request, route, failed, status)) {
            answer = ReadAnswer<Wire::UserRequestResponseData>(request, route);
        } else if (!failed) {
            if (atLogin) OnLoginUserRecordMissing();
            if (answered) answered(false);
            return;
        }
        if (answer && answer->user) {
            const Wire::UserModelData& user = *answer->user;
            const auto checked = Common::ValueChecks()
                                     .Balance("balance", user.balance, Common::IN_SERVER_MONEY)
                                     .Balance("win_balance", user.win_balance, Common::IN_SERVER_MONEY)
                                     .Instant("time_now", user.time_now)
                                     .Instant("last_wheel_bet", user.last_wheel_bet)
                                     .Outcome();
            if (!checked) {
                Engine::Log::Error("{}: the answer could not be read: {}", route, checked.ErrorMessage());
                answer.reset();
            }
        }
        if (!answer || !answer->user) {
            // The balances last read stay as they are.
            if (atLogin) OnLoginUserRecordMissing();
            if (answered) answered(false);
            return;
        }
        if (atLogin) _loginRecordPending = false;
        const Wire::UserModelData& user = *answer->user;
        Player& p = _localPlayer;
        if (atLogin) {
            p.identity = user.identity;
            p.manager_id = user.manager_id;
            p.rules = user.rules;
            p.manager_login = user.manager_login;
            p.email = user.email;
            p.login = user.login;
            p.first_name = user.first_name;
            p.parent_name = user.parent_name;
            p.gender = user.gender;
            p.address = user.address;
            p.birthday = user.birthday;
            p.created_at = user.created_at;
            p.verification_at = user.verification_at;
            p.credit_limit = user.credit_limit;
            p.online = user.online;
            p.gotPhoneBonus = user.got_phone_bonus;
            p.loginRecordRead = true;
        }
        p.phone_number = user.phone_number;
        p.balance = Common::BalanceShown(*user.balance);
        p.winBalance = Common::BalanceShown(*user.win_balance);
        p.balancesRead = true;
        p.IsWheelAvailable = user.is_wheel_available;
        p.timeNow = static_cast<double>(*user.time_now);
        p.lastWheelBet = static_cast<double>(*user.last_wheel_bet);
        _personalDataReceived.Raise();
        if (answered) answered(true);
    });
}

void PlayerManager::OnLoginUserRecordMissing()
{
    if (!_isPlayerLoggined || !_loginRecordPending) return;
    if (!_loginRecordFailureReported) {
        _loginRecordFailureReported = true;
        _personalDataReceiveFailed.Raise("");
    }
    Engine::Log::Warning("the user record could not be read; asking again in {} s", USER_RECORD_RETRY_TIME);
    _timerManager->AddTimer(TimerHandler(this, &PlayerManager::RetryLoginUserRecord), {}, USER_RECORD_RETRY_TIME,
                            false);
}

void PlayerManager::RetryLoginUserRecord(const TimerParameters&)
{
    if (_isPlayerLoggined && _loginRecordPending) RequestUser(true);
}

void PlayerManager::UpdateWalletData() { UpdateWalletData(nullptr); }

void PlayerManager::UpdateWalletData(std::function<void(bool received)> onUserRecord)
{
    if (!_isPlayerLoggined) {
        if (onUserRecord) onUserRecord(false);
        return;
    }
    RequestUser(false, std::move(onUserRecord));
    RequestJackpots();
    RequestWheel();
    RequestMessages();
}

void PlayerManager::RequestJackpots()
{
    Send("/users/jackpots", {}, [this](IRequest& request, bool failed, int status) {
        if (!Answered(request, "/users/jackpots", failed, status)) return;
        auto answer = ReadAnswer<Wire::GetJackpotsRequestResponseData>(request, "/users/jackpots");
        if (!answer) return;
        if (answer->result && answer->result->jackpots) {
            Common::ValueChecks checks;
            checks.JackpotFee("global_fee", answer->result->global_fee, Common::IN_SERVER_MONEY);
            for (const auto& jackpot : *answer->result->jackpots) {
                checks.Money("current_value", jackpot.current_value, Common::IN_SERVER_MONEY);
            }
            if (const auto checked = checks.Outcome(); !checked) {
                // The jackpots last read stay as they are.
                Engine::Log::Error("/users/jackpots: the answer could not be read: {}", checked.ErrorMessage());
                return;
            }
        }
        _jackpotData.jackpots.clear();
        if (answer->result && answer->result->jackpots) {
            _jackpotData.globalFee = *answer->result->global_fee;
            for (const auto& jackpot : *answer->result->jackpots) {
                _jackpotData.jackpots.push_back(Jackpot{jackpot.level, *jackpot.current_value});
            }
        } else {
            _jackpotData.jackpots = {{1, 100.0}, {2, 200.0}, {3, 500.0}, {4, 1000.0}};
        }
        _jackpotsDataReceived.Raise();
    });
}

void PlayerManager::RequestWheel()
{
    Send("/users/wheel", {}, [this](IRequest& request, bool failed, int status) {
        if (!Answered(request, "/users/wheel", failed, status)) return;
        auto answer = ReadAnswer<Wire::WheelRequestResponseData>(request, "/users/wheel");
        if (!answer) return;
        if (answer->result && answer->result->wheel) {
            Common::ValueChecks checks;
            for (const auto& sector : *answer->result->wheel) {
                checks.Count("position", sector.position, 1, Constants::WHEEL_ELEMENTS_COUNT)
                    .Count("value", sector.value, 0, Constants::MAX_WHEEL_PRIZE);
            }
            if (const auto checked = checks.Outcome(); !checked) {
                // The wheel last read stays as it is.
                Engine::Log::Error("/users/wheel: the answer could not be read: {}", checked.ErrorMessage());
                return;
            }
        }
        _wheel.wheelInfos.clear();
        const bool complete =
            answer->result && answer->result->wheel &&
            answer->result->wheel->size() == static_cast<std::size_t>(Constants::WHEEL_ELEMENTS_COUNT);
        _wheel.enabled = complete;
        if (complete) {
            for (const auto& sector : *answer->result->wheel) {
                _wheel.wheelInfos.push_back(WheelInfo{*sector.position, *sector.value * 100});
            }
        }
        _wheelDataReceived.Raise();
    });
}

void PlayerManager::RequestMessages()
{
    Send("/messages", {}, [this](IRequest& request, bool failed, int status) {
        if (!Answered(request, "/messages", failed, status)) return;
        IPreferences* preferences = _context.environment ? _context.environment->preferences : nullptr;
        const auto isNew = [preferences](std::int64_t id) {
            return !preferences || preferences->GetInt(ReadMarkKey(id), 0) == 0;
        };
        // The list seldom changes from one refresh to the next, and a long one takes a while
        // to read: the answer read last time, word for word, holds the same messages.
        AnswerDigest digest = DigestOf(request.WWW().Text());
        if (_messagesAnswer && digest == *_messagesAnswer) {
            for (NotificationModel& model : _notifications) model.isNew = isNew(model.id);
            _notificationsUpdated.Raise(NewMessagesCount());
            return;
        }
        auto answer = ReadAnswer<Wire::MessagesRequestResponseData>(request, "/messages");
        if (!answer) return;
        _notifications.clear();
        const std::vector<Engine::JsonValue> none;
        const std::vector<Engine::JsonValue>& messages = answer->result ? *answer->result : none;
        for (std::size_t index = 0; index < messages.size(); ++index) {
            auto read = ReadMessage(messages[index]);
            if (!read) {
                // The other messages are shown.
                Engine::Log::Error("/messages: message {} left out, it could not be read: {}", index,
                                   read.ErrorMessage());
                continue;
            }
            NotificationModel model = std::move(read).Value();
            model.isNew = isNew(model.id);
            _notifications.push_back(std::move(model));
        }
        _messagesAnswer = std::move(digest);
        if (answer->result) ForgetReadMarksOfGoneMessages();
        _notificationsUpdated.Raise(NewMessagesCount());
    });
}

void PlayerManager::ForgetReadMarksOfGoneMessages()
{
    // One mark is stored for every message ever opened; a message the inbox no longer holds
    // needs none, and the store checks every row it holds at each start.
    IPreferences* preferences = _context.environment ? _context.environment->preferences : nullptr;
    if (!preferences) return;
    std::set<std::string> held;
    for (const NotificationModel& n : _notifications) held.insert(ReadMarkKey(n.id));
    std::vector<std::string> gone = preferences->KeysStartingWith(std::string(READ_MARK));
    std::erase_if(gone, [&held](const std::string& key) { return held.contains(key); });
    if (gone.empty()) return;
    preferences->DeleteKeys(gone);
    preferences->Save();
}

PlayerManager::AnswerDigest PlayerManager::DigestOf(std::string_view answer)
{
    // HMAC-SHA256 under a fixed key: a digest that no two answers share.
    static constexpr std::string_view KEY = "/messages answer";
    return {answer.size(), Engine::Crypto::HmacSha256(Engine::Crypto::AsBytes(KEY), Engine::Crypto::AsBytes(answer))};
}

int PlayerManager::NewMessagesCount() const
{
    int count = 0;
    for (const auto& n : _notifications) {
        if (n.isNew && n.type == MessageType::message) ++count;
    }
    return count;
}

void PlayerManager::ViewNotification(std::int64_t id)
{
    if (IPreferences* preferences = _context.environment ? _context.environment->preferences : nullptr) {
        preferences->SetInt(ReadMarkKey(id), 1);
        preferences->Save();
    }
    for (auto& n : _notifications) {
        if (n.id == id) n.isNew = false;
    }
    _notificationsUpdated.Raise(NewMessagesCount());
}

void PlayerManager::UpdateJackpotStatus(bool state)
{
    _jackpotStatus = state;
    SendSafeToRepeat("/users/jackpot-status", JsonObjectText({{"enabled", state}}),
                     [](IRequest& request, bool failed, int) {
                         if (failed) Engine::Log::Error("/users/jackpot-status: {}", FailureText(request));
                     });
    Common::GameHolderTool::SetGameAction(Common::EventType::UpdateBet);
}

void PlayerManager::UpdateGameSpinStatus(bool state)
{
    _gameSpinStatus = state;
    _gameSpinStatusUpdated.Raise(state);
}

void PlayerManager::SendPhone(const std::string& phone)
{
    if (!_networkManager->IsInternetConnectionAvailable()) {
        return;
    }
    Send("/register-phone", JsonObjectText({{"phone", phone}}), [this](IRequest& request, bool failed, int status) {
        if (failed) {
            _phoneRegister.Raise(false, FailureText(request));
            return;
        }
        _phoneRegister.Raise(IsSuccessStatus(status), std::string(request.WWW().Text()));
        UpdateWalletData();
    });
}

void PlayerManager::SendSMS(const std::string& message, const std::string& phone)
{
    if (!_networkManager->IsInternetConnectionAvailable()) {
        return;
    }
    const std::string number = phone.starts_with('+') ? phone : "+" + phone;
    Send("/send-sms", JsonObjectText({{"phone", number}, {"message", message}}),
         [this](IRequest& request, bool failed, int status) {
             if (failed) {
                 _sendSms.Raise(false, FailureText(request));
             } else {
                 _sendSms.Raise(IsSuccessStatus(status), std::string());
             }
         });
}

} // namespace Tarvolim::Ondrith
