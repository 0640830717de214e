/*
 * Carries the start-up, play and purchase traffic between the backend, the slot machine and the
 * player's money. Start-up asks for the user, waits until both the user data and the bundles are
 * there, then fetches the bet list and hands the machine its start screen. Plays are numbered
 * through _bets, so that a late answer can be told from the running spin's and a lost one leads to
 * a fresh look at the balances. The machine link may be null, so code that needs it checks first.
 */
#include "games/slots/cascade/TarvolimApiController.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "games/shell/AnswerValues.h"

#include <charconv>

namespace Tarvolim::Cascade {

using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

// Only the address of `money` and a reference to `def` are kept, so both must outlive the client
// and its pending callbacks.
TarvolimApiController::TarvolimApiController(const CascadeDef& def, Shell::IBackendTransport& transport,
                                             Ondrith::Common::BodySwap swap, Shell::PlayerController& player,
                                             Shell::PlayerMoney& money)
    : BaseApiController(def.identity, transport, swap, player), _def(def), _money(&money)
{}

// Dispose may run a second time here, after an explicit call.
TarvolimApiController::~TarvolimApiController() { TarvolimApiController::Dispose(); }

void TarvolimApiController::Init()
{
    BaseApiController::Init();
    const std::string& id = Account().userId;
    // A failed parse leaves _userId unchanged, 0 on a first Init, and start-up goes on with that
    // value.
    if (std::from_chars(id.data(), id.data() + id.size(), _userId).ec != std::errc()) {
        Engine::Log::Error("{}: the user id \"{}\" is not a number", _def.identity.gameName, id);
    }
    GetUserInfo();
}

void TarvolimApiController::Dispose() { BaseApiController::Dispose(); }

// Adds the identity and account fields that both a play and a purchase carry. The body is taken by
// value, so callers move theirs in and get the completed one back.
Engine::JsonValue TarvolimApiController::CommonTail(Engine::JsonValue body) const
{
    body.Set("uuid", _def.identity.uuid);
    body.Set("game_id", _def.identity.gameId);
    body.Set("game_unique_code", _def.identity.gameUniqueCode);
    body.Set("created_at", std::int32_t{0});
    body.Set("token", Account().token);
    body.Set("user_id", _userId);
    return body;
}

Engine::JsonValue TarvolimApiController::UserInfoBody() const
{
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    body.Set("request_type", "userInfo");
    body.Set("token", Account().token);
    body.Set("user_id", _userId);
    return body;
}

void TarvolimApiController::GetUserInfo()
{
    if (IsLocalPlayer()) return;
    SendReadRequest(
        UserInfoBody(), [this](const std::string& text, const auto&) { GetUserInfoSuccessfulResponse(text); },
        [this](const std::string& error) {
            Engine::Log::Error("{}: userInfo failed: {}", _def.identity.gameName, error);
            // Set before the handler runs, so that whatever it triggers already meets the
            // IsLocalPlayer checks and sends nothing.
            SetLocalPlayer();
            OnGameDataLoadFailedHandler();
        });
}

namespace {

// The userInfo answer's user with its balances, or an error for one that cannot be read.
Engine::Result<User> ReadUserInfo(const std::string& text)
{
    auto model = ReadUserInfoAnswer(text);
    if (!model) return model.GetError();
    // An answer that parses but holds no user is an error too, so callers have a single failure
    // path.
    if (!model->user) return Engine::MakeError("no user");
    return *model->user;
}

} // namespace

void TarvolimApiController::GetUserInfoSuccessfulResponse(const std::string& text)
{
    auto user = ReadUserInfo(text);
    if (!user) {
        Engine::Log::Error("{}: userInfo answer unreadable: {}", _def.identity.gameName, user.ErrorMessage());
        Engine::Log::Error("{}", text);
        OnGameDataLoadFailedHandler();
        return;
    }
    // A balance below 0 is shown as 0.
    Players().SetUserData(
        Shell::Player{Ondrith::Common::BalanceShown(user->balance), Ondrith::Common::BalanceShown(user->win_balance)});
    // Called only once the player's balances are stored, since it may go straight on to the bet
    // list.
    GetInitialMatrix();
}

// Shares its request body with GetUserInfo but never fails the game: after an error or an
// unreadable answer the balances shown simply stay.
void TarvolimApiController::UpdateUserInfo(std::uint64_t forPlay)
{
    if (IsLocalPlayer()) return;
    SendPostRequest(
        UserInfoBody(),
        [this, forPlay](const std::string& text, const auto&) {
            // 0 stands for an unconditional refresh. Otherwise, with forPlay 4 and a latest play
            // of 5, this older answer is dropped so that it cannot overwrite what play 5 brings.
            if (forPlay != 0 && forPlay != _bets.Latest()) return;
            auto user = ReadUserInfo(text);
            if (!user) {
                Engine::Log::Error("{}: userInfo answer unreadable: {}", _def.identity.gameName, user.ErrorMessage());
                Engine::Log::Error("{}", text);
                return;
            }
            _money->SetMoney(user->balance, user->win_balance);
        },
        [](const std::string&) {});
}

// The user data and the bundles may arrive in either order: each side sets its own flag and goes
// on only if the other is set. If the bundles come first, BundlesDataLoadedEventHandler stops at
// its test and the bet list is asked for from here.
void TarvolimApiController::GetInitialMatrix()
{
    _isUserDataLoaded = true;
    if (_isBundleLoaded) GetAvailableBets();
}

void TarvolimApiController::BundlesDataLoadedEventHandler()
{
    _isBundleLoaded = true;
    if (_isUserDataLoaded) GetAvailableBets();
}

void TarvolimApiController::GetAvailableBets()
{
    // _betsAsked is never cleared, so a repeated bundle event cannot send a second request or show
    // the game twice.
    if (IsLocalPlayer() || _betsAsked) return;
    _betsAsked = true;
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    body.Set("request_type", "getAvailableBets");
    body.Set("rtp", std::int32_t{Account().rtp});
    SendReadRequest(
        body,
        [this](const std::string& text, const auto&) {
            // Bet changes count from here on, so one the machine reports while SetBets runs below
            // is already noted.
            _betChangeSubscribed = true;
            auto bets = ReadBetListAnswer(text);
            if (!bets) {
                Engine::Log::Error("get Available Bets error {}", bets.ErrorMessage());
                OnGameDataLoadFailedHandler();
                return;
            }
            if (_machine) _machine->SetBets(bets.Value());
            // The game shows itself only with its bet list.
            OnGameDataLoadedHandler();
            InitializeBet();
        },
        [this](const std::string& error) {
            Engine::Log::Error("get Available Bets error {}", error);
            OnGameDataLoadFailedHandler();
        });
}

void TarvolimApiController::InitializeBet()
{
    if (!_machine) return;
    const StartScreen& screen = CascadeStartScreen();
    _machine->SetSlotMachineMatrix(screen.columns, screen.sizes, screen.top);
}

// Only notes that the bet changed; the panel is reset later, by the next Bet or Purchase. Changes
// before the bet list's answer are ignored.
void TarvolimApiController::OnBetChangedEventHandler(int)
{
    if (_betChangeSubscribed) _isBetUpdated = true;
}

void TarvolimApiController::ResetJackpotPanelIfBetChanged()
{
    if (!_isBetUpdated) return;
    GameHolderTool::SetDataByType(DataType::UpdateJackpot, Payload{false});
    // Clearing the flag makes several bet changes between two plays cost one panel reset.
    _isBetUpdated = false;
}

// The stake goes out as the machine's bet index, not as an amount. For a local player or without a
// machine it returns without calling `callback`.
void TarvolimApiController::Bet(double, std::function<void(bool)> callback)
{
    if (IsLocalPlayer() || !_machine) return;
    ResetJackpotPanelIfBetChanged();
    const PlayState state = _machine->CurrentPlayState();
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    body.Set("request_type", "play");
    body.Set("bet", std::int32_t{state.betIndex});
    body.Set("free_spin", state.freeSpin);
    body.Set("multiplier", std::int32_t{state.multiplier});
    body.Set("jackpot_enabled", state.jackpotEnabled);
    // Taken only once the request is certain to go out, so Latest() names a play that was really
    // sent. Both callbacks keep the number to recognise their own play.
    const std::uint64_t sequence = _bets.Next();
    SendPostRequest(
        CommonTail(std::move(body)),
        [this, callback, sequence](const std::string& text, const auto&) {
            // OnSpinAbandoned makes a play no longer current. Its board must not reach the
            // machine, which may already be in another spin.
            if (!_bets.IsCurrent(sequence)) {
                // Marked as answered so that RefreshAfterLostPlay does not ask again for this
                // play.
                _bets.Answered(sequence);
                Engine::Log::Warning("{}: the answer to play {} came after its spin had ended; dropped",
                                     _def.identity.gameName, sequence);
                // The server may have taken the stake: show the balances it holds now.
                UpdateUserInfo();
                return;
            }
            // The server may have booked a play whose answer cannot be used: it counts as lost.
            if (OnBetSuccessfulResponce(text, callback))
                _bets.Answered(sequence);
            else
                RefreshAfterLostPlay(sequence);
        },
        [this, sequence](const std::string& error) {
            // The spin watchdog ends the spin; the balances are asked for at once.
            Engine::Log::Warning("{}: the answer to play {} was lost: {}", _def.identity.gameName, sequence, error);
            // `callback` is not called on this path; only the balances are dealt with.
            RefreshAfterLostPlay(sequence);
        });
}

// Abandon comes first, so that an answer arriving from now on fails the IsCurrent test in Bet.
void TarvolimApiController::OnSpinAbandoned()
{
    _bets.Abandon();
    RefreshAfterLostPlay(_bets.Latest());
}

void TarvolimApiController::RefreshAfterLostPlay(std::uint64_t sequence)
{
    // A game going away, a play answered after all, or a later play already sent: nothing to ask.
    if (!_machine || !_bets.TakeLost(sequence)) return;
    Engine::Log::Warning("{}: play {} may have been booked without a usable answer; asking for the balances again",
                         _def.identity.gameName, sequence);
    // Passing the number lets a play sent in the meantime override this refresh.
    UpdateUserInfo(sequence);
}

namespace {

// The answer, or an empty model (status false) for one that cannot be read, logged under `what`.
BetResponseModel ReadOrEmpty(const std::string& text, const char* what)
{
    auto read = ReadBetResponse(text);
    if (read) return std::move(read).Value();
    Engine::Log::Error("{}: Invalid json! {}\n\n{}", what, read.ErrorMessage(), text);
    // The empty model's false status makes callers treat unreadable text like a refusal.
    return {};
}

} // namespace

bool TarvolimApiController::OnBetSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback)
{
    const BetResponseModel bet = ReadOrEmpty(text, "OnBetSuccessfulResponce");
    if (!bet.status) {
        if (callback) callback(false);
        return false;
    }
    // The jackpot is announced before the machine is checked, so the lobby hears of it even when
    // no machine is attached.
    if (bet.jackpot_won_resp && bet.jackpot_won_resp->value > 0) {
        GameHolderTool::ThrowGameActionEvent(
            EventType::Jackpot, Payload{std::int32_t{bet.jackpot_won_resp->level}, bet.jackpot_won_resp->value});
        OnNeedTotalWinUpdate.Raise();
        UpdateUserInfo();
    }
    // Still true: the answer was usable, so Bet must not treat the play as lost.
    if (!_machine) return true;
    // Read before HandleBetResponse, so it is the count before this board is handed over. With
    // none left the balances are applied at once; during free spins they are held back and only
    // `callback` is told.
    if (_machine->FreeSpinsLeft() < 1) {
        _money->SetMoney(bet.balance, bet.win_balance);
    } else if (callback) {
        callback(true);
    }
    SendJackpotStatus(bet.jackpot_activation_time, bet.current_time, std::int32_t{_machine->TotalBet()});
    // An accepted answer without a board still counts as answered, but the machine gets nothing
    // from it.
    if (bet.compute_data && bet.compute_data->hasBoard) _machine->HandleBetResponse(*bet.compute_data);
    return true;
}

