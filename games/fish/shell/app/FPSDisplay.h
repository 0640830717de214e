#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <string>

namespace Quastrodel::Tuzmerel {

// A frame-time overlay a scene may carry: the unscaled frame time smoothed each frame
// (a tenth of the way to the newest), shown as "<ms> ms (<fps> fps)" in white along the
// bottom of the screen, in a line a fiftieth of the screen high.
class FPSDisplay final : public Engine::ComponentBase<FPSDisplay> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.FPSDisplay";
    static constexpr float SMOOTHING = 0.1f;

    // Seconds.
    float deltaTime = 0.0f;

    // The overlay's text for the smoothed frame time.
    static std::string Label(float deltaTime);
    // The line's height in pixels for a screen `screenHeight` pixels high.
    static int LineHeight(int screenHeight) { return screenHeight * 2 / 100; }

    void Update() override;

private:
    Engine::Ref<Engine::Text> _label;
};

} // namespace Quastrodel::Tuzmerel
