/*
 * Checks the input module without a window or engine: each test injects events, calls Apply once
 * per simulated frame and reads the queries. Keys, touches and text are followed over several
 * Apply calls to show what lasts one frame and what stays. The collider test adds a scene with two
 * overlapping pads, whose shared log records which object received which call and in what order.
 */
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/testing/Touches.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

// The three key queries of one frame, read together.
struct KeyFrame {
    bool down;
    bool held;
    bool up;
};

KeyFrame Space(const Input& input)
{
    return {input.GetKeyDown(KeyCode::Space), input.GetKey(KeyCode::Space), input.GetKeyUp(KeyCode::Space)};
}

// A circle hit area that logs the presses of its object.
class Pad : public ComponentBase<Pad>, public IPointerCollider, public IMouseHandler {
public:
    // Measures in the XY plane only, so a pad's z affects which one is picked but not whether it
    // is hit. The rim counts as a hit.
    bool OverlapPoint(Vector2 world) const override
    {
        return (world - GetTransform().Position().XY()).Magnitude() <= radius;
    }
    void OnMouseDown() override { *log += GetSceneObject().Name() + ":down "; }
    void OnMouseUp() override { *log += GetSceneObject().Name() + ":up "; }
    void OnMouseUpAsButton() override { *log += GetSceneObject().Name() + ":button "; }
    float radius = 1.0f;
    std::string* log = nullptr;
};

} // namespace

TEST(Input, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOneFrame)
{
    Input input;
    input.InjectKey(KeyCode::Space, true);
    input.Apply();
    EXPECT_TRUE(Space(input).down);
    EXPECT_TRUE(Space(input).held);
    EXPECT_FALSE(Space(input).up);

    // With nothing injected, Apply still ends the down state, while the key stays held.
    input.Apply();
    EXPECT_FALSE(Space(input).down);
    EXPECT_TRUE(Space(input).held);

    input.InjectKey(KeyCode::Space, false);
    input.Apply();
    EXPECT_FALSE(Space(input).held);
    EXPECT_TRUE(Space(input).up);

    input.Apply();
    EXPECT_FALSE(Space(input).up);
    EXPECT_FALSE(Space(input).held);
}

TEST(Input, APressAndReleaseBeforeOneFrameAreSeenOnTwoFrames)
{
    Input input;
    input.InjectMouseButton(0, true);
    input.InjectMouseButton(0, false);
    input.InjectKey(KeyCode::Return, true);  // after the release: waits with it
    input.Apply();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Return));
    // The release stopped the first Apply, so this one applies both the release and the Return
    // press queued behind it.
    input.Apply();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Return));
    input.Apply();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST(Input, RepeatedDownsAndUpsChangeNothing)
{
    Input input;
    // Releasing a key that was never down must not report an up.
    input.InjectKey(KeyCode::A, false);
    input.Apply();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::A));
    input.InjectKey(KeyCode::A, true);
    input.Apply();
    input.InjectKey(KeyCode::A, true);
    input.Apply();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(input.GetKey(KeyCode::A));
}

TEST(Input, PointerAndTouchesFollowTheInjectedEvents)
{
    Input input;
    input.InjectPointerPosition({10.0f, 20.0f});
    // Both positions are applied in one frame and the later one stands.
    input.InjectPointerPosition({15.0f, 25.0f});
    input.Apply();
    EXPECT_EQ(input.MousePosition(), (Vector2{15.0f, 25.0f}));

    InputTestAccess::InjectTouch(input, 3, TouchPhase::Began, {100.0f, 100.0f});
    input.Apply();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);

    // The delta is the new position less the old: 110 - 100 and 90 - 100.
    InputTestAccess::InjectTouch(input, 3, TouchPhase::Moved, {110.0f, 90.0f});
    input.Apply();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{10.0f, -10.0f}));

    // No event for the finger this frame, so its phase falls back to Stationary.
    input.Apply();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    // The ended finger is still counted for this frame and is removed by the Apply after it.
    InputTestAccess::InjectTouch(input, 3, TouchPhase::Ended, {110.0f, 90.0f});
    input.Apply();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    input.Apply();
    EXPECT_EQ(input.TouchCount(), 0);

    InputTestAccess::InjectTouch(input, 7, TouchPhase::Moved, {0.0f, 0.0f});
    input.Apply();
    EXPECT_EQ(input.TouchCount(), 0) << "a move of a finger that is not down is dropped";
}

TEST(Input, TypedTextLastsOneFrame)
{
    Input input;
    input.InjectText("12");
    // Texts injected before one Apply are joined in order.
    input.InjectText("3");
    input.Apply();
    EXPECT_EQ(input.InputString(), "123");
    input.Apply();
    EXPECT_EQ(input.InputString(), "");
}

TEST(Input, PressAndReleaseReachTheColliderUnderThePointer)
{
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Main");
    std::string log;
    // The pads have radius 1 and centres half a unit apart, so they overlap; Front has the smaller
    // z and is the nearer.
    for (const auto& [name, x, z] : {std::tuple{"Back", 0.0f, 5.0f}, std::tuple{"Front", 0.5f, 1.0f}}) {
        SceneObject& o = scene.CreateRoot(name);
        o.GetTransform().SetLocalPosition({x, 0.0f, z});
        o.AddComponent<Pad>().log = &log;
    }
    Input input(&scenes);
    input.SetScreenToWorld([](Vector2 screen) { return screen / 100.0f; });  // 100 pixels a unit

    // Press and release each get their own Apply. In a single one, the second position would be
    // applied before the release stopped the queue, and the press would be picked there.
    auto tap = [&](Vector2 down, Vector2 up) {
        input.InjectPointerPosition(down);
        input.InjectMouseButton(0, true);
        input.Apply();
        input.InjectPointerPosition(up);
        input.InjectMouseButton(0, false);
        input.Apply();
    };
    // World x -0.8 is 0.8 from Back's centre but 1.3 from Front's, so only Back is hit.
    tap({-80.0f, 0.0f}, {-80.0f, 0.0f});
    EXPECT_EQ(log, "Back:down Back:up Back:button ");
    log.clear();
    // World x 0.4 lies in both pads; z 1 wins over z 5.
    tap({40.0f, 0.0f}, {40.0f, 0.0f});
    EXPECT_EQ(log, "Front:down Front:up Front:button ") << "the nearer collider wins where they overlap";
    log.clear();
    // World x 1.4 is 0.9 from Front and outside Back. The release at x -5 is over nothing, yet
    // Front still gets its up.
    tap({140.0f, 0.0f}, {-500.0f, 0.0f});
    EXPECT_EQ(log, "Front:down Front:up ") << "released elsewhere: up but no button";
    log.clear();
    // The press at x 9 hits nothing. The release is over both pads, but without a pressed object
    // neither is told.
    tap({900.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_EQ(log, "");
}
