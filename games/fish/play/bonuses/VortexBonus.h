#pragma once

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/play/bonuses/Bonus.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// The vortex: shown on its fish from the start; on its action a whirl at the seat swallows the
// fish the server names, and its end ends the bonus.
class VortexBonus final : public Bonus {
public:
    using Bonus::Bonus;
    ~VortexBonus() override { VortexBonus::Dispose(); }
    void SetOwner(IObjectBase* owner) override;
    void Dispose() override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;

private:
    Engine::Ref<Engine::SceneObject> _iObjectBonusViewObject;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
