/*
 * Talks to the backend for a payline game, from the first request to the result of each spin.
 * Start-up is a chain: userInfo, then the reel strips, then a gate that also waits for the data
 * bundle, then the list of bets. Each bet takes a number from _bets, and its answer, its running
 * parse and any balance request made for it are checked against that number, so late data cannot
 * reach a later spin. A usable bet answer updates the money and queues a parse, which UpdateParses
 * steps, validates and hands to the machine.
 */
#include "games/slots/payline/TarvolimApiController.h"

#include "bridge/Money.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "games/shell/AnswerValues.h"
#include "games/slots/payline/ProtocolModels.h"

namespace Tarvolim::Slots {

using Ondrith::Common::CheckMoney;
using Ondrith::Common::DataType;
using Ondrith::Common::EventType;
using Ondrith::Common::GameHolderTool;
using Ondrith::Common::Payload;

TarvolimApiController::TarvolimApiController(const PaylineDef& def, Shell::IBackendTransport& transport,
                                             Ondrith::Common::BodySwap swap, Shell::PlayerController& player,
                                             Shell::PlayerMoney& money)
    : BaseApiController(def.identity, transport, swap, player), _def(def), _money(&money)
{}

// Dispose may already have been called by the owner, so it has to stand being run twice.
TarvolimApiController::~TarvolimApiController() { TarvolimApiController::Dispose(); }

void TarvolimApiController::Init()
{
    // The base goes first because GetUserInfo builds its request from Account().
    BaseApiController::Init();
    GetUserInfo();
}

void TarvolimApiController::Dispose()
{
    BaseApiController::Dispose();
    // Unfinished parses are thrown away, so their results no longer reach the machine.
    _parses.clear();
}

void TarvolimApiController::GetUserInfo()
{
    if (IsLocalPlayer()) return;
    SendReadRequest(
        Requests::UserInfo(_def.identity, Account()),
        [this](const std::string& text, const auto&) { GetUserInfoSuccessfulResponse(text); },
        [this](const std::string& error) {
            Engine::Log::Error("{}: userInfo failed: {}", _def.identity.gameName, error);
            // The local-player state is set before the failure is announced, so code run by the
            // handler already finds it. GetUserInfo, UpdateUserInfo and Bet then return without
            // sending.
            SetLocalPlayer();
            OnGameDataLoadFailedHandler();
        });
}

namespace {

// The userInfo answer with its balances, or an error for one that cannot be read.
Engine::Result<PlayerResponseUser> ReadUserInfo(const std::string& text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    auto model = Engine::Json::FromValue<PlayerResponseModel>(parsed.Value());
    if (!model) return model.GetError();
    if (!model->user) return Engine::MakeError("no user");
    // The balances are checked on the raw record as well as through the model, so that an absent
    // or non-numeric one is an error here and does not pass as a default value.
    const Engine::JsonValue* record = parsed.Value().IsObject() ? parsed.Value().FindIgnoreCase("user") : nullptr;
    if (auto numbers = record ? Shell::RequireNumbers(*record, {"balance", "win_balance"}, Shell::Presence::Required)
                              : Engine::Result<void>();
        !numbers) {
        return numbers.GetError();
    }
    const PlayerResponseUser& user = *model->user;
    if (auto money = Shell::CheckBalances({{"balance", user.balance}, {"win_balance", user.win_balance}}); !money) {
        return money.GetError();
    }
    return user;
}

} // namespace

namespace {

// getInitialMatrix: one strip per reel, each of 3 to Shell::MAX_STRIP_CELLS cells of symbol ids
// of the game, as JSON numbers.
Engine::Result<std::vector<std::vector<int>>> ReadStrips(const std::string& text, const PaylineDef& def)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) return parsed.GetError();
    if (!parsed.Value().IsArray()) return Engine::MakeError("the strips are not a list");
    std::vector<std::vector<int>> strips;
    for (const Engine::JsonValue& row : parsed.Value().AsArray()) {
        auto strip = Shell::ReadWholeNumbers(row, "a strip");
        if (!strip) return strip.GetError();
        if (strip->size() < 3 || strip->size() > Shell::MAX_STRIP_CELLS) {
            return Engine::MakeError("a strip of " + std::to_string(strip->size()) + " cells");
        }
        for (int id : strip.Value()) {
            if (auto ok = Shell::CheckIndex("symbol id", id, static_cast<std::size_t>(def.symbolCount)); !ok) {
                return ok.GetError();
            }
        }
        strips.push_back(std::move(strip).Value());
    }
    if (static_cast<int>(strips.size()) != def.reelCount) {
        return Engine::MakeError(std::to_string(strips.size()) + " strips for " + std::to_string(def.reelCount) +
                                 " reels");
    }
    return strips;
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
    // The strips are asked for only once the balances have been accepted, so a failure above also
    // stops the rest of the start-up chain.
    GetInitialMatrix();
}

