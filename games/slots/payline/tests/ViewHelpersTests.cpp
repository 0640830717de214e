/*
 * Checks the small view components on a bare engine runtime: frame animation, the punch bounce,
 * and the relay that passes on mouse, pointer and drag calls. Time moves just when a test calls
 * Step, so frame periods and bounce lengths can be worked out by hand. The animation tests load
 * the fixture's three sprites and read which one is shown, while the punch tests count end
 * callbacks and look for leftover components. The relay tests call its handlers directly and use
 * the injected pointer position to decide whether UI lies under it.
 */
#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/OnBehaviourHandler.h"
#include "games/slots/payline/PunchEffect.h"
#include "games/slots/common/testing/AnimationSequenceTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tarvolim::Slots;

namespace {

// Each test gets a fresh fixture. The member order matters: the scene comes from the engine and
// the object from the scene, and both are references into what the engine holds.
struct ViewFixture : ::testing::Test {
    Engine::Runtime engine;
    Engine::Scene& scene = engine.Scenes().CreateScene("Game");
    Engine::SceneObject& object = scene.CreateRoot("Icon");
    std::vector<Engine::SpritePtr> sprites{std::make_shared<Engine::Sprite>("f0"), std::make_shared<Engine::Sprite>("f1"),
                                           std::make_shared<Engine::Sprite>("f2")};

