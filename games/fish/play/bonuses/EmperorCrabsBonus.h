#pragma once

#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/play/effects/BossBonusVFX.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class EmperorCrabsBonusVFX;

// The emperor crab boss's bonus: one message starts the crabs' attacks; its own seat's
// multipliers are shown while they run.
class EmperorCrabsBonus final : public Bonus {
public:
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;
    void ActionEnd() override;

private:
    int _hitCount = 0;
    EffectRef<EmperorCrabsBonusVFX> _bonusVFXItem;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