void TarvolimApiController::Purchase(double amount, std::function<void(bool)> callback)
{
    if (IsLocalPlayer()) return;
    ResetJackpotPanelIfBetChanged();
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    body.Set("request_type", "bet");
    body.Set("bet", amount);
    // No number is taken from _bets, so abandoning a spin does not drop a purchase's answer.
    SendPostRequest(
        CommonTail(std::move(body)),
        [this, callback](const std::string& text, const auto&) { OnPurchaseSuccessfulResponce(text, callback); },
        [](const std::string&) {});
}

void TarvolimApiController::OnPurchaseSuccessfulResponce(const std::string& text,
                                                         const std::function<void(bool)>& callback)
{
    const BetResponseModel bet = ReadOrEmpty(text, "OnPurchaseSuccessfulResponce");
    if (!bet.status) {
        if (callback) callback(false);
        return;
    }
    if (callback) callback(true);
    _money->SetMoney(bet.balance, bet.win_balance);
}

// Sends its own short set of fields instead of CommonTail and passes the raw answer to
// `onSuccess`. A local player gets neither callback.
void TarvolimApiController::GetAvailableBetMultipliers(Shell::OnCompleteRequest onSuccess, Shell::OnErrorRequest onFail)
{
    if (IsLocalPlayer()) return;
    Engine::JsonValue body = Engine::JsonValue::MakeObject();
    body.Set("uuid", _def.identity.uuid);
    body.Set("user_id", _userId);
    body.Set("token", Account().token);
    body.Set("request_type", "getAvailableElements");
    SendPostRequest(body, std::move(onSuccess), std::move(onFail));
}

