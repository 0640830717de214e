#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/effects/VFXBase.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

class IObjectBase;
class IObjectBaseSpine;

// A won skeleton boss's death: frozen, shaken 1.5 s, and 1.6 s after the start it raises its
// finished event, bursts into coins at its bones (in order) and is destroyed. Bones its
// skeleton lacks are skipped.
class DemonstrationOfDeathBossSpineVFX : public VFXBase {
public:
    static constexpr float FINALE_DELAY = 1.6f;

    DemonstrationOfDeathBossSpineVFX(VFXController& controller, IObjectBaseSpine& boss, Engine::Transform* parent,
                                     std::vector<int> bones);
    ~DemonstrationOfDeathBossSpineVFX() override;
    void Update() override;
    // The first bone's world position (the boss's skeleton origin without bones).
    Engine::Vector2 GetPosBonus() const;
    void ShakeBoss(float duration, Engine::Vector3 radius);
    const std::vector<int>& Bones() const { return _bones; }

private:
    void Finale();
    IObjectBaseSpine* Boss() const;

    Engine::Ref<Engine::SceneObject> _parent;
    std::vector<int> _bones;
    std::unique_ptr<ShakeTransformsVFX> _shakeTransforms;
    IObjectBaseSpine* _boss;
    std::weak_ptr<int> _bossLife;
    Engine::Tween _finale;
};

class PhoenixDemonstrationOfDeathBossSpineVFX final : public DemonstrationOfDeathBossSpineVFX {
public:
    PhoenixDemonstrationOfDeathBossSpineVFX(VFXController& controller, IObjectBaseSpine& boss,
                                            Engine::Transform* parent)
        : DemonstrationOfDeathBossSpineVFX(controller, boss, parent, {2, 53, 6, 39, 33})
    {}
};

class ThunderDragonDemonstrationOfDeathBossSpineVFX final : public DemonstrationOfDeathBossSpineVFX {
public:
    ThunderDragonDemonstrationOfDeathBossSpineVFX(VFXController& controller, IObjectBaseSpine& boss,
                                                  Engine::Transform* parent)
        : DemonstrationOfDeathBossSpineVFX(controller, boss, parent, {2, 3, 5, 6, 7, 8, 11, 12, 13, 33, 34, 36, 37})
    {}
};

} // namespace Quastrodel::Tuzmerel::Gameplay
