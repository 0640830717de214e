/*
 * Checks skeletal animation from JSON text to the drawn picture. Some tests work on the parts
 * alone: ParseSkeletonData or the Add calls give a SkeletonData, which a Skeleton and an
 * AnimationState then share. Update moves the tracks on and raises events, Apply writes the pose
 * into the bones and slots, UpdateWorldTransform carries it down the bone tree, and Regions lists
 * what is drawn. That order matters, since each step reads what the one before it left. Other
 * tests load a template into a Runtime and step whole frames, so that the component makes the same
 * trip. The rest hold data and pages against the limits, with expected numbers that follow from
 * the JSON here.
 */
#include "engine/app/Engine.h"
#include "engine/skeleton/testing/SkeletonTestAccess.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/testing/SkeletonLimitData.h"
#include "engine/templates/TemplateLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;

namespace {

// The skeleton's bone of that name, found as the program finds one: through the data's table.
Bone* BoneNamed(Skeleton& skeleton, std::string_view name) { return skeleton.GetBone(skeleton.Data().FindBone(name)); }

// The tests below work out their numbers from this text, so a change here moves them. Swim has its
// event halfway through a pass of one second, while Catch is shorter and has its event at time 0.
// The crown bone is skinRequired and is listed by the Bomb skin but not by Default, which makes it
// the bone that appears and disappears as skins change. The object's scale of 2 shows whether a
// bone's position was carried through the object's transform or left in skeleton space.
const char* const MERMAID = R"({ "name": "Mermaid", "position": [100, 50], "scale": 2, "components": [
  { "type": "SkeletonAnimation", "fields": {
    "bones": [ { "name": "root" },
               { "name": "body", "parent": "root", "x": 10, "y": 0, "rotation": 90 },
               { "name": "head", "parent": "body", "x": 5, "y": 0 },
               { "name": "crown", "parent": "head", "skinRequired": true } ],
    "skins": [ { "name": "Default" }, { "name": "Bomb", "bones": [ "crown" ] } ],
    "animations": [
      { "name": "Swim", "duration": 1, "events": [ { "name": "event_heart", "time": 0.5 } ] },
      { "name": "Catch", "duration": 0.4, "events": [ { "name": "hit", "time": 0, "int": 3 } ] } ],
    "skin": "Default", "animationName": "Swim", "loop": true } } ] })";

// Puts the mermaid in a scene and writes what her animation state reports into one list of
// strings, so that a test can compare both the content and the order of callbacks. Events are
// logged as "Swim:event_heart", the other callbacks as "start Swim", "end Swim" or "complete
// Swim".
struct SkeletonFixture : ::testing::Test {
    ::Engine::Runtime engine;
    // Borrowed from the scene, which owns the object. It dangles once the object is destroyed, so
    // a test that destroys the mermaid must not use it afterwards.
    SkeletonAnimation* spine = nullptr;
    std::vector<std::string> log;

    void SetUp() override
    {
        auto loaded = engine.Templates().LoadObject(MERMAID, "Mermaid.json");
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        // The loaded object is moved into the scene, so the component has to be fetched from the
        // object AddRoot returns and not from `loaded`.
        SceneObject& o = engine.Scenes().CreateScene("Test").AddRoot(std::move(loaded.Value()));
        spine = o.GetComponent<SkeletonAnimation>();
        // The handlers are added after the object has joined the scene with Swim already on track
        // 0. The start of that first Swim is therefore not in the log, and a test begins with an
        // empty list.
        AnimationState& state = spine->GetAnimationState();
        state.start.Add([this](TrackEntry& e) { log.push_back("start " + e.AnimationName()); });
        state.end.Add([this](TrackEntry& e) { log.push_back("end " + e.AnimationName()); });
        state.complete.Add([this](TrackEntry& e) { log.push_back("complete " + e.AnimationName()); });
        state.event.Add(
            [this](TrackEntry& e, const SkeletonEvent& ev) { log.push_back(e.AnimationName() + ":" + ev.name); });
    }
};

} // namespace

TEST_F(SkeletonFixture, LoopingAnimationFiresItsEventsAndCompletesEveryPass)
{
    EXPECT_EQ(spine->AnimationName(), "Swim");
    engine.StepFrames(4, 0.1f);
    EXPECT_TRUE(log.empty());
    engine.StepFrames(6, 0.1f); // 1.0 s
    engine.Step(0.5f);          // 1.5 s
    EXPECT_EQ(log, (std::vector<std::string>{"Swim:event_heart", "complete Swim", "Swim:event_heart"}));
}