// A forBet of 0 means the answer is applied whenever it comes. Otherwise the number is compared
// when the answer arrives, not when the request leaves: if bet 8 went out while the balances for
// bet 7 were on their way, they are dropped. An unreadable answer is logged and a failed request
// does nothing, so in both cases the money shown stays as it was.
void TarvolimApiController::UpdateUserInfo(std::uint64_t forBet)
{
    if (IsLocalPlayer()) return;
    SendPostRequest(Requests::UserInfo(_def.identity, Account()),
                    [this, forBet](const std::string& text, const auto&) {
                        if (forBet != 0 && forBet != _bets.Latest()) return;
                        auto user = ReadUserInfo(text);
                        if (!user) {
                            Engine::Log::Error("{}: userInfo answer unreadable: {}", _def.identity.gameName,
                                               user.ErrorMessage());
                            Engine::Log::Error("{}", text);
                            return;
                        }
                        _money->SetMoney(user->balance, user->win_balance);
                        // Raised after SetMoney, so that listeners read the new balances.
                        if (forBet != 0) OnBalancesRefreshedAfterLostBet.Raise();
                    },
                    {});
}

void TarvolimApiController::GetInitialMatrix()
{
    SendReadRequest(
        Requests::GetInitialMatrix(_def.identity, Account()),
        [this](const std::string& text, const auto&) {
            auto strips = ReadStrips(text, _def);
            if (!strips) {
                Engine::Log::Error("get initial matrix error {}", strips.ErrorMessage());
                OnGameDataLoadFailedHandler();
                return;
            }
            // The strips have to be stored before TryStart, which may pass them to the machine at
            // once. They are kept afterwards because ValidateSpinResult and SubstituteResult work
            // from them.
            _initialMatrix = std::move(strips).Value();
            _isUserDataLoaded = true;
            TryStart();
        },
        [this](const std::string& error) {
            Engine::Log::Error("get initial matrix error {}", error);
            OnGameDataLoadFailedHandler();
        });
}

void TarvolimApiController::BundlesDataLoadedEventHandler()
{
    _isBundleLoaded = true;
    TryStart();
}

// Both halves of the gate call this, and whichever arrives last starts the game. The _started flag
// makes every later call return without effect.
void TarvolimApiController::TryStart()
{
    if (_started || !_isUserDataLoaded || !_isBundleLoaded) {
        return;
    }
    // Set before the handler runs, so a call that comes back here from inside it returns at once.
    _started = true;
    OnGameDataLoadedHandler();
    // The machine is tested after OnGameDataLoadedHandler, so one attached during that handler
    // still gets the strips.
    if (_machine) {
        _machine->SetSlotMachineMatrix(_initialMatrix);
    }
    GetAvailableBets();
}

void TarvolimApiController::GetAvailableBets()
{
    SendReadRequest(
        Requests::GetAvailableBets(_def.identity, Account()),
        [this](const std::string& text, const auto&) {
            auto bets = Shell::ReadBetListText(text);
            if (!bets) {
                // Nothing can be staked: the game cannot start.
                Engine::Log::Error("get Available Bets error {}", bets.ErrorMessage());
                OnGameDataLoadFailedHandler();
                return;
            }
            // Set before SetBets, so a bet change reported while the machine takes the list
            // already counts and makes the first bet reset the jackpot panel.
            _betChangeSubscribed = true;
            if (_machine) {
                _machine->SetBets(bets.Value());
            }
        },
        [this](const std::string& error) {
            Engine::Log::Error("get Available Bets error {}", error);
            OnGameDataLoadFailedHandler();
        });
}

