#pragma once

#include "games/fish/play/bonuses/Bonus.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// The bomb: on its action its crab explodes at the server's points while the banner counts
// the win in pieces.
class BombBonus final : public Bonus {
public:
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
};

// The hammer: 1 s after its action the hammer strikes for the seat.
class HammerBonus final : public Bonus {
public:
    static constexpr float ACTION_DELAY = 1.0f;
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;
    void ActionEnd() override;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