TEST_F(SkeletonFixture, TimeScaleZeroFreezesTheSkeletonAndItResumesWhereItStood)
{
    struct Case {
        const char* name;
        bool onComponent;
    };
    for (const Case c : {Case{"component time scale", true}, Case{"animation state time scale", false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Starts Swim again from 0, because the case before leaves the track at about 0.55 s and
        // the times below count from the start of a pass.
        spine->GetAnimationState().SetAnimation(0, "Swim", true);
        engine.Step(0.3f);
        c.onComponent ? spine->SetTimeScale(0.0f) : spine->GetAnimationState().SetTimeScale(0.0f);
        // Drops the "end Swim" and "start Swim" that SetAnimation logged, so that whatever is in
        // the list afterwards came from the frozen frames.
        log.clear();
        engine.StepFrames(50, 0.1f);
        const TrackEntryPtr entry = spine->GetAnimationState().GetCurrent(0);
        ASSERT_NE(entry, nullptr);
        EXPECT_NEAR(entry->AnimationTime(), 0.3f, 1e-5f);
        EXPECT_TRUE(log.empty());
        // Besides resuming, this puts the scale back for the next case. A component left at 0
        // would keep the second case frozen whatever the state's own scale said.
        c.onComponent ? spine->SetTimeScale(1.0f) : spine->GetAnimationState().SetTimeScale(1.0f);
        engine.Step(0.25f);
        EXPECT_EQ(log, std::vector<std::string>{"Swim:event_heart"});
    }
}

// Follows track 0 through being replaced, completed, cleared and asked for a name the data lacks.
// A replaced animation reports its end before the new one reports its start, and this happens
// inside SetAnimation, before any frame is stepped.
TEST_F(SkeletonFixture, SetAndClearEndTheCurrentAnimationAndHandlersMayChangeTracks)
{
    AnimationState& state = spine->GetAnimationState();
    log.clear();
    // A handler that plays the next animation from a completion, as the kinds do.
    auto entry = state.SetAnimation(0, "Catch", false);
    ASSERT_NE(entry, nullptr);
    // This handler belongs to the one Catch entry, unlike the fixture's handlers on the state, so
    // the Swim it starts does not call it again on completing. It replaces the track while the
    // state is still working through the completion of the entry being replaced.
    entry->complete.Add([&](TrackEntry&) { state.SetAnimation(0, "Swim", true); });
    int ended = 0;
    entry->end.Add([&](TrackEntry&) { ++ended; });
    EXPECT_EQ(log, (std::vector<std::string>{"end Swim", "start Catch"}));
    // Half a second is past Catch's 0.4 s, so the completion and the switch to Swim both fall in
    // this one frame. The entry's own end handler must still be heard, and once, although the
    // entry was replaced from inside its own callback.
    engine.Step(0.5f);
    EXPECT_EQ(spine->AnimationName(), "Swim");
    EXPECT_EQ(ended, 1);
    state.ClearTrack(0);
    EXPECT_EQ(log.back(), "end Swim");
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    {
        LogCapture capture;
        // An unknown name gives a null entry and a warning, not an error. The track was cleared
        // just before, and the check after this block shows that the failed call put nothing on
        // it.
        EXPECT_EQ(state.SetAnimation(0, "Missing", true), nullptr);
        EXPECT_TRUE(LogContains(capture, "Missing", LogLevel::Warning));
    }
    EXPECT_EQ(state.GetCurrent(0), nullptr);
}

// Head stands at (10, 5) in the skeleton: body is at (10, 0) and its quarter turn points head's
// local 5 upwards. The object then doubles that and adds its own position, giving 100 + 2 × 10 =
// 120 and 50 + 2 × 5 = 60.
TEST_F(SkeletonFixture, BonesHaveSetupAndWorldPositionsAndSkinsSwitchBones)
{
    Skeleton& skeleton = spine->GetSkeleton();
    Bone* head = BoneNamed(skeleton, "head");
    ASSERT_NE(head, nullptr);
    // body at (10, 0) turned 90°: head's local (5, 0) points up.
    EXPECT_NEAR(head->WorldX(), 10.0f, 1e-4f);
    EXPECT_NEAR(head->WorldY(), 5.0f, 1e-4f);
    const Vector3 world = spine->BoneWorldPosition(*head); // object at (100, 50), scale 2
    EXPECT_NEAR(world.x, 120.0f, 1e-3f);
    EXPECT_NEAR(world.y, 60.0f, 1e-3f);

    // Writing a bone's local x does not by itself give a new world position, so
    // UpdateWorldTransform follows before WorldY is read. SetToSetupPose is read straight
    // afterwards without such a call and must already show the old height of 5.
    head->x = 20.0f;
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(head->WorldY(), 20.0f, 1e-4f);
    skeleton.SetToSetupPose();
    EXPECT_NEAR(head->WorldY(), 5.0f, 1e-4f);

    EXPECT_FALSE(BoneNamed(skeleton, "crown")->Active());
    EXPECT_TRUE(skeleton.SetSkin("Bomb"));
    EXPECT_TRUE(BoneNamed(skeleton, "crown")->Active());
    // SetSkin reports an unknown skin by returning false and keeps the one worn, so crown, which
    // Bomb switched on, must still be active.
    EXPECT_FALSE(skeleton.SetSkin("Laser"));
    EXPECT_TRUE(BoneNamed(skeleton, "crown")->Active()) << "the skin it wore stays";
    EXPECT_EQ(skeleton.GetBone(99), nullptr);
}

// Instantiating the object must give the copy a skeleton of its own with the same bones and the
// same animation playing. If the two shared one, posing or tinting either would change both.
TEST_F(SkeletonFixture, TintAndCopies)
{
    spine->SetColor({1, 0.4f, 0.4f, 0.5f});
    EXPECT_FLOAT_EQ(spine->GetColor().a, 0.5f);
    SceneObject& copy = engine.Scenes().Instantiate(spine->GetSceneObject());
    SkeletonAnimation* other = copy.GetComponent<SkeletonAnimation>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->AnimationName(), "Swim");
    EXPECT_NE(&other->GetSkeleton(), &spine->GetSkeleton());
    EXPECT_NE(BoneNamed(other->GetSkeleton(), "head"), nullptr);
}

// Each case breaks one rule of the data and expects a null result with an error containing the
// word given. A parent has to be declared before its child, so "a" naming "b" fails even though
// "b" follows in the list. An empty string stands for a list left out, and the case of the
// negative duration has no bones at all.
TEST(SkeletonData, ErrorsNameTheProblem)
{
    struct Case {
        const char* name;
        const char* bones;
        const char* skins;
        const char* animations;
        const char* expected;
    };
    const Case cases[] = {
        {"parent declared later", R"([ { "name": "a", "parent": "b" }, { "name": "b" } ])", "", "", "parent"},
        {"twice", R"([ { "name": "a" }, { "name": "a" } ])", "", "", "twice"},
        {"skin with unknown bone", R"([ { "name": "a" } ])", R"([ { "name": "S", "bones": [ "z" ] } ])", "",
         "unknown bone"},
        {"negative duration", "", "", R"([ { "name": "Swim", "duration": -1 } ])", "duration"},
        {"not a list", R"({ "name": "a" })", "", "", "lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ParseSkeletonData(c.bones, c.skins, c.animations, error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Data put together item by item, as the test rigs of the games do, finds each name through
// its tables as loaded data does; an item whose name is taken or which names what is not there
// yet is refused and leaves the data as it was.
TEST(SkeletonData, DataPutTogetherItemByItemFindsEveryNameAndRefusesWhatItCannotHold)
{
    // Held as a shared pointer because the skeleton and the animation state made at the end take a
    // share in it. The reference below is for filling it before they exist.
    const auto shared = std::make_shared<SkeletonData>();
    SkeletonData& data = *shared;
    ASSERT_TRUE(data.AddBone({"root"}));
    // Items refer to one another by index, in the order they were added: root is 0 and arm is 1.
    // This is why a parent must go in before its child, and a bone before the slot, skin or
    // timeline that uses it.
    ASSERT_TRUE(data.AddBone({.name = "arm", .parent = 0, .x = 5.0f}));
    ASSERT_TRUE(data.AddSlot({.name = "hand", .bone = 1, .attachment = "fist"}));
    ASSERT_TRUE(data.AddAttachment({.slot = 0, .name = "fist", .picture = "fist"}));
    ASSERT_TRUE(data.SetSetupAttachment(0, "fist"));
    ASSERT_TRUE(data.AddSkin({.name = "armed", .bones = {1}}));
    // An animation of one second posing the bones of the timelines given.
    const auto animation = [](const char* name, std::vector<BoneTimeline> timelines) {
        SkeletonAnimationData a;
        a.name = name;
        a.duration = 1.0f;
        a.boneTimelines = std::move(timelines);
        return a;
    };
    // Turns bone 1, the arm, from 0 to 90 degrees over the one second the animation lasts, so that
    // half a second in it stands at 45.
    ASSERT_TRUE(data.AddAnimation(
        animation("wave", {{1, BoneTimelineKind::Rotate, {{0.0f, 0.0f, 0.0f, false}, {1.0f, 90.0f, 0.0f, false}}}})));

    struct Refusal {
        const char* what;
        std::function<bool()> add;
    };
    // Each call here is wrong in one way and otherwise well formed. With two bones held, index 2
    // is the place the new "leg" itself would take, so a parent of 2 would make the bone its own
    // parent. For the slot, the skin and the animation, 2 is one past the last bone, and slot 1 is
    // one past the single slot.
    const Refusal refusals[] = {
        {"a bone's name taken", [&] { return data.AddBone({.name = "arm", .parent = 0}); }},
        {"a bone's parent after it", [&] { return data.AddBone({.name = "leg", .parent = 2}); }},
        {"a bone's parent no bone", [&] { return data.AddBone({.name = "leg", .parent = -2}); }},
        {"a slot's name taken", [&] { return data.AddSlot({.name = "hand", .bone = 0, .attachment = ""}); }},
        {"a slot's bone not there", [&] { return data.AddSlot({.name = "foot", .bone = 2, .attachment = ""}); }},
        {"an attachment's name taken in its slot",
         [&] { return data.AddAttachment({.slot = 0, .name = "fist", .picture = "fist"}); }},
        {"an attachment's slot not there",
         [&] { return data.AddAttachment({.slot = 1, .name = "palm", .picture = "palm"}); }},
        {"a setup attachment its slot lacks", [&] { return data.SetSetupAttachment(0, "palm"); }},
        {"a skin's name taken", [&] { return data.AddSkin({.name = "armed", .bones = {}}); }},
        {"a skin's bone not there", [&] { return data.AddSkin({.name = "legged", .bones = {2}}); }},
        {"an animation's name taken", [&] { return data.AddAnimation(animation("wave", {})); }},
        {"an animation's bone not there",
         [&] {
             return data.AddAnimation(animation("kick", {{2, BoneTimelineKind::Scale, {{}}}}));
         }},
    };
    // The refusals run one after another on the same data, which must come through unchanged. Had
    // one of them been let in, the counts below would show it.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(r.add());
    }
    EXPECT_EQ(data.Bones().size(), 2u);
    EXPECT_EQ(data.Slots().size(), 1u);
    EXPECT_EQ(data.Attachments().size(), 1u);
    EXPECT_EQ(SkeletonTestAccess::Skins(data).size(), 1u);
    EXPECT_EQ(SkeletonTestAccess::Animations(data).size(), 1u);

    EXPECT_EQ(data.FindBone("arm"), 1);
    // A refused name must not stay behind in the name table either: a count of bones alone would
    // not show a "leg" that had been entered there and then dropped from the list.
    EXPECT_EQ(data.FindBone("leg"), -1);
    EXPECT_EQ(data.FindSlot("hand"), 0);
    EXPECT_EQ(data.FindAttachmentIndex(0, "fist"), 0);
    EXPECT_EQ(data.FindAttachmentIndex(1, "fist"), -1);
    // Compared by address: the lookup gives a pointer to the item inside the data's own list, not
    // to a copy of it.
    EXPECT_EQ(data.FindSkin("armed"), &SkeletonTestAccess::Skins(data)[0]);
    EXPECT_EQ(data.FindAnimation("wave"), &SkeletonTestAccess::Animations(data)[0]);
    EXPECT_EQ(data.FindAnimation("kick"), nullptr);
    EXPECT_EQ(data.Slots()[0].attachmentIndex, 0);

    // A skeleton made from it stands and moves as one loaded would.
    Skeleton skeleton(shared);
    AnimationState state(shared);
    ASSERT_NE(state.SetAnimation(0, "wave", false), nullptr);
    // Update moves the time, Apply turns that time into bone values, and UpdateWorldTransform
    // works out the positions Regions draws from. With a step left out, the checks below would see
    // the setup pose. The arm's turn does not move its own origin, so WorldX stays 5 while the
    // fist drawn on it is turned by 45 degrees.
    state.Update(0.5f);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    EXPECT_FLOAT_EQ(skeleton.Bones()[1].WorldX(), 5.0f);
    ASSERT_EQ(skeleton.Regions().size(), 1u);
    EXPECT_NEAR(skeleton.Regions()[0].rotation, 45.0f, 1e-3f) << "the hand drawn turned with its arm";
}

// Destroying the object from a completion takes away the component and the animation state that is
// calling the handler at that moment. The single step of 1.5 s is chosen so that work is left when
// this happens, and the state has to stop there without touching itself again.
TEST_F(SkeletonFixture, AHandlerMayDestroyTheObjectAtOnce)
{
    // Fetched before the step, because `spine` no longer points at a live component once the
    // handler has run. The checks afterwards ask the scenes for the object by name instead.
    SceneObject& object = spine->GetSceneObject();
    int heard = 0;
    spine->GetAnimationState().complete.Add([&](TrackEntry&) {
        ++heard;
        engine.Scenes().DestroyImmediate(object);
    });
    engine.Step(1.5f); // completes, then the heart event of the next pass would follow
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(engine.Scenes().FindObject("Mermaid"), nullptr);
}

namespace {

// An arm on a body: the body steps up halfway through, the arm swings up and back and
// stretches, and late in the swing its slot shows its open hand.
const char* const WAVER = R"({ "name": "Waver", "position": [1000, 500], "components": [
  { "type": "SkeletonAnimation", "fields": {
    "bones": [ { "name": "root", "x": 100 }, { "name": "arm", "parent": "root", "x": 10 } ],
    "slots": [ { "name": "body", "bone": "root", "attachment": "body" },
               { "name": "arm", "bone": "arm", "attachment": "hand", "color": [1, 0.5, 0.5, 0.8] } ],
    "attachments": [ { "slot": "body", "name": "body", "picture": "chest", "width": 30, "height": 40 },
                     { "slot": "arm", "name": "hand", "picture": "stick", "x": 5, "width": 10, "height": 2 },
                     { "slot": "arm", "name": "open", "picture": "stick_open", "x": 5, "width": 10, "height": 2 } ],
    "animations": [ { "name": "wave", "duration": 1,
      "bones": {
        "root": { "translate": [ { "time": 0, "x": 0, "y": 0, "curve": "stepped" }, { "time": 0.5, "x": 0, "y": 10 } ] },
        "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 90 }, { "time": 1, "angle": 0 } ],
                 "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 2, "y": 1 } ] } },
      "slots": { "arm": { "attachment": [ { "time": 0.75, "name": "open" }, { "time": 0.9, "name": null } ] } } } ],
    "animationName": "wave", "loop": true } } ] })";

} // namespace

// The stick's centre lies 5 along the arm, stretched by the arm's scale and turned with it. At
// 0.25 s the angle is halfway to 90 and the scale a quarter of the way from 1 to 2: 5 × 1.25 =
// 6.25 at 45 degrees, and a width of 10 × 1.25 = 12.5. At 0.5 s the body has stepped up by 10 and
// the arm points straight up at scale 1.5, so the centre is at 10 + 7.5 = 17.5.
TEST(SkeletonPose, BonesAndSlotsFollowTheirTimelinesAtTheTimesGiven)
{
    ::Engine::Runtime engine;
    auto loaded = engine.Templates().LoadObject(WAVER, "Waver.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
    SceneObject& o = engine.Scenes().CreateScene("Test").AddRoot(std::move(loaded.Value()));
    SkeletonAnimation& spine = *o.GetComponent<SkeletonAnimation>();
    struct Pose {
        float time;     // of the track, looping
        Vector2 arm;    // the arm bone in skeleton space
        Vector2 centre; // the arm slot's picture: centre, turn, size
        float rotation;
        Vector2 size;
        const char* picture;
    };
    // The sine and cosine of 45 degrees, which split the stick's offset evenly between x and y.
    const float s = 0.70710678f;
    const Pose poses[] = {
        {0.0f, {110, 0}, {115, 0}, 0, {10, 2}, "stick"},
        {0.25f, {110, 0}, {110 + 6.25f * s, 6.25f * s}, 45, {12.5f, 2}, "stick"},
        {0.5f, {110, 10}, {110, 17.5f}, 90, {15, 2}, "stick"}, // the stepped key has passed
        {0.75f, {110, 10}, {110 + 8.75f * s, 10 + 8.75f * s}, 45, {17.5f, 2}, "stick_open"},
        {1.25f, {110, 0}, {110 + 6.25f * s, 6.25f * s}, 45, {12.5f, 2}, "stick"}, // the next pass
    };
    float at = 0.0f;
    for (const Pose& p : poses) {
        SCOPED_TRACE(p.time);
        // The times in the table are absolute and a step is relative, so the difference is
        // stepped. The first pose, at 0, is read with no frame run at all: the skeleton must
        // already be posed once it has joined the scene.
        if (p.time > at) engine.Step(p.time - at);
        at = p.time;
        const Bone& arm = *BoneNamed(spine.GetSkeleton(), "arm");
        EXPECT_NEAR(arm.WorldX(), p.arm.x, 1e-3f);
        EXPECT_NEAR(arm.WorldY(), p.arm.y, 1e-3f);
        const Vector3 world = spine.BoneWorldPosition(arm);
        EXPECT_NEAR(world.x, 1000 + p.arm.x, 1e-3f);
        EXPECT_NEAR(world.y, 500 + p.arm.y, 1e-3f);
        const std::vector<DrawnRegion> regions = spine.GetSkeleton().Regions();
        ASSERT_EQ(regions.size(), 2u);
        EXPECT_EQ(regions[0].attachment->picture, "chest") << "the draw order is the slots'";
        // The arm sits on the body's own x axis and the body does not turn, so both have the same
        // height and the arm's expected y serves for the chest too.
        EXPECT_NEAR(regions[0].centre.y, p.arm.y, 1e-3f);
        const DrawnRegion& hand = regions[1];
        EXPECT_EQ(hand.attachment->picture, p.picture);
        EXPECT_NEAR(hand.centre.x, p.centre.x, 1e-3f);
        EXPECT_NEAR(hand.centre.y, p.centre.y, 1e-3f);
        EXPECT_NEAR(hand.rotation, p.rotation, 1e-3f);
        EXPECT_NEAR(hand.size.x, p.size.x, 1e-3f);
        EXPECT_NEAR(hand.size.y, p.size.y, 1e-3f);
        EXPECT_FLOAT_EQ(hand.color.g, 0.5f);
        EXPECT_FLOAT_EQ(hand.color.a, 0.8f);
    }
    // The skeleton's tint over the slot's colour; a slot with nothing to show draws nothing.
    spine.SetColor({1, 1, 1, 0.5f});
    // The tint multiplies the slot's own colour: 0.8 × 0.5 = 0.4.
    EXPECT_FLOAT_EQ(spine.GetSkeleton().Regions()[1].color.a, 0.4f);
    // `at` is 1.25 here, so this step goes to 1.95, which is 0.95 into the second pass. That is
    // past the key at 0.9 with a null name, so the arm's slot shows nothing and the chest is left
    // as the one region.
    engine.Step(1.95f - at);
    ASSERT_EQ(spine.GetSkeleton().Regions().size(), 1u);
    EXPECT_EQ(spine.GetSkeleton().Regions()[0].attachment->picture, "chest");
}

TEST(SkeletonData, SlotsAttachmentsAndTimelinesNameTheirProblems)
{
    struct Case {
        const char* name;
        SkeletonJson json;
        const char* expected;
    };
    // Valid lists for the cases to start from, so that each case goes wrong in the one list it
    // replaces and the error cannot come from elsewhere.
    const char* bones = R"([ { "name": "root" } ])";
    const char* slot = R"([ { "name": "s", "bone": "root" } ])";
    const char* hand = R"([ { "slot": "s", "name": "hand" } ])";
    const Case cases[] = {
        {"a slot on no bone", {bones, R"([ { "name": "s", "bone": "z" } ])", "", "", ""}, "bone"},
        {"an attachment of no slot", {bones, slot, R"([ { "slot": "t", "name": "a" } ])", "", ""}, "slot"},
        {"a setup attachment the slot lacks",
         {bones, R"([ { "name": "s", "bone": "root", "attachment": "x" } ])", hand, "", ""},
         "does not have"},
        {"a timeline of no bone",
         {bones, slot, hand, "",
          R"([ { "name": "a", "duration": 1, "bones": { "z": { "rotate": [ { "time": 0, "angle": 1 } ] } } } ])"},
         "no such bone"},
        {"an unknown timeline",
         {bones, slot, hand, "",
          R"([ { "name": "a", "duration": 1, "bones": { "root": { "shear": [ { "time": 0 } ] } } } ])"},
         "not a bone timeline"},
        {"a key past the end",
         {bones, slot, hand, "",
          R"([ { "name": "a", "duration": 1, "bones": { "root": { "rotate": [ { "time": 2, "angle": 1 } ] } } } ])"},
         "within the animation"},
        {"a key to no attachment",
         {bones, slot, hand, "",
          R"([ { "name": "a", "duration": 1, "slots": { "s": { "attachment": [ { "time": 0, "name": "foot" } ] } } } ])"},
         "names no attachment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ParseSkeletonData(c.json, error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

namespace {

// `count` JSON objects made by `item(i)`, as a list.
template <class Item>
std::string List(std::size_t count, Item item)
{
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) {
        // The item has to come back as a std::string, since the comma in front of it is a plain
        // character pointer and two of those cannot be added.
        out += (i ? "," : "") + item(i);
    }
    return out + "]";
}

std::string Bones(std::size_t count)
{
    // Makes a chain, each bone the child of the one before: b0, then b1 on b0, then b2 on b1.
    // SkeletonTesting::Bones hangs them all on b0 instead. At the limit this gives the deepest
    // tree the data may hold. The two functions have the same signature, so that one is called by
    // its qualified name in this file.
    return List(count, [](std::size_t i) {
        return R"({"name":"b)" + std::to_string(i) + (i ? R"(","parent":"b)" + std::to_string(i - 1) : "") + "\"}";
    });
}

// One slot per attachment "a<i>" on the root bone, and an animation that switches every slot
// to its attachment at 0.5 s.
struct ManySlots {
    std::string bones = R"([{"name":"root"}])", slots, attachments, animations;
    explicit ManySlots(std::size_t count)
    {
        const auto n = [](std::size_t i) { return std::to_string(i); };
        slots = List(count, [&](std::size_t i) { return R"({"name":"s)" + n(i) + R"(","bone":"root"})"; });
        attachments =
            List(count, [&](std::size_t i) { return R"({"slot":"s)" + n(i) + R"(","name":"a)" + n(i) + "\"}"; });
        std::string timelines;
        for (std::size_t i = 0; i < count; ++i) {
            // A null name at 0 hides the slot and the key at 0.5 shows its attachment, which gives
            // every slot a change in the same frame.
            timelines += (i ? "," : "") + std::string(R"("s)") + n(i) +
                         R"(":{"attachment":[{"time":0,"name":null},{"time":0.5,"name":"a)" + n(i) + "\"}]}";
        }
        animations = R"([{"name":"show","duration":1,"slots":{)" + timelines + "}}]";
    }
    SkeletonJson Json() const { return {bones, slots, attachments, "", animations}; }
};

// An animation `duration` long with `count` events at time 0 named "e<i>", each `text` long.
std::string EventsAtZero(std::size_t count, float duration, std::size_t text = 0)
{
    const std::string events = List(count, [&](std::size_t i) {
        return R"({"name":"e)" + std::to_string(i) + R"(","time":0,"string":")" + std::string(text, 'x') + "\"}";
    });
    // std::to_string writes six decimals, so the shortest duration that can be given here is
    // 0.000001; anything much smaller would be written as zero.
    return R"([{"name":"idle","duration":)" + std::to_string(duration) + R"(,"events":)" + events + "}]";
}

} // namespace

// Each kind a skeleton holds has a limit: data at it loads, data over it is refused naming
// the limit (and a hundred thousand bones are refused before any is read).
TEST(SkeletonData, DataOverALimitIsRefusedNamingTheLimit)
{
    using L = SkeletonLimits;
    const std::string root = R"([{"name":"root"}])";
    const std::string slot = R"([{"name":"s","bone":"root"}])";
    // Key times are i / count, which rise from 0 and stay below the duration of 1. Even with 4097
    // keys they are about 0.000244 apart, so they remain distinct in the six decimals written, and
    // the count is the one thing that can be refused.
    const auto keys = [](std::size_t count) {
        const std::string list = List(count, [&](std::size_t i) {
            return R"({"time":)" + std::to_string(static_cast<double>(i) / static_cast<double>(count)) +
                   R"(,"angle":1})";
        });
        return R"([{"name":"spin","duration":1,"bones":{"root":{"rotate":)" + list + "}}}]";
    };
    const auto named = [](std::size_t count, const char* prefix, const char* rest) {
        return List(count, [=](std::size_t i) {
            return "{\"name\":\"" + std::string(prefix) + std::to_string(i) + "\"" + rest + "}";
        });
    };
    const std::string bones = Bones(L::BONES), moreBones = Bones(L::BONES + 1), manyBones = Bones(100'000);
    // Each slot brings an attachment with it. The larger set has 257 of both, over the limit for
    // slots but far below the 1024 attachments allowed, so the slots are what must be named.
    const ManySlots slots(L::SLOTS), moreSlots(L::SLOTS + 1);
    const std::string attachments = named(L::ATTACHMENTS, "a", R"(,"slot":"s")");
    const std::string moreAttachments = named(L::ATTACHMENTS + 1, "a", R"(,"slot":"s")");
    const std::string skins = named(L::SKINS, "k", ""), moreSkins = named(L::SKINS + 1, "k", "");
    const std::string animations = named(L::ANIMATIONS, "n", R"(,"duration":1)");
    const std::string moreAnimations = named(L::ANIMATIONS + 1, "n", R"(,"duration":1)");
    const std::string events = EventsAtZero(L::EVENTS_PER_ANIMATION, 1),
                      moreEvents = EventsAtZero(L::EVENTS_PER_ANIMATION + 1, 1);
    // The characters of event names ("e0".."e999") and strings, just at and just over the limit.
    const std::size_t names = 10 * 2 + 90 * 3 + 900 * 4;
    // The division drops a remainder below 1000, so this text ends at most 999 characters under
    // the limit. One character more in each of the 1000 events adds 1000 to the total, which is
    // then over whatever the remainder was.
    const std::size_t text = (L::EVENT_TEXT - names) / L::EVENTS_PER_ANIMATION;
    const std::string eventText = EventsAtZero(L::EVENTS_PER_ANIMATION, 1, text);
    const std::string moreEventText = EventsAtZero(L::EVENTS_PER_ANIMATION, 1, text + 1);
    const std::string timelineKeys = keys(L::KEYS_PER_TIMELINE), moreTimelineKeys = keys(L::KEYS_PER_TIMELINE + 1);
    struct Case {
        const char* what;
        SkeletonJson json;
        const char* refusal; // nullptr: it loads
    };
    // The refusals spell out the numbers, so changing a value in SkeletonLimits means changing the
    // text here as well.
    const Case cases[] = {
        {"bones", {bones, "", "", "", ""}, nullptr},
        {"bones over", {moreBones, "", "", "", ""}, "513 bones are over the limit of 512"},
        {"a hundred thousand bones", {manyBones, "", "", "", ""}, "100000 bones are over the limit of 512"},
        {"slots", slots.Json(), nullptr},
        {"slots over", moreSlots.Json(), "257 slots are over the limit of 256"},
        {"attachments", {root, slot, attachments, "", ""}, nullptr},
        {"attachments over", {root, slot, moreAttachments, "", ""}, "1025 attachments are over the limit of 1024"},
        {"skins", {root, "", "", skins, ""}, nullptr},
        {"skins over", {root, "", "", moreSkins, ""}, "65 skins are over the limit of 64"},
        {"animations", {root, "", "", "", animations}, nullptr},
        {"animations over", {root, "", "", "", moreAnimations}, "257 animations are over the limit of 256"},
        {"keys", {root, "", "", "", timelineKeys}, nullptr},
        {"keys over", {root, "", "", "", moreTimelineKeys}, "4097 keys in one timeline are over the limit of 4096"},
        {"events", {root, "", "", "", events}, nullptr},
        {"events over", {root, "", "", "", moreEvents}, "1001 events in animation 'idle' are over the limit of 1000"},
        {"event text", {root, "", "", "", eventText}, nullptr},
        {"event text over",
         {root, "", "", "", moreEventText},
         "characters of event names and strings are over the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        bool overLimit = false;
        const auto data = ParseSkeletonData(c.json, error, &overLimit);
        EXPECT_EQ(data == nullptr, c.refusal != nullptr) << error;
        // The flag tells data that is too large from data that is malformed. Both give null and an
        // error, but the flag is expected for the first kind.
        EXPECT_EQ(overLimit, c.refusal != nullptr);
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

// A skeleton over a limit in a template, whichever limit: the template loads, one error names
// the file, the object and the limit, and the skeleton draws and says nothing more.
TEST(SkeletonData, ASkeletonOverALimitInATemplateDrawsNothingAndTheRestLoads)
{
    std::vector<SkeletonTesting::OverALimit> cases = SkeletonTesting::OverEachLimit();
    cases.push_back({"a ten-megabyte bone name",
                     {"[{\"name\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}]"},
                     "a name of 10485760 characters (bone 'xxx"});
    for (const SkeletonTesting::OverALimit& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        bool overLimit = false;
        // Parsed directly first, to pin down the refusal itself; the same lists then go through a
        // template, where the refusal has to end up in the log.
        EXPECT_EQ(ParseSkeletonData(c.lists.Json(), error, &overLimit), nullptr);
        EXPECT_TRUE(overLimit);
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error.substr(0, 2000);
        EXPECT_LT(error.size(), 2000u) << "a name too long is quoted cut short";

        ::Engine::Runtime engine;
        // The skin and the animation asked for here are not in any data that was loaded, because
        // the lists are refused. Missing names would normally bring warnings of their own, and the
        // count of warnings below must still be 0.
        const std::string object =
            R"({ "name": "Avatar", "children": [ { "name": "Animation_Root", "components": [
              { "type": "SkeletonAnimation", "fields": )" +
            c.lists.Fields(R"(, "skin": "girl", "animationName": "idle")") + " } ] } ] }";
        LogCapture capture;
        auto loaded = engine.Templates().LoadObject(object, "keno/data/prefabs/ui/gamepage.json");
        if (object.size() > TemplateLoader::MAX_TEXT_BYTES) {
            // Too long a page to read at all: refused whole.
            ASSERT_FALSE(loaded.Ok());
            EXPECT_NE(loaded.ErrorMessage().find("bytes are over the limit"), std::string::npos)
                << loaded.ErrorMessage();
            continue;
        }
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        SceneObject& o = engine.Scenes().CreateScene("Test").AddRoot(std::move(loaded.Value()));
        SkeletonAnimation* spine = o.GetComponentInChildren<SkeletonAnimation>();
        ASSERT_NE(spine, nullptr);
        // Null as for any unknown name, but without the warning the mermaid's state gives for
        // "Missing". The one error from loading already explains why nothing plays.
        EXPECT_EQ(spine->GetAnimationState().SetAnimation(0, "win", false), nullptr);
        engine.StepFrames(3, 0.1f);
        EXPECT_TRUE(spine->GetSkeleton().Regions().empty());
        EXPECT_EQ(LogCount(capture, LogLevel::Error), 1) << LogText(capture);
        EXPECT_EQ(LogCount(capture, LogLevel::Warning), 0) << LogText(capture);
        EXPECT_TRUE(LogContains(capture, "keno/data/prefabs/ui/gamepage.json: Avatar/Animation_Root", LogLevel::Error))
            << LogText(capture).substr(0, 2000);
        EXPECT_TRUE(LogContains(capture, c.refusal, LogLevel::Error)) << LogText(capture).substr(0, 2000);
        EXPECT_LT(LogText(capture).size(), 2000u) << "a name too long is quoted cut short";
    }
}

// A skeleton at every limit at once loads, and reading it names nothing it lacks; a page
// holds two of them, not fifty, and no more skeletons, slots or items together than
// a file may hold: such a page is refused whole, naming the limit.
TEST(SkeletonData, ASkeletonAtEveryLimitLoadsAndAPageHoldsNoMoreThanAFileMay)
{
    using SkeletonTesting::Page;
    const SkeletonTesting::SkeletonTexts atLimits = SkeletonTesting::AtEveryLimit();
    std::string error;
    // Starts as true so that the check below proves the parse writes false when it succeeds, not
    // just that it leaves the flag alone.
    bool overLimit = true;
    const auto data = ParseSkeletonData(atLimits.Json(), error, &overLimit);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_FALSE(overLimit);
    EXPECT_EQ(data->Bones().size(), SkeletonLimits::BONES);
    EXPECT_EQ(data->Slots().size(), SkeletonLimits::SLOTS);
    EXPECT_EQ(data->Attachments().size(), SkeletonLimits::ATTACHMENTS);
    EXPECT_EQ(SkeletonTestAccess::Skins(*data).size(), SkeletonLimits::SKINS);
    EXPECT_EQ(SkeletonTestAccess::Animations(*data).size(), SkeletonLimits::ANIMATIONS);
    std::size_t keys = 0;
    for (const SkeletonAnimationData& a : SkeletonTestAccess::Animations(*data)) {
        // Events count towards the same total as keys, so both are added up, and the sum must meet
        // the limit exactly.
        keys += a.events.size();
        for (const auto& t : a.boneTimelines) keys += t.keys.size();
        for (const auto& t : a.attachmentTimelines) keys += t.keys.size();
        for (const auto& t : a.colorTimelines) keys += t.keys.size();
    }
    EXPECT_EQ(keys, SkeletonLimits::KEYS);

    // Skeletons each a skin of every bone: 33 thousand items, 170 kB of text.
    SkeletonTesting::SkeletonTexts skinned;
    skinned.bones = SkeletonTesting::Bones(SkeletonLimits::BONES);
    const std::string allBones =
        SkeletonTesting::List(SkeletonLimits::BONES, [](std::size_t i) { return "\"b" + std::to_string(i) + "\""; });
    skinned.skins = SkeletonTesting::List(SkeletonLimits::SKINS, [&](std::size_t i) {
        return R"({"name":"k)" + std::to_string(i) + R"(","bones":)" + allBones + "}";
    });
    const auto times = [](std::size_t count, const std::string& object) {
        std::vector<std::string> objects;
        for (std::size_t i = 0; i < count; ++i) objects.push_back(object);
        return objects;
    };
    const SkeletonTesting::SkeletonTexts tiny{R"([{"name":"root"}])"};
    struct Case {
        const char* what;
        std::string page;
        const char* refusal; // nullptr: it loads
    };
    // Two skeletons at every limit also fill the 512 slots of a file, at 256 each. Fifty are
    // within the 64 skeletons allowed but refused for the length of the text, ahead of any count
    // of what they hold. The case one slot over has 256 + 256 + 0 + 1 = 513: the skeleton without
    // slots in between must not upset the sum. Eight skinned skeletons stay well under 64 and are
    // refused for their items, 64 × 512 bone names in the skins of each.
    const Case cases[] = {
        {"two at every limit", Page(times(2, atLimits.Object("Avatar"))), nullptr},
        {"fifty at every limit", Page(times(50, atLimits.Object("Avatar"))), "bytes are over the limit of"},
        {"as many as a file may hold", Page(times(SkeletonLimits::SKELETONS_PER_FILE, tiny.Object("Fish"))), nullptr},
        {"one more than a file may hold", Page(times(SkeletonLimits::SKELETONS_PER_FILE + 1, tiny.Object("Fish"))),
         "over the limit of 64 skeletons one file may hold"},
        {"as many slots as a file may hold",
         Page(times(SkeletonLimits::SLOTS_PER_FILE / SkeletonLimits::SLOTS,
                    SkeletonTesting::Slotted(SkeletonLimits::SLOTS).Object("Avatar"))),
         nullptr},
        {"one slot more than a file may hold",
         Page({SkeletonTesting::Slotted(SkeletonLimits::SLOTS_PER_FILE - SkeletonLimits::SLOTS).Object("Avatar"),
               SkeletonTesting::Slotted(SkeletonLimits::SLOTS).Object("Avatar"), tiny.Object("Fish"),
               SkeletonTesting::Slotted(1).Object("Avatar")}),
         "over the limit of 512 slots the skeletons of one file may hold together"},
        {"more items than a file may hold", Page(times(8, skinned.Object("Avatar"))),
         "items the skeletons of one file may hold together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::Engine::Runtime engine;
        LogCapture capture;
        auto loaded = engine.Templates().LoadObject(c.page, "keno/data/prefabs/ui/gamepage.json");
        EXPECT_EQ(loaded.Ok(), c.refusal == nullptr) << (loaded.Ok() ? "" : loaded.ErrorMessage());
        if (c.refusal && !loaded.Ok()) {
            EXPECT_NE(loaded.ErrorMessage().find(c.refusal), std::string::npos) << loaded.ErrorMessage();
        }
        // A page refused whole reports it through the result and logs no error. This differs from
        // a single skeleton over its own limit, where the page loads and the log carries the
        // message.
        EXPECT_EQ(LogCount(capture, LogLevel::Error), 0) << LogText(capture).substr(0, 2000);
    }
}

// Timelines hold the indices of what they pose, found by name once as the data is read: a
// frame looks no name up, however many slots switch their attachments in it.
TEST(SkeletonPose, AFramePosesByTheIndicesItsTimelinesWereReadWith)
{
    std::string error;
    // The temporary lives to the end of this full expression, so its text is still there while it
    // is parsed.
    const auto data = ParseSkeletonData(ManySlots(SkeletonLimits::SLOTS).Json(), error);
    ASSERT_NE(data, nullptr) << error;
    const auto& timelines = SkeletonTestAccess::Animations(*data).at(0).attachmentTimelines;
    ASSERT_EQ(timelines.size(), SkeletonLimits::SLOTS);
    for (const std::size_t i : {std::size_t{0}, std::size_t{234}, SkeletonLimits::SLOTS - 1}) {
        const std::string n = std::to_string(i);
        // Searched by slot index, so the test does not depend on the order the timelines were read
        // in.
        const auto timeline = std::find_if(timelines.begin(), timelines.end(), [&](const AttachmentTimeline& t) {
            return t.slot == data->FindSlot("s" + n);
        });
        ASSERT_NE(timeline, timelines.end()) << "s" << n;
        ASSERT_EQ(timeline->keys.size(), 2u);
        EXPECT_EQ(timeline->keys[0].attachment, -1);
        EXPECT_EQ(timeline->keys[1].attachment, data->FindAttachmentIndex(timeline->slot, "a" + n));
        // Rules out that the line above passed because both sides were -1, the answer for a name
        // not found.
        EXPECT_GE(timeline->keys[1].attachment, 0);
    }
    Skeleton skeleton(data);
    AnimationState state(data);
    ASSERT_NE(state.SetAnimation(0, "show", true), nullptr);
    for (const float step : {0.25f, 0.5f, 0.5f}) { // 0.25: none shown; 0.75: all; 1.25: none
        state.Update(step);
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        const bool shown = state.GetCurrent(0)->AnimationTime() >= 0.5f;
        EXPECT_EQ(skeleton.Regions().size(), shown ? SkeletonLimits::SLOTS : 0u);
    }
}

// However many passes of a loop a frame spans, it raises each event once: a thousand events at
// 0 in an idle a millionth of a second long raise a thousand a frame, each once.
TEST(SkeletonEvents, AFrameRaisesEachEventAtMostOnceHoweverManyLoopsItSpans)
{
    struct Case {
        const char* what;
        float duration;
        float playedBefore;
        float step;
        std::vector<std::string> raised; // of the events at 0, 0.25 and 0.5
    };
    // An event belongs to a frame if the track passes or reaches it after where it stood. From 0.4
    // by 0.7 the track passes 0.5 and then the start of the next pass, giving h and z. From 0.3 by
    // 5 it goes round five times, and the order is the one met on the way round: h, z, q. Standing
    // on 0.25, q was raised by the frame before, so it comes last. On the first frame nothing has
    // been raised yet, so z at 0 comes first.
    const Case cases[] = {
        {"within a pass", 1.0f, 0.1f, 0.3f, {"q"}},
        {"over a pass's end", 1.0f, 0.4f, 0.7f, {"h", "z"}},
        {"over many passes: from where it stood round to there", 1.0f, 0.3f, 5.0f, {"h", "z", "q"}},
        {"the first frame over many passes: each once", 1.0f, 0.0f, 3.0f, {"z", "q", "h"}},
        {"over many passes from a key's time: that key once, last", 1.0f, 0.25f, 3.0f, {"h", "z", "q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto data = ParseSkeletonData(
            "", "",
            R"([{"name":"idle","duration":)" + std::to_string(c.duration) +
                R"(,"events":[{"name":"z","time":0},{"name":"q","time":0.25},{"name":"h","time":0.5}]}])",
            error);
        ASSERT_NE(data, nullptr) << error;
        AnimationState state(data);
        std::vector<std::string> raised;
        int completes = 0;
        state.event.Add([&](TrackEntry&, const SkeletonEvent& e) { raised.push_back(e.name); });
        state.complete.Add([&](TrackEntry&) { ++completes; });
        state.SetAnimation(0, "idle", true);
        // With nothing played before, Update is left out altogether, so the measured step is the
        // track's very first and the event at 0 is still to come.
        if (c.playedBefore > 0.0f) state.Update(c.playedBefore);
        raised.clear();
        completes = 0;
        state.Update(c.step);
        EXPECT_EQ(raised, c.raised);
        // Completion is held to the same rule as events: one at most in a frame, even when the
        // step runs over five ends.
        EXPECT_LE(completes, 1);
    }

    std::string error;
    const auto data = ParseSkeletonData("", "", EventsAtZero(SkeletonLimits::EVENTS_PER_ANIMATION, 1e-6f), error);
    ASSERT_NE(data, nullptr) << error;
    AnimationState state(data);
    std::vector<int> raised(SkeletonLimits::EVENTS_PER_ANIMATION);
    // The number after the "e" in the name is the index of the counter, so "e17" counts in place
    // 17.
    state.event.Add([&](TrackEntry&, const SkeletonEvent& e) { ++raised[std::stoul(e.name.substr(1))]; });
    state.SetAnimation(0, "idle", true);
    // A frame of 1/60 s covers more than sixteen thousand passes of this loop. After frame 2, say,
    // every counter must stand at exactly 2: a lower number would be an event skipped and a higher
    // one an event raised more than once in a frame.
    for (int frame = 1; frame <= 3; ++frame) {
        state.Update(1.0f / 60.0f);
        EXPECT_EQ(std::count(raised.begin(), raised.end(), frame), static_cast<long>(raised.size())) << frame;
    }
    EXPECT_EQ(ParseSkeletonData("", "", EventsAtZero(20'000, 1e-6f, 200), error), nullptr);
    EXPECT_NE(error.find("over the limit"), std::string::npos) << error;
}