// Changes reported before the bet list has arrived are ignored. The value is not used, since Bet
// reads the stake from the machine when it sends.
void TarvolimApiController::OnBetChangedEventHandler(double)
{
    if (_betChangeSubscribed) {
        _isBetUpdated = true;
    }
}

void TarvolimApiController::Bet(double, std::function<void(bool)> callback)
{
    // Here the callback is not called at all, neither with true nor with false.
    if (IsLocalPlayer() || !_machine) return;
    // The same line is logged before or after the jackpot reset, depending on betLogLine, so the
    // two tests below frame that step.
    const auto logMultiplier = [this] {
        Engine::Log::Info("Bet: multiplier = {}", _machine->CurrentBetState().multiplier);
    };
    if (_def.betLogLine == BetLogLine::BeforeJackpotReset) logMultiplier();
    // Several bet changes between two spins lead to one reset, because the flag is cleared with
    // the first bet that follows.
    if (_isBetUpdated) {
        GameHolderTool::SetDataByType(DataType::UpdateJackpot, Payload{false});
        _isBetUpdated = false;
    }
    if (_def.betLogLine == BetLogLine::AfterJackpotReset) logMultiplier();
    // The number is drawn before the request is sent, so the answer handlers have it from the
    // start.
    const std::uint64_t sequence = _bets.Next();
    SendPostRequest(
        Requests::Bet(_def.identity, Account(), _machine->CurrentBetState()),
        [this, callback, sequence](const std::string& text, const auto&) {
            // A late answer still marks its bet as answered, so the bet is not also treated as
            // lost. Its content is not applied; DropLateAnswer asks for fresh balances instead.
            if (!IsCurrentBet(sequence)) {
                _bets.Answered(sequence);
                return DropLateAnswer(sequence);
            }
            // The server may have booked a bet whose answer cannot be used: it counts as lost.
            if (OnBetSuccessfulResponce(text, callback))
                _bets.Answered(sequence);
            else
                RefreshAfterLostBet(sequence);
        },
        [this, sequence](const std::string& error) {
            // The spin watchdog ends the spin; the balances are asked for at once.
            Engine::Log::Warning("{}: the answer to bet {} was lost: {}", _def.identity.gameName, sequence, error);
            RefreshAfterLostBet(sequence);
        });
}

void TarvolimApiController::OnSpinAbandoned()
{
    // Abandon comes first, so an answer to this bet arriving from now on fails IsCurrentBet. The
    // refresh below is skipped if the failed request has already claimed the same bet as lost.
    _bets.Abandon();
    RefreshAfterLostBet(_bets.Latest());
}

void TarvolimApiController::RefreshAfterLostBet(std::uint64_t sequence)
{
    // A game going away, a bet answered after all, or a later bet already sent: nothing to ask.
    if (!_machine || !_bets.TakeLost(sequence)) return;
    Engine::Log::Warning("{}: bet {} may have been booked without a usable answer; asking for the balances again",
                         _def.identity.gameName, sequence);
    UpdateUserInfo(sequence);
}

void TarvolimApiController::DropLateAnswer(std::uint64_t sequence)
{
    Engine::Log::Warning("{}: the answer to bet {} came after its spin had ended; dropped", _def.identity.gameName,
                         sequence);
    // The server may have taken the stake: show the balances it holds now.
    UpdateUserInfo();
}

SpinResultData TarvolimApiController::SubstituteResult() const
{
    return GetLosingSpinData(Players().LocalPlayer(), _initialMatrix, _def);
}

