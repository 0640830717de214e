#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "games/fish/play/effects/VFXBase.h"

namespace Quastrodel::Tuzmerel::Helpers {
class AnimationSequence;
}

namespace Quastrodel::Tuzmerel::Gameplay {

// The laser's beam on one shot: laid from the weapon's shoot point along its right axis, nine
// times its template's size; it ends when its frame animation reaches its loop point.
class LaserBonusVFX final : public VFXBase {
public:
    static constexpr float BEAM_SCALE = 9.0f;

    LaserBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* origin,
                  Engine::Transform* parent);
    ~LaserBonusVFX() override;
    void Dispose(bool force) override;

private:
    // Turns the beam's right axis to the direction and puts it at the position.
    void SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction);
    void EndEffectReached();
    void Unsubscribe();

    Engine::Ref<Tuzmerel::Helpers::AnimationSequence> _laserBullet;
    Engine::EventHandle _endHandle;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
