#pragma once

#include "bridge/ValueKinds.h"
#include "engine/core/Event.h"

namespace Tarvolim::Shell {

// The player's two balances, in entries.
struct Player {
    double balance = 0.0;
    double winBalance = 0.0;
};

// Holds the current player record.
class PlayerController {
public:
    const Player& LocalPlayer() const { return _localPlayer; }
    // Replaces the record as it is (no clamping), then raises OnUserDataLoadedEvent.
    void SetUserData(const Player& player);

    double Money() const { return _localPlayer.balance; }
    // A negative value is stored as 0, the balance a player is shown.
    void SetMoney(double value) { _localPlayer.balance = Ondrith::Common::BalanceShown(value); }
    double TotalWinMoney() const { return _localPlayer.winBalance; }
    void SetTotalWinMoney(double value) { _localPlayer.winBalance = Ondrith::Common::BalanceShown(value); }

    Engine::Event<> OnUserDataLoadedEvent;

private:
    Player _localPlayer;
};

// The facade through which answers set the balances and the HUD hears of every change.
class PlayerMoney {
public:
    explicit PlayerMoney(PlayerController& player) : _player(&player) {}

    double Money() const { return _player->Money(); }
    double TotalWinMoney() const { return _player->TotalWinMoney(); }

    // Stores both (never negative) and raises OnMoneyOwnChanged with the stored values, also
    // when nothing changed.
    void SetMoney(double money, double totalWin);
    // The same as SetMoney; the spin-end queue's verb.
    void ChangeMoney(double balance, double winBalance) { SetMoney(balance, winBalance); }

    Engine::Event<double, double> OnMoneyOwnChanged;

private:
    PlayerController* _player;
};

} // namespace Tarvolim::Shell
