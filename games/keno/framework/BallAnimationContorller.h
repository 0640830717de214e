#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/templates/Fwd.h"
#include "engine/ui/Support.h"

#include <string>

namespace Tarvolim::Keno {

// Rides on a drawn ball and tells once when the ball stands on its end position: every frame
// while enabled it compares the object's world position with `_endPosition` and, when they
// meet, raises OnBallInEndPositionEvent and disables itself.
class BallAnimationContorller final : public Engine::ComponentBase<BallAnimationContorller> {
public:
    // The ball stands on its end position when its squared distance from it is below 1e-10,
    // or below the square of ARRIVED_FLOAT_STEPS float steps of the end position's largest
    // coordinate. The tween that flies the ball ends on the target, but the world position it
    // sets goes through the parents' transforms and back, which on a scaled canvas rounds it
    // a float step or two away; a frame before the end the ball is still many steps off.
    static constexpr float ARRIVED_SQR_DISTANCE = 1e-10f;
    static constexpr float ARRIVED_FLOAT_STEPS = 4.0f;

    void Init(Engine::Vector3 endPosition) { _endPosition = endPosition; }
    void Update() override;

    Engine::WidgetEvent<> OnBallInEndPositionEvent;
    Engine::Vector3 _endPosition;
};

// Registers the landing component under the type name the game's ball template gives it.
void RegisterBallAnimationContorller(Engine::ComponentRegistry& registry, const std::string& gameName);

} // namespace Tarvolim::Keno
