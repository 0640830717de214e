/*
 * Loads what a keno game needs from the backend, then carries its rounds, bonus requests and
 * balance refreshes. A request goes out with a handler that parses the answer and then stores it,
 * raises an event or calls back. The three start-up answers and the bundle notice may arrive in
 * any order: each sets its own flag and calls CheckAllDataloaded, and the last one opens the gate.
 * Bets are numbered through _bets, so that a balance refresh asked for after a lost bet can be
 * recognised as stale once a newer bet has gone out.
 */
#include "games/keno/framework/NetworkManager.h"

#include "bridge/ValueKinds.h"
#include "engine/core/Log.h"
#include "games/shell/PlayerMoney.h"

namespace Tarvolim::Keno {

using Ondrith::Common::EventType;

// `def` is kept by address and read again in Init and Bet, so it must outlive the manager. Its
// starting bets are copied, because LoadBets later replaces the list.
NetworkManager::NetworkManager(const KenoDef& def, Shell::IBackendTransport& transport, Ondrith::Common::BodySwap swap,
                               Shell::PlayerController& player)
    : BaseNetworkManager(def.identity, transport, swap, player), _def(&def), _availableBets(def.startingBets)
{}

// Built anew on each call, so a request carries the account as it stands when the request is made.
// The name hides the base's Account, which is why the call inside is qualified; unqualified, it
// would call itself.
KenoAccount NetworkManager::Account() const
{
    const Shell::GameAccount& account = BaseNetworkManager::Account();
    return {account.userId, account.token, account.rtp};
}

void NetworkManager::Init()
{
    // The base goes first because it reads the account, and the requests below put Account() into
    // their bodies.
    BaseNetworkManager::Init();
    GetUserInfo();
    LoadBets();
    LoadPayoutTable();
    // These two lists have no flag in CheckAllDataloaded, so the game can open before they arrive.
    // Both are first asked for at bet index 0.
    if (_def->hasWheelAndVault) {
        LoadFortuneWhellPayouts(0);
        LoadAvailableVaultMinigamePayouts(0);
    }
}

// A good answer replaces the whole list. One that cannot be read is logged and leaves the earlier
// value, which is nullopt until the first good answer. The error handler is left empty, so this
// class raises no event for a failed request.
void NetworkManager::LoadFortuneWhellPayouts(int betIndex)
{
    SendPostRequest(GetWheelOfFortunePayoutsRequest(Identity().uuid, Account(), betIndex),
                    [this](const std::string& text, const std::vector<std::uint8_t>&) {
                        auto list = ReadPayoutListAnswer(text);
                        if (!list) {
                            Engine::Log::Error("{}: the wheel payout list cannot be read: {}", Identity().gameName,
                                               list.ErrorMessage());
                            return;
                        }
                        _fortuneWheelBonuses = std::move(list).Value();
                    },
                    {});
}

// Works as the wheel's list does, except that the target is a plain vector: before an answer it is
// simply empty, so a caller cannot tell "not loaded" from "no payouts" as it can with the wheel's
// optional.
void NetworkManager::LoadAvailableVaultMinigamePayouts(int betIndex)
{
    SendPostRequest(GetMinigamePayoutsRequest(Identity().uuid, Account(), betIndex),
                    [this](const std::string& text, const std::vector<std::uint8_t>&) {
                        auto list = ReadPayoutListAnswer(text);
                        if (!list) {
                            Engine::Log::Error("{}: the vault payout list cannot be read: {}", Identity().gameName,
                                               list.ErrorMessage());
                            return;
                        }
                        _minigamePayoutList = std::move(list).Value();
                    },
                    {});
}

// Each path through the two handlers raises exactly one of the two fortune events, so a screen
// waiting for the spin must listen to both.
void NetworkManager::GetFortuneWheelWinValue(int multiplier, int betIndex)
{
    const BetIdentity identity{Identity().uuid, Identity().gameId, Identity().gameUniqueCode};
    SendPostRequest(
        CalculateWheelOfFortuneRequest(identity, Account(), multiplier, betIndex),
        [this](const std::string& text, const std::vector<std::uint8_t>&) {
            auto answer = ReadBonusAnswer(text);
            if (!answer) {
                Engine::Log::Error("{}: the wheel's answer cannot be read: {}", Identity().gameName,
                                   answer.ErrorMessage());
                OnFortuneBonusFailedEvent.Raise();
                return;
            }
            // A catch leads to the vault, which credits later.
            if (!answer->isBonus) Players().SetTotalWinMoney(answer->currentWinBalance);
            // Raised after the win total is stored, so listeners run with the new total already
            // set. The second value tells them whether to go on to the vault.
            OnFortuneBonusSuccefulResponceEvent.Raise(answer->reward, answer->isBonus);
        },
        [this](const std::string& error) {
            Engine::Log::Error("{}: the wheel spin failed: {}", Identity().gameName, error);
            OnFortuneBonusFailedEvent.Raise();
        });
}

void NetworkManager::SendMiniGameWinValuesList(const std::vector<int>& selection, int betIndex)
{
    const BetIdentity identity{Identity().uuid, Identity().gameId, Identity().gameUniqueCode};
    SendPostRequest(
        CalculateMinigameRequest(identity, Account(), selection, betIndex),
        [this](const std::string& text, const std::vector<std::uint8_t>&) {
            auto answer = ReadBonusAnswer(text);
            if (!answer) {
                Engine::Log::Error("{}: the vault's answer cannot be read: {}", Identity().gameName,
                                   answer.ErrorMessage());
                OnVaultMiniGamePayoutFailedEvent.Raise();
                return;
            }
            // The vault ends the bonus, so its answer is credited without the isBonus test that
            // the wheel makes.
            Players().SetTotalWinMoney(answer->currentWinBalance);
            OnVaultMiniGamePayoutSuccefulResponceEvent.Raise(answer->reward);
        },
        [this](const std::string& error) {
            Engine::Log::Error("{}: the vault result failed: {}", Identity().gameName, error);
            OnVaultMiniGamePayoutFailedEvent.Raise();
        });
}

// The bundle may be in before or after the server's answers; whichever of the four comes last
// opens the gate.
void NetworkManager::BundlesDataLoadedEventHandler()
{
    _isBundleLoaded = true;
    CheckAllDataloaded();
}

void NetworkManager::GameActionReceivedEventHandler(EventType eventType)
{
    BaseNetworkManager::GameActionReceivedEventHandler(eventType);
    // Called without a bet number, so the refresh after a purchase is not tied to a round and is
    // not dropped when a bet goes out meanwhile.
    if (eventType == EventType::PurchaseSuccess) UpdateUserInfo();
}

// The only place that sets _isUserDataLoaded. In local-player mode it returns before asking, so
// the flag stays as it was.
void NetworkManager::GetUserInfo()
{
    if (IsLocalPlayer()) return;
    SendReadRequest(
        UserInfoRequest(Account()),
        [this](const std::string& text, const std::vector<std::uint8_t>&) {
            auto user = ReadUserInfoAnswer(text);
            // An answer without a user closes the gate for good, as one that cannot be read.
            if (!user || !user.Value()) {
                OnGameDataLoadFailedHandler();
                return;
            }
            // The start-up balances pass through BalanceShown before they are stored, while
            // UpdateUserInfo raises the figures as they were read.
            Players().SetUserData(Shell::Player{Ondrith::Common::BalanceShown(user.Value()->balance),
                                                Ondrith::Common::BalanceShown(user.Value()->winBalance)});
            _isUserDataLoaded = true;
            CheckAllDataloaded();
        },
        [this](const std::string& error) {
            Engine::Log::Error("{}: GetUserInfoFailResponse: {}", Identity().gameName, error);
            // Only a failed request switches to local-player mode, not an answer that cannot be
            // used. The switch comes before the failure handler, so that handler already runs in
            // the new mode, in which Bet and UpdateUserInfo send nothing.
            SetLocalPlayer();
            OnGameDataLoadFailedHandler();
        });
}

void NetworkManager::LoadBets()
{
    SendReadRequest(
        GetAvailableBetsRequest(Identity().uuid, Account()),
        [this](const std::string& text, const std::vector<std::uint8_t>&) {
            // An empty list would leave no bet level to select, an amount out of range no stake.
            auto bets = ReadBetListAnswer(text);
            if (!bets) {
                Engine::Log::Error("{}: the bet list cannot be used: {}", Identity().gameName, bets.ErrorMessage());
                OnGameDataLoadFailedHandler();
                return;
            }
            // Replaced only after a successful read, so a failure leaves the starting bets in
            // place.
            _availableBets = std::move(bets).Value();
            _isBetsLoaded = true;
            CheckAllDataloaded();
        },
        [this](const std::string& error) {
            Engine::Log::Error("{}: getAvailableBets failed: {}", Identity().gameName, error);
            OnGameDataLoadFailedHandler();
        });
}

void NetworkManager::LoadPayoutTable()
{
    SendReadRequest(
        GetPayoutTableRequest(Identity().uuid, Account()),
        [this](const std::string& text, const std::vector<std::uint8_t>&) {
            auto table = ReadPayoutTableAnswer(text);
            if (!table) {
                Engine::Log::Error("{}: the pay table cannot be read: {}", Identity().gameName, table.ErrorMessage());
                OnGameDataLoadFailedHandler();
                return;
            }
            // Row 0 belongs to one pick, row 1 to two and so on; GetAvailablePayouts relies on
            // this order.
            _payoutTable = std::move(table).Value();
            _isPaytableLoaded = true;
            CheckAllDataloaded();
        },
        [this](const std::string& error) {
            Engine::Log::Error("{}: getPayoutTable failed: {}", Identity().gameName, error);
            OnGameDataLoadFailedHandler();
        });
}

// Called after each of the four parts arrives, and does nothing until all flags are set.
// _gateOpened makes the opening happen once, even if a notice comes again.
void NetworkManager::CheckAllDataloaded()
{
    if (_gateOpened || !_isBundleLoaded || !_isUserDataLoaded || !_isBetsLoaded || !_isPaytableLoaded) return;
    // Set before the handler runs, so IsGameDataLoaded() is already true inside it and a nested
    // call returns at the test above.
    _gateOpened = true;
    OnGameDataLoadedHandler();
}

// Picks count from 1 and rows from 0. With a table of ten rows, 4 picks read row 3 and 10 picks
// read row 9, while 3 or 11 give an empty list. The lower bound also keeps zero and negative
// counts away from the cast and the index.
std::vector<int> NetworkManager::GetAvailablePayouts(int numbersCount) const
{
    if (numbersCount > 3 && static_cast<std::size_t>(numbersCount) <= _payoutTable.size()) {
        return _payoutTable[static_cast<std::size_t>(numbersCount - 1)];
    }
    return {};
}

void NetworkManager::Bet(const BetModel& model, std::function<void(BetFailure)> callback)
{
    // The callback is not called here either, so a caller in local-player mode hears nothing back.
    if (IsLocalPlayer()) return;
    const BetIdentity identity{Identity().uuid, Identity().gameId, Identity().gameUniqueCode};
    // Taken before sending and captured by both handlers, so that whichever runs can say which bet
    // it speaks for.
    const std::uint64_t sequence = _bets.Next();
    SendPostRequest(
        BetRequest(_def->betKeys, identity, Account(), model),
        [this, callback, sequence](const std::string& text, const std::vector<std::uint8_t>&) {
            if (OnBetSuccessfulResponce(text, callback)) {
                _bets.Answered(sequence);
            } else {
                RefreshAfterLostBet(sequence);
            }
        },
        [this, callback, sequence](const std::string& error) {
            Engine::Log::Error("{}: bet failed: {}", Identity().gameName, error);
            // The caller learns of the loss first; the balance request follows.
            if (callback) callback(BetFailure::Lost);
            RefreshAfterLostBet(sequence);
        });
}

// Sorts an answer into three outcomes. Unreadable text reports Lost and returns false, which makes
// Bet ask for the balances. Status true raises the model and leaves the callback uncalled. Status
// false reports Refused but still returns true: the server did answer, so the bet is settled and
// no refresh is needed.
bool NetworkManager::OnBetSuccessfulResponce(const std::string& text, const std::function<void(BetFailure)>& callback)
{
    auto model = ReadBetAnswer(text);
    if (!model) {
        Engine::Log::Error("{}: OnBetSuccessfulResponce: Invalid json! {}\n{}", Identity().gameName,
                           model.ErrorMessage(), text);
        // The server may have booked the round behind an answer that does not read.
        if (callback) callback(BetFailure::Lost);
        return false;
    }
    if (model.Value().status) {
        RecievedModelEvent.Raise(model.Value());
        return true;
    }
    if (callback) callback(BetFailure::Refused);
    return true;
}

void NetworkManager::RefreshAfterLostBet(std::uint64_t sequence)
{
    // A bet answered after all, or a later bet already sent: nothing to ask.
    if (!_bets.TakeLost(sequence)) return;
    Engine::Log::Warning("{}: bet {} may have been booked without a usable answer; asking for the balances again",
                         Identity().gameName, sequence);
    // The number goes along because a newer bet can still be sent while this request is under way.
    UpdateUserInfo(sequence);
}

void NetworkManager::UpdateUserInfo(std::uint64_t forBet)
{
    if (IsLocalPlayer()) return;
    SendReadRequest(
        UserInfoRefreshRequest(Account()),
        [this, forBet](const std::string& text, const std::vector<std::uint8_t>&) {
            // Say bet 7 was lost and its refresh is under way when bet 8 goes out: Latest() is
            // then 8, so the answer for 7 is dropped without an event. If 7 is still the latest,
            // it is used. Zero means the refresh belongs to no bet and skips the test. The error
            // handler applies the same rule.
            if (forBet != 0 && forBet != _bets.Latest()) return;
            auto user = ReadUserInfoAnswer(text);
            if (!user || !user.Value()) {
                // A parsed answer without a user has no error message to read, so the fixed text
                // stands in for it.
                Engine::Log::Error("{}: the balance refresh has no balances that read ({}): {}", Identity().gameName,
                                   user ? std::string("no user") : user.ErrorMessage(), text);
                OnBalancesRefreshFailedEvent.Raise();
                return;
            }
            OnBalancesRefreshedEvent.Raise(user.Value()->balance, user.Value()->winBalance);
        },
        [this, forBet](const std::string& error) {
            if (forBet != 0 && forBet != _bets.Latest()) return;
            Engine::Log::Error("{}: the balance refresh failed: {}", Identity().gameName, error);
            OnBalancesRefreshFailedEvent.Raise();
        });
}

} // namespace Tarvolim::Keno
