/*
 * Runs a whole engine to check that a screen tap passes through the main camera to a physics
 * collider and its object's handlers. The tap queues position, press and release together, and the
 * frames stepped afterwards deliver them.
 */
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

class PressLog : public ComponentBase<PressLog>, public IMouseHandler {
public:
    void OnMouseDown() override { *log += "down "; }
    void OnMouseUpAsButton() override { *log += "button "; }
    std::string* log = nullptr;
};

} // namespace

TEST(ColliderPress, APhysicsColliderIsPressedThroughTheMainCamera)
{
    ::Engine::Runtime engine;
    engine.GetPlatform().GetScreen().SetSize(800, 600);
    Scene& scene = engine.Scenes().CreateScene("Main");
    Camera& camera = scene.CreateRoot("Main Camera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;  // 10 units over 600 pixels: 60 pixels a unit
    SceneObject& button = scene.CreateRoot("Button_Menu");
    button.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
    button.AddComponent<BoxCollider2D>(); // 1 × 1
    std::string log;
    button.AddComponent<PressLog>().log = &log;
    Input& input = engine.GetInput();

    auto tap = [&](Vector2 screen) {
        input.InjectPointerPosition(screen);
        input.InjectMouseButton(0, true);
        input.InjectMouseButton(0, false);
        // Two frames, because a press and a release of one button are never applied in the same
        // one.
        engine.StepFrames(2);
    };
    // Pixel 540 is 140 right of the centre: 140 / 60 puts it at about x 2.33, inside the box from
    // 1.5 to 2.5.
    tap({400.0f + 2.0f * 60.0f + 20.0f, 300.0f});
    EXPECT_EQ(log, "down button ");
    log.clear();
    // The screen centre is world x 0, left of the box.
    tap({400.0f, 300.0f});
    EXPECT_EQ(log, "");
}
