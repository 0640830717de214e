#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel {
class OnBehaviourHandler;
}

namespace Quastrodel::Tuzmerel::Gameplay {

class IObjectBase;

// The vortex's whirl at the seat's banner point: the server's victims spin in place, and on the
// whirl's animation event they are pulled in, shrink with it and are swallowed; then it ends.
class VortexBonusVFX final : public VFXBase {
public:
    // The fish found for each of the server's targets, null where none was.
    using Targets = std::vector<IObjectBase*>;
    static constexpr float ROTATION_SPEED = 50.0f;
    static constexpr float MOVE_TIME = 1.0f;
    static constexpr float SHRINK_TIME = 0.5f;

    // Without a target list the effect ends at once.
    VortexBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                   const Targets* targets, Player* player);
    ~VortexBonusVFX() override;
    void Update() override;
    void Dispose(bool force) override;

private:
    struct Slot {
        IObjectBase* fish = nullptr;
        std::weak_ptr<int> life;
        Engine::Ref<Engine::SceneObject> object;
    };
    // The slot's fish while it is on the table and not yet destroyed.
    static IObjectBase* Live(const Slot& slot);
    void Pull();
    void Swallow();
    void StopTweens() override;
    Engine::SceneObject* Circle() const;

    std::vector<Slot> _fishes;
    Engine::Ref<OnBehaviourHandler> _onBehaviour;
    Engine::EventHandle _onBehaviourHandle;
    float _speedRotation = ROTATION_SPEED;
    Engine::Tween _fishMoveSequence;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
