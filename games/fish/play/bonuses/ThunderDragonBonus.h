#pragma once

#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/play/effects/BossBonusVFX.h"

#include <memory>

namespace Quastrodel::Tuzmerel::Gameplay {

class ThunderDragonBonusVFX;

// The thunder dragon boss's bonus: one message starts its show; the multipliers its seat's
// server messages name are shown on the medal while it runs.
class ThunderDragonBonus final : public Bonus {
public:
    static constexpr float FINISH_SOUND_DELAY = 0.3f;
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void ActionEnd() override;

private:
    EffectRef<ThunderDragonBonusVFX> _vfxBase;
    bool _isActive = false;
};

// The server's one bonus kind for the thunder dragon and the emperor crab bosses: the bonus of
// the boss it names, or null for any other boss or none.
std::unique_ptr<Bonus> MakeThunderDragonKindBonus(BonusesController& controller,
                                                  const Networking::BonusCreateResponseData& data);

} // namespace Quastrodel::Tuzmerel::Gameplay