void TarvolimApiController::GameActionReceivedEventHandler(EventType eventType)
{
    switch (eventType) {
    case EventType::PurchaseSuccess:
        if (!_machine) return;
        OnNeedTotalWinUpdate.Raise();
        UpdateUserInfo();
        break;
    case EventType::GameWinPopupClosed:
        // When the game does not handle this event it ends here and is not passed on to the base
        // class.
        if (_machine && _def.handlesLobbyWinPopupClosed) _machine->OnGameAction(eventType);
        break;
    case EventType::Reconnected:
    case EventType::UpdateBet:
        if (_machine) _machine->OnGameAction(eventType);
        break;
    default: BaseApiController::GameActionReceivedEventHandler(eventType); break;
    }
}

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// `sizes` has one entry per column, in the same order.
const StartScreen& CascadeStartScreen()
{
    static const StartScreen screen{
        {
            {3, 3, 8, 7, 5, 4, 2, 4, 3, 4, 8, 7, 7, 6, 2, 9, 9, 5, 6, 4, 4, 2, 1, 9, 6, 2, 2, 5, 4, 6},
            {2, 2, 6, 1, 1, 4, 7, 2, 1, 6, 6, 8, 6, 8, 4, 1, 3, 9, 4, 4, 3, 3, 2, 6, 4, 4, 1, 4, 1, 7},
            {3, 6, 9, 8, 2, 3, 5, 5, 3, 2, 3, 8, 9, 4, 6, 1, 2, 3, 2, 6, 7, 9, 8, 1, 2, 7, 2, 8, 7, 9},
            {6, 7, 6, 6, 5, 2, 6, 1, 6, 7, 3, 2, 6, 8, 2, 3, 7, 7, 5, 6, 2, 6, 1, 1, 3, 8, 6, 2, 5, 2},
            {9, 7, 6, 1, 3, 3, 8, 1, 2, 9, 4, 3, 9, 7, 8, 7, 3, 3, 8, 5, 1, 3, 8, 1, 7, 4, 7, 7, 6, 1},
            {9, 6, 8, 7, 6, 2, 1, 4, 9, 6, 8, 7, 8, 6, 5, 9, 4, 8, 7, 2, 5, 1, 3, 3, 1, 4, 9, 7, 6, 8},
        },
        {4, 3, 2, 2, 3, 4},
        {0, 1, 2, 3},
    };
    return screen;
}

} // namespace Tarvolim::Cascade
