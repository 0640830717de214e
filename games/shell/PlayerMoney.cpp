/*
 * Stores the player's record or balances first and raises the event afterwards, so listeners that
 * read back see the new values.
 */
#include "games/shell/PlayerMoney.h"

namespace Tarvolim::Shell {

void PlayerController::SetUserData(const Player& player)
{
    _localPlayer = player;
    OnUserDataLoadedEvent.Raise();
}

void PlayerMoney::SetMoney(double money, double totalWin)
{
    _player->SetMoney(money);
    _player->SetTotalWinMoney(totalWin);
    OnMoneyOwnChanged.Raise(_player->Money(), _player->TotalWinMoney());
}

} // namespace Tarvolim::Shell