// Works inwards: the envelope, the bet outcome held as JSON text in betJson, the range checks,
// then money, jackpot and spin result. The callback gets true for an accepted bet and false for a
// refused one. In the cases left to the spin watchdog it is not called. Every false return makes
// the caller ask for the balances again.
bool TarvolimApiController::OnBetSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback)
{
    if (_def.logBetAnswers) Engine::Log::Info("{}", text);
    const BetAnswerGaps& gaps = _def.betAnswerGaps;
    // With emptyAnswerRefused, an answer of nothing but whitespace goes on as a JSON null instead
    // of being given to the text parser.
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    auto parsed = blank && gaps.emptyAnswerRefused ? Engine::Result<Engine::JsonValue>(Engine::JsonValue{nullptr})
                                                   : Engine::JsonValue::Parse(text);
    auto envelope = parsed ? Engine::Json::FromValue<SlotBackendResponseModel>(parsed.Value())
                           : Engine::Result<SlotBackendResponseModel>(parsed.GetError());
    if (!envelope) {
        if (gaps.notJsonRefused) {
            Engine::Log::Error("OnBetSuccessfulResponce: Invalid json! {}\n\n{}", envelope.ErrorMessage(), text);
            if (callback) callback(false);
            return false;
        }
        Engine::Log::Error("{}: bet answer is not JSON; the spin watchdog ends the spin", _def.identity.gameName);
        return false;
    }
    // Only a betJson that is present as a string is tested here. The second comparison is with the
    // four letters null inside that string, not with a JSON null.
    if (const Engine::JsonValue* betJson = parsed.Value().IsObject() ? parsed.Value().Find("betJson") : nullptr;
        betJson && betJson->IsString() &&
        ((gaps.emptyBetJsonDropped && envelope->betJson.empty()) ||
         (gaps.nullBetJsonDropped && envelope->betJson == "null"))) {
        Engine::Log::Error("{}: bet answer without a bet outcome; the spin watchdog ends the spin",
                           _def.identity.gameName);
        return false;
    }
    BetResponseModel bet;
    // From here each step runs only if the one before it succeeded and otherwise passes its error
    // on, so the log below shows the first cause.
    auto outcomeJson = Engine::JsonValue::Parse(envelope->betJson);
    auto numbers = outcomeJson ? Shell::RequireNumbers(outcomeJson.Value(), {"balance", "win_balance"},
                                                       Shell::Presence::NullIsAbsent)
                               : Engine::Result<void>(outcomeJson.GetError());
    auto read = numbers ? Engine::Json::FromValue<BetResponseModel>(outcomeJson.Value())
                        : Engine::Result<BetResponseModel>(numbers.GetError());
    if (read) {
        // A balance below 0 is taken and shown as 0 (the player money stores 0 for it).
        const BetResponseModel& outcome = read.Value();
        const JackpotResponse jackpot = outcome.jackpot_won_resp.value_or(JackpotResponse{});
        // The checks run before any money is touched, and one bad balance or jackpot value turns
        // the whole answer into an error. Absent balances are checked as 0 here but remain absent
        // in the outcome.
        if (auto money = Shell::CheckBalances(
                {{"balance", outcome.balance.value_or(0.0)}, {"win_balance", outcome.win_balance.value_or(0.0)}});
            !money) {
            read = money.GetError();
        } else if (auto won = Shell::CheckJackpotWin(jackpot.level, jackpot.value); !won) {
            read = won.GetError();
        }
    }
    if (read) {
        bet = std::move(read).Value();
    } else {
        Engine::Log::Error("OnBetSuccessfulResponce: Invalid json! {}\n\n{}", read.ErrorMessage(), text);
        bet.status = false;
    }
    // Both an unreadable outcome, whose status was set to false above, and a refusal by the server
    // end here.
    if (!bet.status) {
        if (callback) callback(false);
        return false;
    }
    bool refreshSent = false;
    if (bet.jackpot_won_resp && bet.jackpot_won_resp->value > 0) {
        GameHolderTool::ThrowGameActionEvent(
            EventType::Jackpot, Payload{std::int32_t{bet.jackpot_won_resp->level}, bet.jackpot_won_resp->value});
        OnNeedTotalWinUpdate.Raise();
        // The machine learns of the jackpot before callback(true) tells it that the bet was
        // accepted.
        _machine->SetJackpotResultOpen();
        UpdateUserInfo();
        refreshSent = true;
    }
    if (callback) callback(true);
    // During free spins the balances of the bet answer are left alone, since they come with the
    // spin result.
    if (!_machine->FreeSpin()) {
        // Both balances are needed; one without the other is not applied.
        if (bet.balance && bet.win_balance) {
            _money->SetMoney(*bet.balance, *bet.win_balance);
        } else {
            // Read as 0 it would leave the player unable to spin while the server holds the money.
            Engine::Log::Warning("{}: the bet answer has no usable balances; the last known ones stay and the "
                                 "balances are asked for again",
                                 _def.identity.gameName);
            // A jackpot above has already sent this request, so a second one is spared.
            if (!refreshSent) UpdateUserInfo();
        }
    }
    SendJackpotStatus(bet.jackpot_activation_time, bet.current_time, static_cast<std::int32_t>(_machine->TotalBet()));
    // The parse carries the number of its bet, which lets UpdateParses recognise a result whose
    // spin has ended meanwhile. With an empty matrixJson nothing is queued, yet the bet still
    // counts as accepted.
    if (!envelope->matrixJson.empty()) {
        _parses.push_back({_bets.Latest(), std::make_unique<SpinResultParser>(envelope->matrixJson)});
    }
    return true;
}