    // Gives "-" both when there is no renderer and when the renderer has no sprite yet.
    std::string Shown() const
    {
        const auto* renderer = object.GetComponent<Engine::SpriteRenderer>();
        const Engine::SpritePtr sprite = renderer ? renderer->GetSprite() : nullptr;
        return sprite ? sprite->Name() : "-";
    }
};

TEST_F(ViewFixture, AnimationShowsOneFramePerPeriodAndEndsWithoutLoop)
{
    struct Case {
        const char* name;
        bool loop;
        int frames;  // frames of 0.05 s after Play at 10 frames per second
        const char* shown;
        // This is the index of the frame to show next, not of the one on screen: right after Play
        // f0 is shown and the value is already 1.
        int currentFrame;
        // Stepping and playing are separate states. A sequence without loop that has run out no
        // longer steps but still counts as playing, which the last check of the loop relies on.
        bool stepping;
    };
    // At 10 frames per second a period is 0.1 s, or two steps. Six steps are three periods: f1 at
    // 0.1 s, f2 at 0.2 s, and at 0.3 s the sequence either runs out with f2 still shown or wraps
    // to f0. With looping, eight steps reach f1 again and the index is 2.
    const Case cases[] = {
        {"first frame shows at Play", false, 0, "f0", 1, true},
        {"half a period later, still the first", false, 1, "f0", 1, true},
        {"one period later, the second", false, 2, "f1", 2, true},
        {"two periods, the third", false, 4, "f2", 3, true},
        {"three periods: run out, back to 0, last frame stays", false, 6, "f2", 0, false},
        {"looping wraps to the first", true, 6, "f0", 1, true},
        {"looping, four periods", true, 8, "f1", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime for each case lets time and components start from nothing; just the sprites
        // are shared with the fixture.
        Engine::Runtime e;
        Engine::SceneObject& icon = e.Scenes().CreateScene("Game").CreateRoot("Icon");
        icon.AddComponent<Engine::SpriteRenderer>();
        auto& sequence = icon.AddComponent<AnimationSequence>();
        sequence.LoadFrames(sprites);
        sequence.Play(10.0f, c.loop);
        for (int i = 0; i < c.frames; ++i) e.Step(0.05f);
        const Engine::SpritePtr sprite = icon.GetComponent<Engine::SpriteRenderer>()->GetSprite();
        EXPECT_EQ(sprite ? sprite->Name() : "-", c.shown);
        EXPECT_EQ(sequence.CurrentFrame(), c.currentFrame);
        EXPECT_EQ(AnimationSequenceTestAccess::IsStepping(sequence), c.stepping);
        EXPECT_TRUE(AnimationSequenceTestAccess::IsPlaying(sequence));
    }
}

TEST_F(ViewFixture, AnimationDrivesTheImageToo)
{
    auto& image = object.AddComponent<Engine::Image>();
    auto& sequence = object.AddComponent<AnimationSequence>();
    sequence.LoadFrames(sprites);
    sequence.Play(4.0f, true);
    // At 4 frames per second one step of 0.25 s is exactly one period, so the image moves from f0
    // to f1.
    engine.Step(0.25f);
    ASSERT_TRUE(image.GetSprite());
    EXPECT_EQ(image.GetSprite()->Name(), "f1");
}

TEST_F(ViewFixture, PlayWithoutFramesDoesNothing)
{
    // No frames are loaded, so Play must leave the sequence neither playing nor stepping.
    auto& sequence = object.AddComponent<AnimationSequence>();
    sequence.Play(10.0f, true);
    EXPECT_FALSE(AnimationSequenceTestAccess::IsPlaying(sequence));
    EXPECT_FALSE(AnimationSequenceTestAccess::IsStepping(sequence));
}

TEST_F(ViewFixture, StopKeepsTheFrameAndPlayContinuesFromIt)
{
    object.AddComponent<Engine::SpriteRenderer>();
    auto& sequence = object.AddComponent<AnimationSequence>();
    sequence.LoadFrames(sprites);
    sequence.Play(10.0f, true);
    // One period after Play f1 is shown and the index stands at 2. Stop leaves both as they are.
    engine.Step(0.1f);
    sequence.Stop();
    EXPECT_FALSE(AnimationSequenceTestAccess::IsPlaying(sequence));
    EXPECT_EQ(sequence.CurrentFrame(), 2);
    // Half a second would be five periods if the sequence were still running.
    engine.Step(0.5f);
    EXPECT_EQ(Shown(), "f1");
    // Play shows the frame at the kept index at once, so f2 appears without a step.
    sequence.Play(10.0f, true);
    EXPECT_EQ(Shown(), "f2");
    // Unlike Play, the reset shows f0 without moving on, so the index is 0 and not 1.
    sequence.ResetAnimation();
    EXPECT_EQ(Shown(), "f0");
    EXPECT_EQ(sequence.CurrentFrame(), 0);
}

TEST_F(ViewFixture, PlayAtStartFollowsTheObjectsActivity)
{
    // The object is switched off before the component is added, so that switching it on comes
    // after the frames and playAtStart have been set.
    object.SetActive(false);
    object.AddComponent<Engine::SpriteRenderer>();
    auto& sequence = object.AddComponent<AnimationSequence>();
    sequence.LoadFrames(sprites);
    sequence.playAtStart = true;
    sequence.framesPerSecond = 10.0f;
    object.SetActive(true);
    EXPECT_TRUE(AnimationSequenceTestAccess::IsPlaying(sequence));
    engine.Step(0.1f);
    EXPECT_EQ(Shown(), "f1");
    // Switching off stops the playing but keeps the index at 2, so switching on again goes on with
    // f2 rather than f0.
    object.SetActive(false);
    EXPECT_FALSE(AnimationSequenceTestAccess::IsPlaying(sequence));
    EXPECT_EQ(sequence.CurrentFrame(), 2);
    object.SetActive(true);
    EXPECT_EQ(Shown(), "f2");
}

TEST_F(ViewFixture, PlayOnAnInactiveObjectOnlyStoresTheRate)
{
    object.SetActive(false);
    auto& sequence = object.AddComponent<AnimationSequence>();
    sequence.LoadFrames(sprites);
    // On an inactive object Play takes over the rate and begins nothing.
    sequence.Play(12.0f, false);
    EXPECT_FALSE(AnimationSequenceTestAccess::IsPlaying(sequence));
    EXPECT_FLOAT_EQ(sequence.framesPerSecond, 12.0f);
    EXPECT_FALSE(sequence.loop);
}

float Y(const Engine::SceneObject& o) { return o.GetTransform().LocalPosition().y; }

TEST_F(ViewFixture, PunchDipsOvershootsAndSettlesCallingBackOnce)
{
    object.GetTransform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    int ended = 0;
    float endedAt = -1.0f;
    // The offset is half a unit down from y = 2, so the lowest point is 1.5. The 1.0 passed as
    // time is not the bounce's length in seconds: the callback comes at about 0.16 s.
    TransformEffectsExtensions::DoPunch(
        object.GetTransform(), Engine::Vector3{0.0f, -1.0f, 0.0f} * 0.5f, 1.0f,
        [&] { ++ended, endedAt = static_cast<float>(engine.GetTime().TimeSinceStart()); }, {});
    float lowest = 2.0f;
    float highest = 2.0f;
    // Sixty steps make one second, long enough for the bounce to end and for a second callback to
    // show if there were one.
    for (int i = 0; i < 60; ++i) {
        engine.Step(1.0f / 60.0f);
        lowest = std::min(lowest, Y(object));
        highest = std::max(highest, Y(object));
    }
    // The low point is compared closely, so one of the frames must land on it. The overshoot is
    // about 0.025, a twentieth of the offset, with some tolerance because a frame may miss its
    // peak.
    EXPECT_FLOAT_EQ(lowest, 1.5f);
    EXPECT_NEAR(highest, 2.025f, 0.006f);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(endedAt, 0.16f, 0.04f);
    EXPECT_FLOAT_EQ(Y(object), 2.0f);
    // The effect removes its own component when it is done, so repeated punches do not pile up on
    // the object.
    EXPECT_EQ(object.GetComponent<PunchEffect>(), nullptr);
}

TEST_F(ViewFixture, ForcedOrTimelessPunchEndsInTheSameCall)
{
    for (const auto& [name, time, force] : {std::tuple{"forced", 1.0f, true}, std::tuple{"no time", 0.0f, false}}) {
        SCOPED_TRACE(name);
        // Both cases use the fixture's object, so its position is set again for each.
        object.GetTransform().SetLocalPosition({1.0f, 1.0f, 0.0f});
        int ended = 0;
        TransformEffectsExtensions::DoPunch(object.GetTransform(), {0.0f, -0.5f, 0.0f}, time, [&] { ++ended; },
                                            {.forceEnd = force});
        // The callback has run before any step. The position is unchanged, as no bounce is left to
        // play.
        EXPECT_EQ(ended, 1);
        EXPECT_FLOAT_EQ(Y(object), 1.0f);
        // The component may last until the next frame; after that it must be gone, without calling
        // back again.
        engine.Step(0.02f);
        EXPECT_EQ(object.GetComponent<PunchEffect>(), nullptr);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(ViewFixture, DuplicateControlJoinsTheRunningBounce)
{
    struct Case {
        const char* name;
        bool controlDuplicates;
        int components;
    };
    const Case cases[] = {{"joined", true, 1}, {"a second bounce", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime e;
        Engine::SceneObject& column = e.Scenes().CreateScene("Game").CreateRoot("Column");
        std::vector<int> order;
        TransformEffectsExtensions::DoPunch(column.GetTransform(), {0.0f, -0.5f, 0.0f}, 1.0f,
                                            [&] { order.push_back(1); }, {});
        // After 0.01 s the first bounce is still running, which is what the second call needs to
        // find.
        e.Step(0.01f);
        TransformEffectsExtensions::DoPunch(column.GetTransform(), {0.0f, -0.5f, 0.0f}, 1.0f,
                                            [&] { order.push_back(2); }, {.controlDuplicates = c.controlDuplicates});
        // A joined call adds no component of its own; without duplicate control two effects run on
        // the same object.
        EXPECT_EQ(column.GetComponentsInChildren<PunchEffect>().size(), static_cast<std::size_t>(c.components));
        for (int i = 0; i < 120; ++i) e.Step(1.0f / 60.0f);
        // Sorting makes the order of the callbacks irrelevant. What counts is that each caller is
        // called back once, also when its punch was joined to another.
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        EXPECT_TRUE(column.GetComponentsInChildren<PunchEffect>().empty());
    }
}

TEST_F(ViewFixture, RelayRaisesDragsAlwaysAndMouseOutsideUi)
{
    // The scene has no canvas, so no UI can cover the pointer and each call must reach its
    // listeners in the order made.
    auto& relay = object.AddComponent<OnBehaviourHandler>();
    std::vector<std::string> seen;
    relay.MouseDownTriggered.Add([&](Engine::SceneObject& o) { seen.push_back("down " + o.Name()); });
    relay.MouseUpTriggered.Add([&](Engine::SceneObject& o) { seen.push_back("up " + o.Name()); });
    relay.PointerEntered.Add([&](Engine::PointerEventData&) { seen.push_back("enter"); });
    relay.PointerExited.Add([&](Engine::PointerEventData&) { seen.push_back("exit"); });
    relay.DragBegan.Add([&](Engine::PointerEventData&, Engine::SceneObject& o) { seen.push_back("begin " + o.Name()); });
    relay.DragUpdated.Add([&](Engine::PointerEventData&, Engine::SceneObject&) { seen.push_back("drag"); });
    relay.DragEnded.Add([&](Engine::PointerEventData&, Engine::SceneObject&) { seen.push_back("end"); });
    Engine::PointerEventData data;
    relay.OnPointerEnter(data);
    relay.OnMouseDown();
    relay.OnBeginDrag(data);
    relay.OnDrag(data);
    relay.OnEndDrag(data);
    relay.OnMouseUp();
    relay.OnPointerExit(data);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down Icon", "begin Icon", "drag", "end", "up Icon", "exit"}));
}

TEST_F(ViewFixture, RelayKeepsPointerAndMouseQuietOverUi)
{
    // The panel is 100 by 100 in the middle of an 800 by 600 screen, so it covers x from 350 to
    // 450 and y from 250 to 350. The point (400, 300) is on it and (700, 50) is off it.
    engine.GetPlatform().GetScreen().SetSize(800, 600);
    Engine::SceneObject& canvas = scene.CreateRoot("Canvas_Front");
    canvas.AddComponent<Engine::Canvas>();
    // The raycaster on the canvas and the image on the panel make the panel something the pointer
    // can hit.
    canvas.AddComponent<Engine::GraphicRaycaster>();
    Engine::SceneObject& panel = canvas.CreateChild("Panel");
    panel.AddComponent<Engine::RectTransform>().sizeDelta = {100.0f, 100.0f};
    panel.AddComponent<Engine::Image>();
    auto& relay = object.AddComponent<OnBehaviourHandler>();
    int mouse = 0;
    int pointer = 0;
    int drags = 0;
    relay.MouseDownTriggered.Add([&](Engine::SceneObject&) { ++mouse; });
    relay.PointerEntered.Add([&](Engine::PointerEventData&) { ++pointer; });
    relay.DragUpdated.Add([&](Engine::PointerEventData&, Engine::SceneObject&) { ++drags; });
    Engine::PointerEventData data;
    engine.GetInput().InjectPointerPosition({400.0f, 300.0f});
    // The injected position needs a frame to take effect before the relay is called.
    engine.Step(0.02f);
    relay.OnMouseDown();
    relay.OnPointerEnter(data);
    relay.OnDrag(data);
    EXPECT_EQ(mouse, 0);
    EXPECT_EQ(pointer, 0);
    // Drags are passed on even over the panel, while the mouse and pointer calls at the same spot
    // are dropped.
    EXPECT_EQ(drags, 1);
    engine.GetInput().InjectPointerPosition({700.0f, 50.0f});
    engine.Step(0.02f);
    relay.OnMouseDown();
    relay.OnPointerEnter(data);
    // A count of 1 rather than 2 shows that the calls made over the panel were dropped for good,
    // not delivered late.
    EXPECT_EQ(mouse, 1);
    EXPECT_EQ(pointer, 1);
}

} // namespace
