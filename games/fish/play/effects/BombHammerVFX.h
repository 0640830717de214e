#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel {
class OnBehaviourHandler;
}

namespace Quastrodel::Tuzmerel::Helpers {
class AlphaColorControl;
}

namespace Quastrodel::Tuzmerel::Gameplay {

// The bomb's crab: it jumps from one explosion point to the next and explodes at each; the
// range ring's animation event sets off each explosion.
class BombBonusVFX final : public VFXBase {
public:
    static constexpr float _speedCrab = 0.5f;
    static constexpr float _speedJump = 0.3f;

    BombBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                 std::vector<Engine::Vector2> explosionPoints);
    ~BombBonusVFX() override;
    void Dispose(bool force) override;
    int NamberExplosion() const { return _namberExplosion; }

private:
    void Move(std::size_t point, bool jump);
    void Explode();
    void StopTweens() override;

    std::vector<Engine::Vector2> _explosionPos;
    int _namberExplosion = 0;
    Engine::Tween _crabMoveSequence, _crabJumpSequence, _start;
    Engine::Ref<OnBehaviourHandler> _rangeHandler, _explosionHandler;
    Engine::EventHandle _rangeHandle, _explosionHandle;
    bool _disposing = false;
};

// The hammer: it gathers lightning, strikes, shakes the screen and ends, stepped by the
// animation events of its hammer and of its explosion.
class HammerBonusVFX final : public VFXBase {
public:
    static constexpr float EXPLODE_DELAY = 3.6f;

    HammerBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent);
    ~HammerBonusVFX() override;
    void Dispose(bool force) override;

private:
    void CrackToggle();
    void Demonstration();
    void Hit();
    void Wave();
    void StartLightningsLoop();
    void StopTweens() override;

    std::unique_ptr<Tuzmerel::Helpers::AlphaColorControl> _alphaColorHammerCracks, _alphaColorLightningsSides;
    std::vector<Engine::Ref<Engine::SceneObject>> _lightningsCentr;
    Engine::Tween _lightningsCentrSequence;
    Engine::Ref<OnBehaviourHandler> _onBehaviourHammer, _onBehaviourExplode;
    std::vector<std::pair<OnBehaviourHandler*, Engine::EventHandle>> _handles;
    Engine::EventHandle _demonstrationHandle;
    bool _endSubscribed = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
