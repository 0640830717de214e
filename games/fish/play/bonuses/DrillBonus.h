#pragma once

#include "engine/tween/Tween.h"
#include "games/fish/play/bonuses/WeaponBonus.h"

#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

// The drill: its action gives the seat the drill with the seat's controls locked; the seat's
// drill shot starts the banner's count of its total, and the server's end of that drill ends
// the bonus and gives the controls back.
class DrillBonus final : public WeaponBonus {
public:
    using WeaponBonus::WeaponBonus;
    ~DrillBonus() override { _installation.Kill(); }
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;
    void ActionEnd() override;

private:
    std::string _drillId;
    Engine::Tween _installation;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
