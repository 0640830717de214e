#pragma once

#include "games/fish/play/bonuses/Bonus.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class FortuneWheelBonusVFX;

// The fortune wheel on a fish: on its action the wheel opens for the winning seat, whose
// player stops each drum with a tap (the other seats follow the server's relayed presses);
// the wheel credits the seat itself.
class FortuneWheelBonus final : public Bonus {
public:
    using Bonus::Bonus;
    ~FortuneWheelBonus() override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;
    void ActionEnd() override;
    void Dispose() override;
    // A tap of the local seat, or a press the server relays for this wheel's seat.
    void InteractWithBonus();
    bool IsRunning() const { return _isRunning; }

private:
    void ExposionCoin(Engine::Vector3 fish);

    FortuneWheelBonusVFX* _bonusVFX = nullptr;
    bool _isRunning = false;
    bool _isWeaponAutoMod = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
