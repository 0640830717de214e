/*
 * Lays the beam along the weapon's right axis and lets the view's frame animation decide how long
 * it lasts. The constructor scales, sorts and places the view, then listens for the loop point,
 * whose handler ends the effect. The loop point, Dispose and the destructor all go through
 * Unsubscribe, because the handler captures this and must not outlive it.
 */
#include "games/fish/play/effects/LaserBonusVFX.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <cmath>
#include <numbers>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr float DEGREES = 180.0f / std::numbers::pi_v<float>;

}

LaserBonusVFX::LaserBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* origin,
                             Engine::Transform* parent)
    : VFXBase(controller, info, parent)
{
    Engine::SceneObject* view = _selfObject.Get();
    if (!view) return;
    Engine::Transform& t = view->GetTransform();
    t.SetLocalScale(t.LocalScale() * BEAM_SCALE);
    if (auto* sorting = view->GetComponentInChildren<Tuzmerel::Helpers::ObjectSorting>(true))
        sorting->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer2;
    if (origin) {
        // An origin turned by 90 degrees gives the direction (0, 1), which SetTargetPosition turns
        // back into 90 degrees.
        const float angle = origin->EulerAngles().z / DEGREES;
        SetTargetPosition(origin->Position().XY(), {std::cos(angle), std::sin(angle)});
    }
    if (auto* sequence = view->GetComponentInChildren<Tuzmerel::Helpers::AnimationSequence>(true)) {
        _laserBullet = sequence;
        _endHandle = sequence->LoopPointReachedEvent.Add([this] { EndEffectReached(); });
    }
}

LaserBonusVFX::~LaserBonusVFX() { Unsubscribe(); }

void LaserBonusVFX::SetTargetPosition(Engine::Vector2 position, Engine::Vector2 direction)
{
    Engine::Transform* t = _Transform();
    if (!t) return;
    t->SetEulerAngles({0.0f, 0.0f, std::atan2(direction.y, direction.x) * DEGREES});
    // The beam keeps its own z, so only its place in the plane follows the weapon.
    t->SetPosition({position.x, position.y, t->Position().z});
}

void LaserBonusVFX::Unsubscribe()
{
    if (Tuzmerel::Helpers::AnimationSequence* sequence = _laserBullet.Get())
        sequence->LoopPointReachedEvent.Remove(_endHandle);
    // With the reference emptied, a repeated call finds no sequence and does nothing.
    _laserBullet.Reset();
}

void LaserBonusVFX::EndEffectReached()
{
    Unsubscribe();
    EndNow();
}

void LaserBonusVFX::Dispose(bool force)
{
    Unsubscribe();
    VFXBase::Dispose(force);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
