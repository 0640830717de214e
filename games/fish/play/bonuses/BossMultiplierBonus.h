#pragma once

#include "engine/core/Math.h"
#include "games/fish/play/bonuses/Bonus.h"

#include <cstdint>

namespace Quastrodel::Tuzmerel::Gameplay {

// The boss multiplier on a boss: the server's result starts the boss's death show (where it has
// one), then a banner at the boss and the counter; 1 s after the counter ends the seat is
// credited the server's amount and coins fly to it.
class BossMultiplierBonus final : public Bonus {
public:
    static constexpr float CREDIT_DELAY = 1.0f;
    using Bonus::Bonus;
    void SetOwner(IObjectBase* owner) override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;
    void ActionEnd() override;

private:
    Engine::Vector3 _ownerPosition{};
    std::int64_t _bet = 0;
    int _multiplier = 0;
    double _wonAmount = 0.0;
    Player* _seat = nullptr;
    IObjectBase* _bossIObject = nullptr;
    std::weak_ptr<int> _bossLife;
    bool _resulted = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
