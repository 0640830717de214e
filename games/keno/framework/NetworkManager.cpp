#include "games/keno/framework/NetworkManager.h"

#include "engine/core/Log.h"
#include "games/shell/PlayerMoney.h"

namespace Tarvolim::Keno {

using Ondrith::Common::EventType;

NetworkManager::NetworkManager(const KenoDef& def, Shell::IBackendTransport& transport, Ondrith::Common::BodySwap swap,
                               Shell::PlayerController& player)
    : BaseNetworkManager(def.identity, transport, swap, player), _def(&def), _availableBets(def.startingBets)
{}

KenoAccount NetworkManager::Account() const
{
    const Shell::GameAccount& account = BaseNetworkManager::Account();
    return {account.userId, account.token, account.rtp};
}

void NetworkManager::Init()
{
    BaseNetworkManager::Init();
    GetUserInfo();
    LoadBets();
    LoadPayoutTable();
}

void NetworkManager::BundlesDataLoadedEventHandler()
{
    _isBundleLoaded = true;
    CheckAllDataloaded();
}

void NetworkManager::GameActionReceivedEventHandler(EventType eventType)
{
    BaseNetworkManager::GameActionReceivedEventHandler(eventType);
    if (eventType == EventType::PurchaseSuccess) UpdateUserInfo();
}

void NetworkManager::GetUserInfo()
{
    if (IsLocalPlayer()) return;
    SendPostRequest(
        UserInfoRequest(Account()),
        [this](const std::string& text, const std::vector<std::uint8_t>&) {
            auto user = ReadUserInfoAnswer(text);
            // An answer without a user leaves the gate closed, as one that cannot be read.
            if (!user || !user.Value()) return;
            Players().SetUserData(Shell::Player{user.Value()->balance, user.Value()->winBalance});
            _isUserDataLoaded = true;
            CheckAllDataloaded();
        },
        [this](const std::string& error) {
            Engine::Log::Error("{}: GetUserInfoFailResponse: {}", Identity().gameName, error);
            SetLocalPlayer();
        });
}

void NetworkManager::LoadBets()
{
    SendPostRequest(GetAvailableBetsRequest(Identity().uuid, Account()),
                    [this](const std::string& text, const std::vector<std::uint8_t>&) {
                        auto bets = ReadBetListAnswer(text);
                        // An empty list would leave no bet level to select.
                        if (!bets || bets.Value().empty()) {
                            Engine::Log::Error("{}: the bet list cannot be used: {}", Identity().gameName,
                                               bets ? std::string("it is empty") : bets.ErrorMessage());
                            return;
                        }
                        _availableBets = std::move(bets).Value();
                        _isBetsLoaded = true;
                        CheckAllDataloaded();
                    },
                    {});
}

void NetworkManager::LoadPayoutTable()
{
    SendPostRequest(GetPayoutTableRequest(Identity().uuid, Account()),
                    [this](const std::string& text, const std::vector<std::uint8_t>&) {
                        auto table = ReadPayoutTableAnswer(text);
                        if (!table) {
                            Engine::Log::Error("{}: the pay table cannot be read: {}", Identity().gameName,
                                               table.ErrorMessage());
                            return;
                        }
                        _payoutTable = std::move(table).Value();
                        _isPaytableLoaded = true;
                        CheckAllDataloaded();
                    },
                    {});
}

void NetworkManager::CheckAllDataloaded()
{
    if (_gateOpened || !_isBundleLoaded || !_isUserDataLoaded || !_isBetsLoaded || !_isPaytableLoaded) return;
    _gateOpened = true;
    OnGameDataLoadedHandler();
}

std::vector<int> NetworkManager::GetAvailablePayouts(int numbersCount) const
{
    if (numbersCount > 3 && static_cast<std::size_t>(numbersCount) <= _payoutTable.size()) {
        return _payoutTable[static_cast<std::size_t>(numbersCount - 1)];
    }
    return {};
}

void NetworkManager::Bet(const BetModel& model, std::function<void(bool)> callback)
{
    if (IsLocalPlayer()) return;
    const BetIdentity identity{Identity().uuid, Identity().gameId, Identity().gameUniqueCode};
    SendPostRequest(
        BetRequest(_def->betKeys, identity, Account(), model),
        [this, callback](const std::string& text, const std::vector<std::uint8_t>&) {
            OnBetSuccessfulResponce(text, callback);
        },
        [this, callback](const std::string& error) {
            if (callback) callback(false);
            Engine::Log::Error("{}: bet failed: {}", Identity().gameName, error);
        });
}

void NetworkManager::OnBetSuccessfulResponce(const std::string& text, const std::function<void(bool)>& callback)
{
    auto model = ReadBetAnswer(text);
    if (!model) {
        Engine::Log::Error("{}: OnBetSuccessfulResponce: Invalid json! {}\n{}", Identity().gameName,
                           model.ErrorMessage(), text);
    }
    if (model && model.Value().status) {
        RecievedModelEvent.Raise(model.Value());
        return;
    }
    if (callback) callback(false);
}

void NetworkManager::UpdateUserInfo()
{
    if (IsLocalPlayer()) return;
    SendPostRequest(UserInfoRefreshRequest(Account()),
                    [this](const std::string& text, const std::vector<std::uint8_t>&) {
                        auto user = ReadUserInfoAnswer(text);
                        if (!user || !user.Value()) {
                            Engine::Log::Error("{}: the balance refresh has no user: {}", Identity().gameName, text);
                            return;
                        }
                        OnBalancesRefreshedEvent.Raise(user.Value()->balance, user.Value()->winBalance);
                    },
                    {});
}

} // namespace Tarvolim::Keno
