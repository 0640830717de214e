#pragma once

#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/play/effects/BossBonusVFX.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class PhoenixBonusVFX;

// The phoenix boss's bonus: its action starts the show on the boss; the spawn messages and the
// server's hit counts drive the show while it runs.
class PhoenixBonus final : public Bonus {
public:
    static constexpr float FULL_SCORE_DELAY = 4.0f;
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void ActionEnd() override;
    // The server's running hit count of the storm.
    void AddHit(int number);
    PhoenixBonusVFX* Effect() const { return _vfxBase.Get(); }

private:
    EffectRef<PhoenixBonusVFX> _vfxBase;
    bool _isActive = false;
    double _totalWin = 0.0;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
