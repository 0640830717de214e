#pragma once

#include "games/fish/play/bonuses/Bonus.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// The mermaid boss's bonus: one message starts its show from the boss's heart, with as many
// passes as hits, while the banner counts the win in as many pieces.
class MermaidBonus final : public Bonus {
public:
    // The boss's bone the show starts from.
    static constexpr int HEART_BONE = 38;
    using Bonus::Bonus;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;
    void Action(Player* player) override;

private:
    int _hitCount = 0;
    Engine::Vector3 _targetPosition{};
};

} // namespace Quastrodel::Tuzmerel::Gameplay
