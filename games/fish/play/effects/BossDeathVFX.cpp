/*
 * Plays out a won boss's death in place of an immediate removal. The constructor freezes and
 * shakes the boss, settles which bones are usable and sets one timer; Update drives the shake
 * until that timer runs Finale. The boss can be freed by others meanwhile, so each later use
 * fetches it through Boss(), which gives null once its life token has expired.
 */
#include "games/fish/play/effects/BossDeathVFX.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <algorithm>

namespace Quastrodel::Tuzmerel::Gameplay {

DemonstrationOfDeathBossSpineVFX::DemonstrationOfDeathBossSpineVFX(VFXController& controller, IObjectBaseSpine& boss,
                                                                   Engine::Transform* parent, std::vector<int> bones)
    : VFXBase(controller, nullptr, nullptr), _parent(parent ? &parent->GetSceneObject() : nullptr), _boss(&boss),
      _bossLife(boss.Life())
{
    boss.SetDestroyManually();
    if (Engine::Runtime* engine = controller.GetEngine())
        _finale = Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine), [this] { Finale(); }, FINALE_DELAY);
    ShakeBoss(1.5f, {5.0f, 5.0f, 0.0f});
    Engine::SkeletonAnimation* skeleton = boss.SkeletonAnimation();
    if (skeleton) skeleton->SetTimeScale(0.0f);
    // A skeleton shorter than the table keeps the bones it has.
    std::erase_if(bones, [skeleton](int index) { return !skeleton || !skeleton->GetSkeleton().GetBone(index); });
    // Stored only after filtering, as GetPosBonus and Finale pass these indexes on unchecked. With
    // 40 bones, {2, 53, 6, 39, 33} becomes {2, 6, 39, 33}; without a skeleton the list is empty.
    _bones = std::move(bones);
    Action();
}

// The timer's callback captures this effect, so it must not outlive it.
DemonstrationOfDeathBossSpineVFX::~DemonstrationOfDeathBossSpineVFX() { _finale.Kill(); }

IObjectBaseSpine* DemonstrationOfDeathBossSpineVFX::Boss() const { return _bossLife.expired() ? nullptr : _boss; }

void DemonstrationOfDeathBossSpineVFX::Update()
{
    IObjectBaseSpine* boss = Boss();
    // The shake holds a plain pointer to the boss's transform, so it is stepped only while both
    // the boss and its transform exist.
    if (_shakeTransforms && boss && boss->Transform()) _shakeTransforms->Update();
}

Engine::Vector2 DemonstrationOfDeathBossSpineVFX::GetPosBonus() const
{
    IObjectBaseSpine* boss = Boss();
    if (!boss) return {};
    const Engine::Vector3 at = _bones.empty() ? boss->SpineWorldPosition() : boss->BoneWorldPosition(_bones.front());
    return {at.x, at.y};
}

void DemonstrationOfDeathBossSpineVFX::ShakeBoss(float duration, Engine::Vector3 radius)
{
    // The running shake is stopped before a new one replaces it, so two never pull at the same
    // transform.
    if (_shakeTransforms) _shakeTransforms->Stop();
    IObjectBaseSpine* boss = Boss();
    Engine::Transform* transform = boss ? boss->Transform() : nullptr;
    if (!transform) return;
    _shakeTransforms = std::make_unique<ShakeTransformsVFX>(*_vfxController, std::vector<Engine::Transform*>{transform},
                                                            duration, radius, std::function<void()>{}, 2, 0);
}

void DemonstrationOfDeathBossSpineVFX::Finale()
{
    ActionEnd();
    // Looked up after the finished event, since its listeners may have led to the boss's removal;
    // the bursts and Destroy are then skipped.
    IObjectBaseSpine* boss = Boss();
    if (!boss) return;
    Engine::Transform* parent = _parent ? &_parent->GetTransform() : nullptr;
    for (int bone : _bones) {
        const Engine::Vector3 at = boss->BoneWorldPosition(bone);
        _vfxController->PlayBossExplosionVFX({at.x, at.y, 0.0f}, parent);
    }
    boss->Destroy();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