// Each waiting parse gets one step per call. The index moves on only past a parse that is still
// running, because erasing a finished one brings the next into its place.
void TarvolimApiController::UpdateParses()
{
    for (std::size_t i = 0; i < _parses.size();) {
        SpinResultParser& parser = *_parses[i].parser;
        const SpinResultParser::State state = parser.Step();
        if (state == SpinResultParser::State::Running) {
            ++i;
            continue;
        }
        // The entry is taken out of the list before anything is done with it, so the handlers
        // below may add to or clear _parses. The local copy keeps the parser alive for its text
        // and result.
        Parse done = std::move(_parses[i]);
        _parses.erase(_parses.begin() + static_cast<std::ptrdiff_t>(i));
        // Tested before success or failure is looked at, so a late unreadable result cannot refuse
        // the spin that is running now.
        if (!IsCurrentBet(done.sequence)) {
            Engine::Log::Warning("{}: the result of bet {} came after its spin had ended; dropped",
                                 _def.identity.gameName, done.sequence);
            continue;
        }
        SpinResultData result;
        if (state == SpinResultParser::State::Failed) {
            Engine::Log::Error("{}: spin result unreadable: {}", _def.identity.gameName, done.parser->Error());
            Engine::Log::Error("Failed to receive data! \n{}", done.parser->Text());
            RefuseResult(done.sequence);
            continue;
        }
        // A result with status false is replaced by a losing spin and the machine plays it. One
        // that fails validation against the strips and the definition is refused instead, and the
        // spin ends without a result.
        if (!done.parser->Result().status) {
            Engine::Log::Error("Failed to receive data! \n{}", done.parser->Text());
            result = SubstituteResult();
        } else if (auto valid = ValidateSpinResult(done.parser->Result(), _initialMatrix, _def); !valid) {
            Engine::Log::Error("{}: spin result refused: {}", _def.identity.gameName, valid.ErrorMessage());
            Engine::Log::Error("Failed to receive data! \n{}", done.parser->Text());
            RefuseResult(done.sequence);
            continue;
        } else {
            result = done.parser->Result();
        }
        if (_machine) {
            _machine->HandleBetResponse(result);
        }
    }
}

void TarvolimApiController::RefuseResult(std::uint64_t sequence)
{
    if (!_machine) return;
    // The bet was booked, and during free spins its balances come only with the result: the
    // balances shown are put right from the server's, never from the refused result.
    _machine->SpinResultRefused();
    // Passing the bet number has two effects: the balances are dropped if a later bet has been
    // sent, and OnBalancesRefreshedAfterLostBet is raised once they are in.
    UpdateUserInfo(sequence);
}

void TarvolimApiController::GetAvailableBetMultipliers(Shell::OnCompleteRequest onSuccess, Shell::OnErrorRequest onFail)
{
    // A local player gets neither of the two callbacks.
    if (IsLocalPlayer()) return;
    SendPostRequest(Requests::GetAvailableBetMultipliers(_def.identity, Account()), std::move(onSuccess),
                    std::move(onFail));
}

void TarvolimApiController::GameActionReceivedEventHandler(EventType eventType)
{
    // Before the field is built there is no machine or HUD for a notice to reach.
    if (_def.lobbyEventsWaitForField && !_machine && eventType != EventType::ForceDispose) return;
    switch (eventType) {
    case EventType::PurchaseSuccess:
        OnNeedTotalWinUpdate.Raise();
        UpdateUserInfo();
        break;
    // These notices go to the machine and not to the base class; without a machine they are
    // dropped.
    case EventType::GameWinPopupClosed:
    case EventType::JackpotPopupClosed:
    case EventType::Reconnected:
    case EventType::UpdateBet:
        if (_machine) _machine->OnGameAction(eventType);
        break;
    default: BaseApiController::GameActionReceivedEventHandler(eventType); break;
    }
}

} // namespace Tarvolim::Slots
