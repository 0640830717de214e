// The fish game's display helpers and its one-shot timer, on an engine stepped by hand.

#include "engine/app/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphics.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/UpdatePass.h"
#include "games/fish/shell/net/RequestAgain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {
namespace {

using Layer = ObjectSorting::SortingLayer;

// Depth falls as layer and order rise: Layer1 starts at 9000, and each further layer takes off
// 1000, each order 1, while the sub-order is added. Layer5 with order 10 and sub-order 0.25 gives
// 5000 - 10 + 0.25 = 4990.25. An order of 1000 uses up a whole layer, so larger orders would reach
// into the next one.
TEST(ObjectSorting, AHigherLayerOrOrderIsNearer)
{
    struct Case {
        Layer layer;
        unsigned order;
        float sub;
        float depth;
    };
    const Case cases[] = {
        {Layer::Layer1, 0, 0.0f, 9000.0f}, {Layer::Layer1, 1000, 0.0f, 8000.0f},
        {Layer::Layer2, 0, 0.0f, 8000.0f}, // equal across neighbouring layers
        {Layer::Layer9, 1000, 0.0f, 0.0f}, {Layer::Layer5, 10, 0.25f, 4990.25f},
    };
    Engine::Runtime engine;
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Fish"));
    // An x and y other than zero show that the component writes only z.
    object.GetTransform().SetPosition({12.0f, 34.0f, 0.0f});
    auto& sorting = object.AddComponent<ObjectSorting>();
    for (const Case& c : cases) {
        sorting.sortingLayer = c.layer;
        sorting.sortingOrder = c.order;
        sorting.subSortingOrder = c.sub;
        EXPECT_FLOAT_EQ(sorting.Depth(), c.depth);
        // Depth() follows the fields at once, but the transform takes the new depth only when a
        // frame runs.
        engine.Step(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(object.GetTransform().Position().z, c.depth) << "after the frame";
        EXPECT_FLOAT_EQ(object.GetTransform().Position().x, 12.0f);
    }
}

// Under a moved, scaled and turned parent an object is put at its depth in the world, keeps its
// place on the table, and is put back when its parent's depth changes.
TEST(ObjectSorting, AnObjectUnderATurnedScaledParentKeepsItsDepthInTheWorld)
{
    Engine::Runtime engine;
    auto& table = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Layer"));
    // The parent's own z and its z scale of 0.37 both enter the child's world depth, so writing
    // Depth() straight into the local z would miss it.
    table.GetTransform().SetLocalPosition({40.0f, -25.0f, 3.0f});
    table.GetTransform().SetLocalScale({1.5f, 0.8f, 0.37f});
    table.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Fish"), &table);
    object.GetTransform().SetLocalPosition({12.0f, 34.0f, 0.5f});
    auto& sorting = object.AddComponent<ObjectSorting>();
    sorting.sortingLayer = Layer::Layer5;
    sorting.sortingOrder = 10;
    // Taken before the first frame as the reference for x and y. The parent turns only about z, so
    // a change of the child's local z cannot move it across the table.
    const Engine::Vector3 place = object.GetTransform().Position();
    // The second round moves only the parent. For a depth of 4990 the local z has to go from (4990
    // - 3) / 0.37, about 13478, to (4990 + 120) / 0.37, about 13811, so a component that wrote its
    // depth only once, or only when its own fields changed, would fail here.
    for (const float parentDepth : {3.0f, -120.0f}) {
        SCOPED_TRACE(parentDepth);
        Engine::Vector3 at = table.GetTransform().LocalPosition();
        at.z = parentDepth;
        table.GetTransform().SetLocalPosition(at);
        engine.Step(1.0f / 30.0f);
        const Engine::Vector3 world = object.GetTransform().Position();
        EXPECT_FLOAT_EQ(world.z, sorting.Depth());
        EXPECT_NEAR(world.x, place.x, 1e-3f);
        EXPECT_NEAR(world.y, place.y, 1e-3f);
    }
}

// A page with one child of each kind that can fade. The starting alphas differ, 0.8 for the image,
// the default for the text and 0.5 for the sprite, so a test can tell whether each element returns
// to its own value. The scene owns the objects; the pointers hold as long as `engine` does.
struct FadeField {
    FadeField()
    {
        root = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Page"));
        auto& imageObject = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Image"), root);
        image = &imageObject.AddComponent<Engine::Image>();
        image->color.a = 0.8f;
        auto& textObject = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Text"), root);
        text = &textObject.AddComponent<Engine::Text>();
        auto& spriteObject = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Sprite"), root);
        sprite = &spriteObject.AddComponent<Engine::SpriteRenderer>();
        sprite->color.a = 0.5f;
    }
    Engine::Runtime engine;
    Engine::SceneObject* root = nullptr;
    Engine::Image* image = nullptr;
    Engine::Text* text = nullptr;
    Engine::SpriteRenderer* sprite = nullptr;
};

// Created hidden, the control sets the alphas to 0 but remembers the original ones. Ten steps, the
// first of them at once, leave nine waits of 0.1 s, hence 0.9 s; the first step brings the image
// to 0.8 / 10 = 0.08.
TEST(AlphaColorControl, ShowBringsEveryElementBackInTenStepsOver0_9s)
{
    FadeField f;
    AlphaColorControl control(f.engine.Tweens(), *f.root, true);
    EXPECT_FALSE(control.IsActive());
    EXPECT_FLOAT_EQ(f.image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(f.sprite->color.a, 0.0f);
    int calls = 0;
    control.Show([&] { ++calls; });
    EXPECT_NEAR(f.image->color.a, 0.08f, 1e-5f) << "the first step at once";
    // Time is checked at 0.85 s and 0.95 s, on either side of the end, so rounding in the summed
    // steps cannot decide the result.
    f.engine.StepFrames(17, 0.05f);
    EXPECT_FALSE(control.IsActive()) << "0.85 s";
    EXPECT_EQ(calls, 0);
    f.engine.StepFrames(2, 0.05f);
    EXPECT_TRUE(control.IsActive()) << "0.95 s";
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(f.image->color.a, 0.8f, 1e-5f);
    EXPECT_NEAR(f.text->color.a, 1.0f, 1e-5f);
    EXPECT_NEAR(f.sprite->color.a, 0.5f, 1e-5f);
    // Another half second shows that the callback does not run a second time.
    f.engine.StepFrames(5, 0.1f);
    EXPECT_EQ(calls, 1);
}

// IsActive stays false until a show has finished, so a Hide in the middle of one finds the control
// hidden already. It calls back inside the call and does not stop the fade, which is complete
// after the 1.0 s stepped here.
TEST(AlphaColorControl, AHideWhileAShowRunsCallsBackAtOnceAndLeavesTheShow)
{
    FadeField f;
    AlphaColorControl control(f.engine.Tweens(), *f.root, true);
    control.Show();
    int hidden = 0;
    control.Hide([&] { ++hidden; });
    EXPECT_EQ(hidden, 1) << "not yet shown: already the hidden state";
    f.engine.StepFrames(10, 0.1f);
    EXPECT_TRUE(control.IsActive());
    EXPECT_NEAR(f.image->color.a, 0.8f, 1e-5f);
}

TEST(AlphaColorControl, CollectionsTakeWhatTheirNamesSayInTheSystem)
{
    struct Case {
        ColorCollection collection;
        bool image, text, sprite;
    };
    const Case cases[] = {
        {ColorCollection::All, true, true, true},
        {ColorCollection::TextOnly, true, false, false},
        {ColorCollection::ImageOnly, false, true, false},
        {ColorCollection::SpriteRenderersOnly, false, false, true},
    };
    for (const Case& c : cases) {
        FadeField f;
        AlphaColorControl control(f.engine.Tweens(), *f.root, true, c.collection);
        // Creating the control hidden sets the alpha to 0 just for the elements its collection
        // takes. The others keep their 0.8, 1 and 0.5, so a zero alpha tells which were taken.
        EXPECT_EQ(f.image->color.a == 0.0f, c.image);
        EXPECT_EQ(f.text->color.a == 0.0f, c.text);
        EXPECT_EQ(f.sprite->color.a == 0.0f, c.sprite);
    }
}

// The group is given the engine's time but is not a component here, so each step of the engine
// needs its own Update call to move the fade on.
TEST(RendererGroup, AFadeReachesItsEndExactlyAtItsDurationAndCompletesOnce)
{
    FadeField f;
    RendererGroup group(f.engine.GetTime(), *f.root);
    int completes = 0;
    group.CompleteEvent.Add([&] { ++completes; });
    group.Fade(1.0f, 0.0f, 2.0f);
    f.engine.Step(0.5f);
    group.Update();
    EXPECT_GT(f.sprite->color.a, 0.0f);
    EXPECT_LT(f.sprite->color.a, 1.0f);
    // 0.5 + 1.5 is exactly the duration of 2.0, so this update must set the end value itself, not
    // one just short of it, and raise the event. The update after it must not raise it again.
    f.engine.Step(1.5f);
    group.Update();
    EXPECT_FLOAT_EQ(f.sprite->color.a, 0.0f);
    EXPECT_EQ(completes, 1);
    f.engine.Step(1.0f);
    group.Update();
    EXPECT_EQ(completes, 1);
}

// Even a delay of zero waits for the next step, so code after the call can rely on the action not
// having run yet.
TEST(InternalTools, DoActionDelayedRunsLaterNeverInsideTheCall)
{
    Engine::Runtime engine;
    int calls = 0;
    InternalTools::DoActionDelayed(
        engine.Tweens(), [&] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 0);
    engine.Step(1.0f / 30.0f);
    EXPECT_EQ(calls, 1);
    // Without an action nothing is scheduled, and the returned tween is inactive, so a caller may
    // still ask it for its state.
    EXPECT_FALSE(InternalTools::DoActionDelayed(engine.Tweens(), nullptr, 1.0f).IsActive());

    InternalTools::DoActionDelayed(
        engine.Tweens(), [&] { ++calls; }, 0.5f);
    // The pending action lives in the tween manager. The 3 s stepped afterwards are well past its
    // 0.5 s delay, so it would have run had it survived.
    engine.Tweens().KillAll();
    engine.StepFrames(30, 0.1f);
    EXPECT_EQ(calls, 1) << "killing all tweens cancels a pending callback";
}

TEST(InternalTools, ReplaceLineBreaks)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Each marker is the three characters %n% and is replaced as a whole. Two in a row become two
    // line breaks; they do not share a percent sign.
    const Case cases[] = {{"", ""}, {"no marker", "no marker"}, {"two%n%lines", "two\nlines"}, {"%n%%n%", "\n\n"}};
    for (const Case& c : cases) EXPECT_EQ(InternalTools::ReplaceLineBreaks(c.in), c.out);
}

// Request returns whether it has scheduled a sending. It refuses in two cases, both tested here:
// while one is waiting, and once three have been accepted since the last Reset.
TEST(RequestAgain, WaitsASecondAndStopsAfterThreeInARow)
{
    Engine::Runtime engine;
    Gameplay::RequestAgain again;
    int sent = 0;
    auto send = [&] { ++sent; };
    EXPECT_TRUE(again.Request(engine.Tweens(), send));
    // This refusal must not use up an attempt. If it did, the count would reach three one request
    // too early, and the second pass of the loop below would be refused.
    EXPECT_FALSE(again.Request(engine.Tweens(), send)) << "one is pending";
    engine.StepFrames(9, 0.1f);
    EXPECT_EQ(sent, 0);
    engine.StepFrames(2, 0.1f);
    EXPECT_EQ(sent, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(again.Request(engine.Tweens(), send));
        // 1.1 s lets the waiting request go out before the next is made, so the refusal after the
        // loop comes from the count and not from a pending one.
        engine.StepFrames(11, 0.1f);
    }
    EXPECT_EQ(sent, 3);
    EXPECT_FALSE(again.Request(engine.Tweens(), send)) << "three in a row";
    again.Reset();
    EXPECT_TRUE(again.Request(engine.Tweens(), send)) << "a usable answer starts the count again";
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel::Helpers {
namespace {

TEST(ScreenAspectObjectScaler, ScalesToTheScreensAspectOnlyWhenItDiffersFromTheReference)
{
    struct Case {
        int width, height;
        float scale;
    };
    // The factor is the screen's aspect, at most 1.77, over 16:9, times initialScale. 2340 / 1080
    // gives 1.77 / 1.7778 = 0.995625, and a square screen 0.5625 * 1.5 = 0.84375.
    const Case cases[] = {
        {1920, 1080, 2.0f},             // the reference size: the template's scale stays
        {2340, 1080, 0.995625f * 1.5f}, // 2.17 clamped to 1.77
        {1080, 1080, 1.0f / (16.0f / 9.0f) * 1.5f},
    };
    for (const Case& c : cases) {
        Engine::Runtime engine;
        engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Background"));
        // Unlike initialScale on purpose: x shows whether the object kept its 2.0 or was scaled
        // from 1.5. The z of 3 has to survive in each case.
        object.GetTransform().SetLocalScale({2.0f, 2.0f, 3.0f});
        auto& scaler = object.AddComponent<ScreenAspectObjectScaler>();
        scaler.initialScale = {1.5f, 1.5f};
        engine.Step(1.0f / 30.0f);
        EXPECT_NEAR(object.GetTransform().LocalScale().x, c.scale, 1e-4f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(object.GetTransform().LocalScale().z, 3.0f);
    }
}

// The leader is moved after the copy is set up, so the values must be read during the frame.
// Position is compared in the world, scale as the local one. The leader is a sibling, found by
// searching below the common parent.
TEST(TransformCopy, FollowsItsTargetEachFrame)
{
    Engine::Runtime engine;
    auto& root = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Root"));
    auto& leader = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Leader"), &root);
    auto& follower = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Follower"), &root);
    auto& copy = follower.AddComponent<TransformCopy>();
    copy.target = "Leader"; // looked up below the object, then below each ancestor
    copy.copyScale = true;
    leader.GetTransform().SetPosition({10.0f, 20.0f, 0.0f});
    leader.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    engine.Step(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(follower.GetTransform().Position().x, 10.0f);
    EXPECT_FLOAT_EQ(follower.GetTransform().Position().y, 20.0f);
    EXPECT_FLOAT_EQ(follower.GetTransform().LocalScale().x, 2.0f);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Helpers

#include "games/fish/shell/helpers/AnimationSequence.h"

namespace Quastrodel::Tuzmerel::Helpers {
namespace {

// An animation on a sprite renderer whose events are written into `journal`, so tests can check
// both their order and their number. The handlers capture `this`, so the object must stay where it
// was built.
struct Animation {
    explicit Animation(int frames)
    {
        auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Effect"));
        renderer = &object.AddComponent<Engine::SpriteRenderer>();
        sequence = &object.AddComponent<AnimationSequence>();
        std::vector<Engine::SpritePtr> sprites;
        // Each sprite is named after its index, so the renderer's sprite name tells which frame is
        // showing.
        for (int i = 0; i < frames; ++i) sprites.push_back(std::make_shared<Engine::Sprite>("f" + std::to_string(i)));
        sequence->LoadFrames(sprites, false);
        sequence->animationName = "Burst";
        sequence->LoopPointReachedEvent.Add([this] { journal.push_back("loop point"); });
        // The flag separates the two ways to end: "stopped" for a forced end, "ended" for one that
        // ran its course.
        sequence->AnimationEndedEvent.Add(
            [this](const std::string& name, bool force) { journal.push_back(name + (force ? " stopped" : " ended")); });
        // A frame of zero length lets the new components take part in a frame before anything is
        // played, without adding to the times the tests count.
        engine.Step(0.0f);
    }
    Engine::Runtime engine;
    Engine::SpriteRenderer* renderer = nullptr;
    AnimationSequence* sequence = nullptr;
    std::vector<std::string> journal;
};

// The first frame shows at time 0, so twelve frames have eleven gaps and the pass ends at 11/12 =
// 0.917 s, not at 1 s. The frame is elapsed time times fps, rounded up: 0.25 * 12 gives f3, and
// 0.91 * 12 = 10.92 gives f11.
TEST(AnimationSequence, OnePassOfTwelveFramesAtTwelveASecondEndsAfterElevenTwelfths)
{
    Animation a(12);
    a.sequence->Play(12.0f, false, 0);
    a.engine.Step(0.25f);
    EXPECT_EQ(a.renderer->SpriteName(), "f3") << "frame k while (k-1)/fps < elapsed <= k/fps";
    a.engine.Step(0.66f); // 0.91 s: the last frame
    EXPECT_EQ(a.renderer->SpriteName(), "f11");
    EXPECT_TRUE(a.journal.empty());
    a.engine.Step(0.02f); // past 11/12 s
    // The loop point is raised before the end, and a single pass raises it too, so a listener to
    // both hears them in this order.
    EXPECT_EQ(a.journal, (std::vector<std::string>{"loop point", "Burst ended"}));
    EXPECT_FALSE(a.sequence->isPlaying);
}

TEST(AnimationSequence, ALoopStartsAgainAtFrameZeroAndDisablingStopsByForce)
{
    Animation a(4);
    a.sequence->Play(4.0f, true, 0);
    // Four frames at 4 per second end their pass at 3/4 = 0.75 s. At 0.8 s the loop has begun
    // again at f0, with one loop point and no end event. 0.3 s later, 0.3 * 4 = 1.2 is rounded up
    // to f2.
    a.engine.Step(0.8f);
    EXPECT_EQ(a.renderer->SpriteName(), "f0");
    EXPECT_EQ(a.journal, std::vector<std::string>{"loop point"});
    a.engine.Step(0.3f);
    EXPECT_EQ(a.renderer->SpriteName(), "f2");
    a.sequence->playAtStart = true;
    // Disabling the object ends the animation by force, inside the call and without a further
    // frame.
    a.sequence->GetSceneObject().SetActive(false);
    EXPECT_EQ(a.journal.back(), "Burst stopped");
    a.sequence->Stop(true);
    EXPECT_EQ(a.journal.size(), 2u) << "stopping a stopped animation does nothing";
    // With no frames Play must leave the animation stopped, since there is no sprite it could
    // show.
    Animation none(0);
    none.sequence->Play(10.0f, true, 0);
    EXPECT_FALSE(none.sequence->isPlaying) << "no frames, no play";
}

// The function name alone selects the event: one name raises the plain event, the other the one
// with a text, and each reaches only its own listeners.
TEST(OnBehaviourHandler, TheArtsTwoAnimationFunctionsReachTheirOwnEvents)
{
    Engine::Runtime engine;
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Effect"));
    auto& relay = object.AddComponent<OnBehaviourHandler>();
    Engine::AnimationEvent plain;
    plain.functionName = "OnAnimationEvent";
    Engine::AnimationEvent withText;
    withText.functionName = "OnAnimationEventWithParam";
    withText.parameter = Engine::AnimationEventParameter::String;
    withText.stringParameter = "Hide";
    Engine::SendAnimationEvent(object, withText); // nobody listens: nothing happens

    std::vector<std::string> heard;
    relay.OnAnimationsEvent.Add([&] { heard.push_back("event"); });
    relay.OnAnimationStringEvent.Add([&](const std::string& s) { heard.push_back("text " + s); });
    Engine::SendAnimationEvent(object, plain);
    Engine::SendAnimationEvent(object, withText);
    // A copy that differs only in its function name. It still carries the text "Hide", yet an
    // unknown name must be ignored and not fall through to the text event.
    Engine::AnimationEvent other = withText;
    other.functionName = "OnAnimationEventWithInt";
    Engine::SendAnimationEvent(object, other);
    EXPECT_EQ(heard, (std::vector<std::string>{"event", "text Hide"}));
}

TEST(OnBehaviourHandler, RelaysEachFrameAndTheObjectsEndWithTheObjectItself)
{
    Engine::Runtime engine;
    auto& object = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Fish"));
    auto& relay = object.AddComponent<OnBehaviourHandler>();
    std::vector<std::string> heard;
    relay.Updating.Add([&](Engine::SceneObject& o) { heard.push_back("update " + o.Name()); });
    relay.Destroying.Add([&](Engine::SceneObject& o) { heard.push_back("destroy " + o.Name()); });
    relay.MouseDownTriggered.Add([&](Engine::SceneObject& o) { heard.push_back("down " + o.Name()); });
    engine.Step(0.1f);
    relay.OnMouseDown();
    // The handler still reads the object's name, so the event has to come while the object is
    // alive. The step that follows adds no second update for it.
    engine.Scenes().Destroy(object);
    engine.Step(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"update Fish", "down Fish", "destroy Fish"}));
}

// Entries leave and join an owning list from inside the pass: each update of the first pass
// runs its id's script. Removed entries stay alive so that no address is reused.
TEST(UpdateStillListed, UpdatesOnlyWhatIsStillListedAndLeavesNewcomersForTheNextPass)
{
    struct Entry {
        int id;
    };
    std::vector<std::unique_ptr<Entry>> list;
    // Keeping the removed entries alive also lets the last part of the test use them as its list
    // of plain pointers.
    std::vector<std::unique_ptr<Entry>> removed;
    const auto add = [&](int id) { list.push_back(std::make_unique<Entry>(Entry{id})); };
    // The id must be in the list, because the result of the search is used without a check; the
    // script removes only ids that are still there.
    const auto remove = [&](int id) {
        const auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->id == id; });
        removed.push_back(std::move(*at));
        list.erase(at);
    };
    for (int id = 0; id < 10; ++id) add(id);
    // What the update of each id does to the list during the first pass.
    const auto script = [&](int id) {
        if (id == 1) remove(1); // itself
        if (id == 2) {          // one to come and one already updated
            remove(4);
            remove(0);
        }
        // At this point the list is 2, 3, 5 to 9 and 10; reversed it becomes 10, 9, 8, 7, 6, 5, 3,
        // 2. A loop over the list by index would now meet the wrong entries, repeating some and
        // missing others.
        if (id == 3) { // a newcomer, and the rest of the pass now lies behind
            add(10);
            std::reverse(list.begin(), list.end());
        }
        if (id == 5) { // itself and the next
            remove(5);
            remove(6);
        }
        if (id == 7) { // a newcomer, the earlier one and the last
            add(11);
            remove(10);
            remove(9);
        }
    };
    // Working storage handed to each call, so it can be used again. It still holds pointers from
    // the pass before, which must not affect the next one, even for another list.
    std::vector<Entry*> pass;
    std::vector<int> updated;
    bool scripted = true;
    const auto runPass = [&] {
        updated.clear();
        UpdateStillListed(list, pass, [&](Entry& entry) {
            updated.push_back(entry.id);
            if (scripted) script(entry.id);
        });
    };
    runPass();
    // 4, 6 and 9 were removed before their turn and are skipped. 0 was removed after its update,
    // and 10 and 11 joined too late for this pass.
    EXPECT_EQ(updated, (std::vector<int>{0, 1, 2, 3, 5, 7, 8}));
    scripted = false;
    runPass();
    // The second pass runs no script and shows the order left by the first: 8, 7, 3, 2 from the
    // reversal, then 11. 10 joined and left within the first pass, so it is never updated.
    EXPECT_EQ(updated, (std::vector<int>{8, 7, 3, 2, 11}));

    // A list of plain pointers whose updates each remove themselves empties in one pass.
    std::vector<Entry*> plain;
    for (const auto& entry : removed) plain.push_back(entry.get());
    updated.clear();
    UpdateStillListed(plain, pass, [&](Entry& entry) {
        updated.push_back(entry.id);
        // Erases by address, so the list shrinks with each update. Seven entries were removed
        // earlier, and seven updates must be counted: none is skipped when the others move up.
        std::erase(plain, &entry);
    });
    EXPECT_TRUE(plain.empty());
    EXPECT_EQ(updated.size(), removed.size());
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Helpers
