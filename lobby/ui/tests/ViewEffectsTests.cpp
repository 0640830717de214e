/*
 * Checks the punch effect, the sliding strip and the relay of animation events on a bare engine
 * scene without the lobby. Each test puts a component on an object, directly or through the punch
 * helper, then steps frames of a chosen length or sends an event. Positions are compared with
 * values worked out from distance and time, so the frame lengths are part of the expectations.
 */
#include "lobby/ui/helpers/OnBehaviourHandler.h"
#include "lobby/ui/helpers/ViewEffects.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tarvolim::Ondrith;
using namespace Tarvolim::Ondrith::Helpers;

namespace {

// The members depend on their order: the scene is made by the engine and the object by the scene,
// so both references must be declared after what they come from.
struct EffectsFixture : ::testing::Test {
    Engine::Runtime engine;
    Engine::Scene& scene = engine.Scenes().CreateScene("Effects");
    Engine::SceneObject& object = scene.CreateRoot("Page");
    void Frame(float dt = 0.01f) { engine.Step(dt); }
    float X() const { return object.GetTransform().LocalPosition().x; }
};

TEST_F(EffectsFixture, AForcedPunchEndsAtRestAtOnceAndLeavesNoComponent)
{
    object.GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    int ended = 0;
    TransformEffectsExtensions::DoPunch(object.GetTransform(), {150.0f, 0.0f, 0.0f}, 1.2f, [&] { ++ended; }, true);
    // Checked before any frame has run: the forced form must call back inside the call itself.
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(X(), 5.0f);
    // The component is looked for after a frame, which gives its removal time to take effect.
    Frame();
    EXPECT_EQ(object.GetComponent<PunchEffect>(), nullptr);
}

TEST_F(EffectsFixture, APunchOvershootsSwingsBackAndSettlesOnce)
{
    object.GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    int ended = 0;
    TransformEffectsExtensions::DoPunch(object.GetTransform(), {150.0f, 0.0f, 0.0f}, 1.2f, [&] { ++ended; }, false);
    float highest = 100.0f;
    float lowest = 100.0f;
    bool reachedTop = false;
    bool lowAfterTop = false;
    // At most 100 frames of 0.01 s, so an effect that does not end fails the checks below instead
    // of hanging the test.
    for (int i = 0; i < 100 && ended == 0; ++i) {
        Frame();
        highest = std::max(highest, X());
        // Exact equality works because the effect lands on its peak instead of stepping over it:
        // 100 + 150 * 1.2 = 280.
        reachedTop = reachedTop || X() == 280.0f;
        // The low point is tracked after the peak, so a dip on the way up would not pass for the
        // swing back.
        if (reachedTop) {
            lowest = std::min(lowest, X());
            lowAfterTop = lowAfterTop || X() < 100.0f;
        }
    }
    EXPECT_FLOAT_EQ(highest, 280.0f);
    EXPECT_TRUE(reachedTop);
    EXPECT_TRUE(lowAfterTop);
    EXPECT_NEAR(lowest, 91.0f, 0.02f);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(X(), 100.0f);
    // Further frames would reveal an end callback that is raised again.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(object.GetComponent<PunchEffect>(), nullptr);
}

TEST_F(EffectsFixture, TheOvershootTakesATwentiethOfTheTime)
{
    TransformEffectsExtensions::DoPunch(object.GetTransform(), {150.0f, 0.0f, 0.0f}, 1.2f, nullptr, false);
    // 0.03 s at 3000 units per second is 90. The second frame reaches the peak of 180 after 0.06
    // s, a twentieth of 1.2.
    Frame(0.03f);
    EXPECT_NEAR(X(), 90.0f, 0.01f) << "3000 units per second";
    Frame(0.03f);
    EXPECT_FLOAT_EQ(X(), 180.0f);
    // 0.02 s at 1500 units per second takes 30 off the peak of 180.
    Frame(0.02f);
    EXPECT_NEAR(X(), 150.0f, 0.01f) << "back at 1500 units per second";
}

struct MovementCase {
    bool repeated;
};

class RepeatedMovementTest : public EffectsFixture, public ::testing::WithParamInterface<MovementCase> {};

TEST_P(RepeatedMovementTest, SlidesPastTheParentAndWrapsOrStops)
{
    // The strip moves relative to its parent, so the parent needs a width of its own.
    object.AddComponent<Engine::RectTransform>().sizeDelta = {1000.0f, 100.0f};
    Engine::SceneObject& strip = object.CreateChild("Strip");
    strip.AddComponent<Engine::RectTransform>().sizeDelta = {200.0f, 50.0f};
    RepeatedMovement& movement = strip.AddComponent<RepeatedMovement>();
    movement.movementVector = {1.0f, 0.0f};
    movement.repeated = GetParam().repeated;
    Engine::RectTransform& rect = *strip.GetComponent<Engine::RectTransform>();
    float last = 0.0f;
    bool wrapped = false;
    // The bound is for the strip that stops, which gives no wrap to end the loop.
    for (int i = 0; i < 30 && !wrapped; ++i) {
        Frame(1.0f);
        // A wrap is recognised by x going down. The last position before it is kept, to show how
        // far the strip got.
        wrapped = rect.AnchoredPosition().x < last;
        if (!wrapped) last = rect.AnchoredPosition().x;
    }
    if (GetParam().repeated) {
        ASSERT_TRUE(wrapped);
        EXPECT_GT(last, 1050.0f);
        EXPECT_LE(last, 1100.0f) << "the step that passes 1100 wraps";
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, -200.0f);
    } else {
        EXPECT_FALSE(wrapped);
        EXPECT_FALSE(movement.move);
        // The stop does not pull the strip back to the limit; it rests where its last step ended.
        EXPECT_FLOAT_EQ(rect.AnchoredPosition().x, 1150.0f) << "stops just past 1100";
    }
}

// A parameterised test runs just for the values listed here: one strip that wraps and one that
// stops.
INSTANTIATE_TEST_SUITE_P(Runs, RepeatedMovementTest, ::testing::Values(MovementCase{true}, MovementCase{false}));

TEST_F(EffectsFixture, TheRelayRaisesAnimationEventsToTheirOwnListenersOnly)
{
    OnBehaviourHandler& relay = object.AddComponent<OnBehaviourHandler>();
    Engine::AnimationEvent hide;
    hide.functionName = "OnAnimationEvent";
    hide.parameter = Engine::AnimationEventParameter::String;
    hide.stringParameter = "Hide";
    // The result counts the relay as a receiver even while nobody listens to its events.
    EXPECT_EQ(Engine::SendAnimationEvent(object, hide), 1) << "no listener: nothing happens";

    std::vector<std::string> heard;
    relay.OnAnimationStringEvent.Add([&](const std::string& s) { heard.push_back("a " + s); });
    relay.OnAnimationStringEvent.Add([&](const std::string& s) { heard.push_back("b " + s); });
    relay.OnAnimationIntEvent.Add([&](int v) { heard.push_back("int " + std::to_string(v)); });
    Engine::SendAnimationEvent(object, hide);
    // The copy keeps the text "Hide", so hearing "int 7" alone shows that the parameter kind picks
    // the event, not whichever fields are filled.
    Engine::AnimationEvent seven = hide;
    seven.parameter = Engine::AnimationEventParameter::Int;
    seven.intParameter = 7;
    Engine::SendAnimationEvent(object, seven);
    // Listeners of one event are called in the order they were added.
    EXPECT_EQ(heard, (std::vector<std::string>{"a Hide", "b Hide", "int 7"}));
}

} // namespace
