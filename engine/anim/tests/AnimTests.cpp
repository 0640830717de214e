/*
 * Runs Animator and Animation inside a whole Runtime: a JSON template is loaded, added to a scene
 * and stepped by hand with chosen frame times. Results come back by three ways: AnimatorTestAccess
 * reads the state machine, a Relay on the same object records delivered events, and LogCapture
 * holds the warnings. Adding the object to a scene already turns its components on, so the default
 * state stands before the first step. Templates that name Relay load only after it has been
 * registered with that Runtime.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/testing/AnimatorTestAccess.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Stands for the relays the view templates carry: it hears "OnAnimationEvent" calls.
class Relay : public ComponentBase<Relay>, public IAnimationEventReceiver {
public:
    // Keeps string and int payloads in order of arrival, so comparing a whole list checks the
    // order and the number of events at once. Events with another function name or another kind of
    // parameter leave no trace.
    void ReceiveAnimationEvent(const AnimationEvent& e) override
    {
        if (e.functionName != "OnAnimationEvent") {
            return;
        }
        if (e.parameter == AnimationEventParameter::String) {
            strings.push_back(e.stringParameter);
        } else if (e.parameter == AnimationEventParameter::Int) {
            ints.push_back(e.intParameter);
        }
    }
    std::vector<std::string> strings;
    std::vector<int> ints;
};

// "Show" leaves by itself after 0.5 s (exitTime 1) or earlier by the trigger; its condition on
// "Hide" gives no mode and so relies on the default, If. "Idle" has its event at time 0, which
// fires on entry and again at each new pass. "Hide" has no transitions, so only Play or a restart
// leads out of it.
const char* const POPUP = R"({ "name": "BigWinPopup", "components": [
    { "type": "Relay" },
    { "type": "Animator", "fields": {
        "parameters": [ { "name": "Hide", "type": "Trigger" }, { "name": "Active", "type": "Bool" } ],
        "defaultState": "Show",
        "states": [
          { "name": "Show", "length": 0.5,
            "events": [ { "time": 0.5, "function": "OnAnimationEvent", "string": "Shown" } ],
            "transitions": [ { "to": "Idle", "exitTime": 1 }, { "to": "Hide", "conditions": [ { "parameter": "Hide" } ] } ] },
          { "name": "Idle", "length": 1, "loop": true,
            "events": [ { "time": 0, "function": "OnAnimationEvent", "int": 7 } ],
            "transitions": [ { "to": "Hide", "conditions": [ { "parameter": "Hide", "mode": "If" } ] } ] },
          { "name": "Hide", "length": 0.3,
            "events": [ { "time": 0.3, "function": "OnAnimationEvent", "string": "Hide" } ] }
        ] } } ] })";

// GoogleTest builds a new fixture for each test, so time, parameters, warnings and the Relay's
// lists start afresh.
struct AnimFixture : ::testing::Test {
    ::Engine::Runtime engine;
    // The three pointers are borrowed: the scene owns the object and its components, and they stay
    // usable only while that object lives.
    SceneObject* popup = nullptr;
    Animator* animator = nullptr;
    Relay* relay = nullptr;

    void SetUp() override
    {
        // Must come before LoadObject, since POPUP names the component type "Relay". A failed
        // assertion in SetUp keeps the test body from running, so tests can use the pointers
        // without checking them.
        engine.Components().Register<Relay>("Relay");
        auto loaded = engine.Templates().LoadObject(POPUP, "BigWinPopup.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        // Ownership moves into the scene here; the reference that AddRoot returns is what the
        // tests go on using.
        popup = &engine.Scenes().CreateScene("Test").AddRoot(std::move(loaded.Value()));
        animator = popup->GetComponent<Animator>();
        relay = popup->GetComponent<Relay>();
    }
};

} // namespace

TEST_F(AnimFixture, StatesRunTheirLengthAndEventsReachTheReceivers)
{
    // No frame has run yet: the state was entered when the object was turned on.
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Show");
    // 0.4 s in all, short of the event at 0.5 s.
    engine.StepFrames(4, 0.1f);
    EXPECT_TRUE(relay->strings.empty());
    engine.Step(0.1f);  // 0.5 s: the end of "Show"
    EXPECT_EQ(relay->strings, std::vector<std::string>{"Shown"});
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Idle");
    EXPECT_EQ(relay->ints, std::vector<int>{7});  // "Idle" started in the same frame
    // Ten steps of 0.1 s take the 1 s loop once round, back to its event at time 0.
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(relay->ints, (std::vector<int>{7, 7}));  // its next pass

    // The trigger's transition comes first in the frame, which then belongs to "Hide".
    animator->SetTrigger("Hide");
    engine.Step(0.1f);
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Hide");
    engine.Step(0.1f);
    EXPECT_EQ(relay->strings.size(), 1u);
    // "Hide" has played 0.2 s so far. The small extra takes the sum past 0.3 s even if adding 0.1f
    // repeatedly rounds down, so the event at the very end is sure to be crossed.
    engine.Step(0.1001f);
    EXPECT_EQ(relay->strings, (std::vector<std::string>{"Shown", "Hide"}));
    // The trigger was used up: the state stays.
    engine.StepFrames(10, 0.1f);
    // "Hide" does not loop, so a further second past its end must not fire its event again.
    EXPECT_EQ(relay->strings.size(), 2u);
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Hide");
}

TEST_F(AnimFixture, LeftoverTimeCarriesIntoTheNextStateAndLongFramesFireEveryEvent)
{
    // One frame of 2 s: "Show" ends at 0.5, "Idle" runs 1.5 s, passing its start twice.
    engine.Step(2.0f);
    EXPECT_EQ(relay->strings, std::vector<std::string>{"Shown"});
    EXPECT_EQ(relay->ints, (std::vector<int>{7, 7}));
    // Normalized time counts whole passes and does not wrap at 1 for a loop: the 1.5 s left over,
    // divided by a length of 1 s, gives 1.5.
    EXPECT_NEAR(AnimatorTestAccess::NormalizedTime(*animator), 1.5f, 1e-4f);
}

TEST_F(AnimFixture, ReactivatingStartsAgainFromTheDefaultState)
{
    animator->SetTrigger("Hide");
    // "Hide" has now played 0.1 s of its 0.3 s, so its event is still to come when the object is
    // turned off.
    engine.Step(0.1f);
    ASSERT_EQ(AnimatorTestAccess::StateName(*animator), "Hide");
    popup->SetActive(false);
    // One second would be ample to reach the event at 0.3 s, so the empty list below shows that no
    // time passed for the animator.
    engine.StepFrames(10, 0.1f);  // an inactive animator does not run
    EXPECT_TRUE(relay->strings.empty());
    popup->SetActive(true);
    // Checked without a step in between: turning the object on must itself reset the state, not
    // the next Update.
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Show");
    // Exactly the full length of "Show"; its event arrives now only if the state began again from
    // 0.
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(relay->strings, std::vector<std::string>{"Shown"});
}

TEST_F(AnimFixture, PlayParametersAndDirectEvents)
{
    // Play switches at once, without waiting for a frame or for a transition's conditions.
    EXPECT_TRUE(animator->Play("Hide"));
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Hide");
    EXPECT_FALSE(animator->Play("Missing"));
    animator->SetBool("Active", true);
    EXPECT_TRUE(AnimatorTestAccess::Bool(*animator, "Active"));
    {
        // Opened after Play("Missing") and closed after one call, so the capture holds only what
        // SetBool logs.
        LogCapture log;
        animator->SetBool("LayerIndex", true);
        EXPECT_TRUE(LogContains(log, "LayerIndex", LogLevel::Warning));
    }
    // Starts at 0.5 of a 1 s clip. The event at time 0 lies before that point and does not fire.
    EXPECT_TRUE(animator->Play("Idle", 0.5f));
    EXPECT_NEAR(AnimatorTestAccess::NormalizedTime(*animator), 0.5f, 1e-5f);

    std::vector<std::string> heard;
    animator->eventFired.Add([&](const AnimationEvent& e) { heard.push_back(e.functionName); });
    // The parameter kind tells a receiver which payload field to read, so it has to be set along
    // with stringParameter; otherwise Relay would not record the text.
    AnimationEvent hide;
    hide.functionName = "OnAnimationEvent";
    hide.parameter = AnimationEventParameter::String;
    hide.stringParameter = "Hide";
    // Delivery happens within the call: both lists are checked with no step after it, and the
    // current state, "Idle", has no such event.
    animator->FireEvent(hide);
    EXPECT_EQ(relay->strings, std::vector<std::string>{"Hide"});
    EXPECT_EQ(heard, std::vector<std::string>{"OnAnimationEvent"});
}

// A game sets the parameters of copies of its templates before they are first turned on (the
// frames around the winning symbols): a copy knows every parameter its template declares, and
// one really missing (or of another type) is warned of once per animator and name, not at
// every frame that sets it.
TEST_F(AnimFixture, ACopyKnowsItsParametersAndAMissingOneIsWarnedOfOnce)
{
    // The inactive parent keeps the copy from being turned on, so OnEnable cannot have prepared
    // its parameters; they have to be there from the copying itself.
    SceneObject& hidden = engine.Scenes().CreateScene("Frames").CreateRoot("Hidden");
    hidden.SetActive(false);
    Animator* copy = engine.Scenes().Instantiate(*popup, &hidden).GetComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    LogCapture log;
    copy->SetBool("Active", true);
    copy->SetTrigger("Hide");
    EXPECT_TRUE(AnimatorTestAccess::Bool(*copy, "Active"));
    EXPECT_EQ(LogCount(log, LogLevel::Warning), 0) << LogText(log);

    // Only the setters are repeated; no time is stepped. The copy sets a missing name and a
    // mistyped one, the original just the missing one, which makes 15 calls but only 3 warnings.
    for (int frame = 0; frame < 5; ++frame) {
        copy->SetFloat("LayerIndex", 1.0f);
        animator->SetFloat("LayerIndex", 1.0f);
        copy->SetFloat("Active", 1.0f);
    }
    int missing = 0, mistyped = 0;
    for (const LogEntry& e : log.Entries()) {
        // The comparison yields a bool, which adds 1 for a matching message and 0 for others.
        missing += e.message.find("parameter 'LayerIndex' does not exist") != std::string::npos;
        mistyped += e.message.find("parameter 'Active' is not a") != std::string::npos;
    }
    EXPECT_EQ(missing, 2) << LogText(log); // once for each animator
    // Only the copy sets the Bool "Active" as a Float. The original's record of warned names is
    // separate and plays no part here.
    EXPECT_EQ(mistyped, 1) << LogText(log);
}

TEST_F(AnimFixture, TimeScaleZeroHoldsTheAnimatorUnlessItRunsOnRealTime)
{
    std::string realTime = POPUP;
    const std::string defaultState = R"("defaultState": "Show",)";
    // Adds the field right behind defaultState. The searched text has to match POPUP exactly: if
    // it were not found, replace would throw std::out_of_range.
    realTime.replace(realTime.find(defaultState), defaultState.size(), defaultState + R"( "unscaledTime": true,)");
    auto loaded = engine.Templates().LoadObject(realTime, "RealTimePopup.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    const Animator& onRealTime =
        *engine.Scenes().CreateScene("RealTime").AddRoot(std::move(loaded.Value())).GetComponent<Animator>();

    engine.GetTime().SetTimeScale(0.0f);
    // One second of real time. The scaled animator advances by 0 each frame and stays in "Show";
    // the other passes the end at 0.5 s and goes on to "Idle".
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(AnimatorTestAccess::StateName(*animator), "Show");
    EXPECT_EQ(AnimatorTestAccess::StateName(onRealTime), "Idle");
}

// A template's animator may declare parameters and no states (a reel symbol's "Active" flag):
// the template and every copy of it know them, on or off, and a name it does not declare is
// still warned of once per animator.
TEST(Animator, ParametersWithoutStatesAreAControllerOfTheTemplateAndItsCopies)
{
    ::Engine::Runtime engine;
    auto loaded = engine.Templates().LoadObject(R"({ "name": "item_slot", "components": [
        { "type": "Animator", "fields": { "parameters": [ { "name": "Active", "type": "Bool" },
                                                          { "name": "LayerIndex", "type": "Float", "default": 2 } ] } } ] })",
                                                "item_slot.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    Scene& scene = engine.Scenes().CreateScene("Reels");
    SceneObject& item = scene.AddRoot(std::move(loaded.Value()));
    // The controller must exist though it has no states, because it is what declares the parameter
    // names and types.
    ASSERT_NE(item.GetComponent<Animator>()->Controller(), nullptr);
    EXPECT_TRUE(item.GetComponent<Animator>()->Controller()->states.empty());

    SceneObject& hidden = scene.CreateRoot("Hidden");
    hidden.SetActive(false);
    LogCapture log;
    std::vector<Animator*> animators{item.GetComponent<Animator>()};
    for (int i = 0; i < 3; ++i) {
        // Only the first copy goes under the inactive parent. Together with the original and the
        // last copy, whose component is disabled below, the list covers animators that are on,
        // inactive and disabled.
        SceneObject& copy = engine.Scenes().Instantiate(item, i == 0 ? &hidden : nullptr);
        copy.SetName("Item_Slot_" + std::to_string(i));
        animators.push_back(copy.GetComponent<Animator>());
    }
    animators.back()->SetEnabled(false);
    for (Animator* animator : animators) {
        ASSERT_NE(animator, nullptr);
        animator->SetBool("Active", true);
        EXPECT_TRUE(AnimatorTestAccess::Bool(*animator, "Active"));
        // The value 2 is the template's default, read before the next line overwrites it, so it
        // shows that defaults reach every copy.
        EXPECT_FLOAT_EQ(AnimatorTestAccess::Float(*animator, "LayerIndex"), 2.0f);
        animator->SetFloat("LayerIndex", 1.0f);
    }
    // With no state to advance, Update has to pass without touching the values set above.
    engine.StepFrames(3, 0.1f);
    // Index 1 is the copy under the inactive parent, since index 0 is the original.
    EXPECT_TRUE(AnimatorTestAccess::Bool(*animators[1], "Active"));
    EXPECT_EQ(AnimatorTestAccess::StateName(*animators[1]), "");
    EXPECT_EQ(LogCount(log, LogLevel::Warning), 0) << LogText(log);

    for (int frame = 0; frame < 3; ++frame) {
        for (Animator* animator : animators) animator->SetBool("Spin", true);
    }
    int missing = 0;
    for (const LogEntry& e : log.Entries())
        missing += e.message.find("parameter 'Spin' does not exist") != std::string::npos;
    // Four animators set the name three times each: 4 warnings are expected, not 12.
    EXPECT_EQ(missing, static_cast<int>(animators.size())) << LogText(log);
}

TEST(Animator, ControllerErrorsNameTheProblem)
{
    // "fields" becomes the Animator's whole fields object, and "expected" is a part of the error
    // text, so the wording around it may change freely.
    struct Case { const char* name; const char* fields; const char* expected; };
    const Case cases[] = {
        {"unknown target",
         R"({"states": [ { "name": "A", "length": 1, "transitions": [ { "to": "B", "exitTime": 1 } ] } ]})",
         "unknown state 'B'"},
        {"unknown parameter",
         R"({"states": [ { "name": "A", "length": 1, "transitions": [ { "to": "A", "conditions": [ { "parameter": "Go" } ] } ] } ]})",
         "unknown parameter 'Go'"},
        {"mode that does not suit",
         R"({"parameters": [ { "name": "N", "type": "Int" } ], "states": [ { "name": "A", "length": 1, "transitions": [ { "to": "A", "conditions": [ { "parameter": "N", "mode": "If" } ] } ] } ]})",
         "does not suit"},
        {"negative length", R"({"states": [ { "name": "A", "length": -1 } ]})", "'length'"},
        {"event without a function", R"({"states": [ { "name": "A", "length": 1, "events": [ { "time": 0 } ] } ]})",
         "'function'"},
        {"curve of a property that cannot be animated",
         R"({"states": [ { "name": "A", "length": 1, "curves": [ { "property": "Image.sprite", "keys": [[0, 1]] } ] } ]})",
         "cannot be animated"},
        {"curve without keys",
         R"({"states": [ { "name": "A", "length": 1, "curves": [ { "property": "Graphic.alpha", "keys": [] } ] } ]})",
         "'keys'"},
        {"key that is not a pair",
         R"({"states": [ { "name": "A", "length": 1, "curves": [ { "property": "Graphic.alpha", "keys": [[0]] } ] } ]})",
         "[time 0 or more, value]"},
    };
    // Each case gets its own Runtime, and SCOPED_TRACE adds the case's name to a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::Engine::Runtime engine;
        const std::string json = std::string(R"({ "name": "O", "components": [ { "type": "Animator", "fields": )") +
                                 c.fields + "} ] }";
        auto loaded = engine.Templates().LoadObject(json, "O.json");
        // A bad controller has to fail the whole load, rather than give an object whose animator
        // does nothing.
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.ErrorMessage().find(c.expected), std::string::npos) << loaded.ErrorMessage();
    }
}

TEST(Animator, CurvesSetTheirPropertiesLinearlyOverTheStatesTime)
{
    ::Engine::Runtime engine;
    auto loaded = engine.Templates().LoadObject(R"({ "name": "Fade", "components": [
        { "type": "CanvasGroup" },
        { "type": "Animator", "fields": { "states": [
          { "name": "In", "length": 2,
            "curves": [ { "property": "CanvasGroup.alpha", "keys": [[0, 0], [1, 1], [2, 0.5]] },
                        { "path": "Shade", "property": "Graphic.alpha", "keys": [[0.5, 1], [1.5, 0]] },
                        { "path": "Shade", "property": "Transform.localPosition.x", "keys": [[0, -100], [1, 100]] },
                        { "path": "Shade", "property": "Transform.localPosition.y", "keys": [[1, 0], [2, 40]] },
                        { "path": "Shade", "property": "Transform.localEulerAngles.z", "keys": [[0, 10], [2, -10]] } ] } ] } } ],
      "children": [ { "name": "Shade", "position": [5, 7, 3], "components": [ { "type": "Image" } ] } ] })",
                                                "Fade.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& fade = engine.Scenes().CreateScene("T").AddRoot(std::move(loaded.Value()));
    auto* group = fade.GetComponent<CanvasGroup>();
    auto* shade = FindChild<Image>(fade, "Shade");
    ASSERT_TRUE(group && shade);
    // Set as the state starts, before any frame has run.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // The first key of this curve is at 0.5 s, so at time 0 its value 1 is held backwards.
    EXPECT_FLOAT_EQ(shade->color.a, 1.0f);
    Transform& place = shade->GetSceneObject().GetTransform();
    EXPECT_FLOAT_EQ(place.LocalPosition().x, -100.0f);
    // "seconds" is the time since the state started, not a frame length; the other fields are the
    // values expected at that time.
    struct Row {
        float seconds;
        float group;
        float shade;
        float x, y, angle;
    };
    // Held before the first key and after the last (and past the state's end); a position's
    // other axes stay where the template put them.
    const Row rows[] = {{0.25f, 0.25f, 1.0f, -50.0f, 0.0f, 7.5f},  {0.75f, 0.75f, 0.75f, 50.0f, 0.0f, 2.5f},
                        {1.0f, 1.0f, 0.5f, 100.0f, 0.0f, 0.0f},    {1.5f, 0.75f, 0.0f, 100.0f, 20.0f, -5.0f},
                        {2.0f, 0.5f, 0.0f, 100.0f, 40.0f, -10.0f}, {3.0f, 0.5f, 0.0f, 100.0f, 40.0f, -10.0f}};
    float at = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        // Steps by the difference from the previous row, so rows must stand in ascending order of
        // time.
        engine.Step(row.seconds - at);
        at = row.seconds;
        EXPECT_NEAR(group->alpha, row.group, 1e-4f);
        EXPECT_NEAR(shade->color.a, row.shade, 1e-4f);
        EXPECT_NEAR(place.LocalPosition().x, row.x, 1e-3f);
        EXPECT_NEAR(place.LocalPosition().y, row.y, 1e-3f);
        EXPECT_FLOAT_EQ(place.LocalPosition().z, 3.0f);
        // Compared as a signed angle: -5 must come back as -5, not as 355.
        EXPECT_NEAR(place.LocalEulerAngles().z, row.angle, 1e-3f);
    }
}

// Both states are left at exit time 0 and have no length, so going round uses up no frame time.
// Only a limit on transitions within one frame can end the step, and reaching it is logged.
TEST(Animator, RingOfEmptyStatesDoesNotHoldTheFrame)
{
    ::Engine::Runtime engine;
    auto loaded = engine.Templates().LoadObject(R"({ "name": "O", "components": [ { "type": "Animator", "fields": {
        "states": [ { "name": "A", "transitions": [ { "to": "B", "exitTime": 0 } ] },
                    { "name": "B", "transitions": [ { "to": "A", "exitTime": 0 } ] } ] } } ] })", "O.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    engine.Scenes().CreateScene("T").AddRoot(std::move(loaded.Value()));
    LogCapture log;
    engine.Step(0.1f);
    EXPECT_TRUE(LogContains(log, "transitions in one frame", LogLevel::Warning));
}

TEST(Animation, ClipsPlayByNameAndStopAtTheirEnd)
{
    ::Engine::Runtime engine;
    engine.Components().Register<Relay>("Relay");
    auto loaded = engine.Templates().LoadObject(R"({ "name": "Glow", "components": [ { "type": "Relay" },
        { "type": "Animation", "fields": { "playAutomatically": false, "clips": [
          { "name": "Pulse", "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "OnAnimationEvent", "string": "Pulse" } ] },
          { "name": "Flash", "length": 0.4, "events": [ { "time": 0.4, "function": "OnAnimationEvent", "string": "Done" } ] } ] } } ] })",
                                                "Glow.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& glow = engine.Scenes().CreateScene("T").AddRoot(std::move(loaded.Value()));
    Animation* animation = glow.GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    // Refers to the Relay's own list, so it follows later events, and clearing it below empties
    // what the Relay recorded.
    std::vector<std::string>& heard = glow.GetComponent<Relay>()->strings;
    // One second would pass the event of "Pulse" at 0.5 s if the clip had started by itself.
    engine.StepFrames(10, 0.1f);
    EXPECT_TRUE(heard.empty()) << "nothing plays by itself";

    ASSERT_TRUE(animation->Play("Flash"));
    engine.StepFrames(3, 0.1f);
    EXPECT_TRUE(heard.empty());
    engine.Step(0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"Done"});
    // Long enough for two more passes of the 0.4 s clip, so a repeat would show up as a second
    // "Done".
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(heard, std::vector<std::string>{"Done"}) << "a clip that does not loop stops at its end";

    // No name: the first clip, which loops on.
    heard.clear();
    ASSERT_TRUE(animation->Play());
    // Three passes of 1 s, with events at 0.5, 1.5 and 2.5 s. The run ends half a second from the
    // nearest event, so rounding in the summed time cannot change the count.
    engine.StepFrames(30, 0.1f);
    EXPECT_EQ(heard, std::vector<std::string>(3, "Pulse"));
    EXPECT_FALSE(animation->Play("Missing"));
}
