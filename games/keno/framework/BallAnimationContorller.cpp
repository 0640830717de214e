/*
 * Tells listeners when a flying ball has landed. Update compares squared lengths, so no root is
 * taken, and it switches the component off before raising the event, so a handler may enable it
 * again.
 */
#include "games/keno/framework/BallAnimationContorller.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvolim::Keno {

void BallAnimationContorller::Update()
{
    const Engine::Vector3 offset = GetSceneObject().GetTransform().Position() - _endPosition;
    const float sqrDistance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    const float size = std::max({std::abs(_endPosition.x), std::abs(_endPosition.y), std::abs(_endPosition.z), 1.0f});
    // At size 1000 the rounding is about 0.00048, squared 2.3e-7, which outweighs the fixed 1e-10;
    // below a size of about 21 the fixed limit is the larger.
    const float rounding = ARRIVED_FLOAT_STEPS * std::numeric_limits<float>::epsilon() * size;
    if (sqrDistance >= std::max(ARRIVED_SQR_DISTANCE, rounding * rounding)) return;
    SetEnabled(false);
    OnBallInEndPositionEvent.Raise();
}

void RegisterBallAnimationContorller(Engine::ComponentRegistry& registry, const std::string& gameName)
{
    registry.Register<BallAnimationContorller>("Tarvolim." + gameName + ".BallAnimationContorller");
}

} // namespace Tarvolim::Keno
