#pragma once

#include "engine/tween/Tween.h"
#include "games/fish/play/bonuses/WeaponBonus.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// The laser: its action gives the seat the laser (the server changes the weapon) with the
// seat's controls locked; 4 s after the seat's first laser shot the controls come back and
// the bonus ends.
class LaserBonus final : public WeaponBonus {
public:
    static constexpr float END_DELAY = 4.0f;
    using WeaponBonus::WeaponBonus;
    ~LaserBonus() override { _end.Kill(); }
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;

private:
    Engine::Tween _end;
    bool _shot = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
