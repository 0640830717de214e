// The frame's passes call components in hierarchy order (the loaded scenes in load order,
// each tree depth first, an object's components in the order they were added), whatever
// was built, moved, switched or destroyed before, and keep the rules for changes made
// during a pass. Lists of tracked components keep the same order.

#include "engine/core/Clock.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The shared log of a test. Components hold a plain pointer to it and append one line per call, so
// the order of `lines` is the order in which the passes reached them.
struct Calls {
    std::vector<std::string> lines;
};

// Records each pass that reaches it as "tag.Pass". In Start and Update the line is written before
// the hook runs, so whatever the hook sets off shows up after the component's own line: a focus
// broadcast from a's update gives "a.Update" and then "a.Focus-". `calls` is used without a check,
// so it must be set before a frame runs.
class Probe : public ComponentBase<Probe> {
public:
    Probe() = default;
    Probe(Calls* into, std::string name) : calls(into), tag(std::move(name)) {}
    void Start() override
    {
        calls->lines.push_back(tag + ".Start");
        // Most probes leave the hook empty, and calling an empty std::function would throw.
        if (onStart) onStart();
    }
    void Update() override
    {
        calls->lines.push_back(tag + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { calls->lines.push_back(tag + ".LateUpdate"); }
    void OnApplicationFocus(bool focus) override { calls->lines.push_back(tag + (focus ? ".Focus+" : ".Focus-")); }

    Calls* calls = nullptr;
    std::string tag;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
};

// Only updates: it must not be called for the other passes.
class UpdateOnly : public ComponentBase<UpdateOnly> {
public:
    void Update() override { calls->lines.push_back(tag + ".Update"); }
    Calls* calls = nullptr;
    std::string tag;
};

// One whole frame in the order the tests rely on. RunDestroyed comes last, so a component marked
// with Destroy during the update can still get its LateUpdate before it goes.
void Frame(SceneManager& scenes)
{
    scenes.ProcessSceneOperations();
    scenes.RunUpdate();
    scenes.RunLateUpdate();
    scenes.RunDestroyed();
}

// What a walk of the loaded scenes finds to update, in its order (`tracked`: what the
// tracked list of probes must hold, without the destroyed components).
void ExpectedUpdates(const SceneObject& o, std::vector<std::string>& out, bool tracked)
{
    // Returning here leaves out the children as well, since an inactive or destroyed object takes
    // its whole subtree with it. That is why the object's own flag is enough and no ancestor has
    // to be looked at.
    if (!o.ActiveSelf() || o.IsDestroyed()) {
        return;
    }
    for (const auto& c : o.Components()) {
        // The cast is a plain dynamic_cast, so the expectation does not depend on the engine's own
        // type lookup. A probe marked by Destroy still updates until the end of the frame but has
        // already left the tracked list, hence the extra condition when `tracked` is set.
        if (const Probe* p = dynamic_cast<const Probe*>(c.get()); p && p->Enabled() && !(tracked && p->IsDestroyed())) {
            out.push_back(p->tag + ".Update");
        }
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) {
        ExpectedUpdates(*o.Child(i), out, tracked);
    }
}

// Keeps the lines of one pass, in order. The suffix has to include its dot: the last seven
// characters of "p3.LateUpdate" are "eUpdate", which differs from ".Update", while "Update" alone
// would match both passes.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& suffix)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        if (line.size() > suffix.size() && line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// Works out the active state from the flags of the object and its ancestors, as a check on the
// state that ActiveInHierarchy keeps between changes.
bool ActiveByWalk(const SceneObject& o)
{
    for (const SceneObject* p = &o; p; p = p->Parent()) {
        if (!p->ActiveSelf()) return false;
    }
    return true;
}

// The random test's model of what exists. The pointers own nothing: the objects belong to the
// scenes, so an entry must leave these lists before the frame that frees its object.
struct World {
    Calls calls;
    SceneManager scenes;
    std::vector<Scene*> sceneList;
    std::vector<SceneObject*> objects; // those not destroyed
    std::vector<Probe*> probes;        // those not destroyed
    int nextTag = 0;

    // Builds the expected order from the scenes as they stand now, so it must be called before the
    // frame it is compared with.
    std::vector<std::string> Walk(bool tracked = false) const
    {
        std::vector<std::string> out;
        for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
            const Scene& scene = *scenes.GetSceneAt(s);
            for (std::size_t r = 0; r < scene.RootCount(); ++r) {
                ExpectedUpdates(*scene.Root(r), out, tracked);
            }
        }
        return out;
    }

    // Uses the ".Update" ending only to make the result comparable with Walk(true). No update is
    // run.
    std::vector<std::string> Tracked() const
    {
        std::vector<std::string> out;
        for (Component* c : scenes.TrackedComponents<Probe>()) {
            out.push_back(c->As<Probe>()->tag + ".Update");
        }
        return out;
    }

    // Drops `gone` and everything below it from the model. It finds descendants by climbing parent
    // links, so it has to run while the destroyed objects still exist, between Destroy and the end
    // of the frame.
    void Forget(SceneObject& gone)
    {
        std::erase_if(probes, [&](Probe* p) {
            for (const SceneObject* o = &p->GetSceneObject(); o; o = o->Parent()) {
                if (o == &gone) return true;
            }
            return false;
        });
        std::erase_if(objects, [&](SceneObject* o) {
            for (const SceneObject* a = o; a; a = a->Parent()) {
                if (a == &gone) return true;
            }
            return false;
        });
    }
};

} // namespace

// Applies up to six random changes a round, then compares the kept state, the tracked list and one
// real frame with a fresh walk. The world carries over from round to round, so later rounds work
// on larger and more tangled trees.
TEST(FrameLists, PassesFollowTheHierarchyThroughEveryKindOfChange)
{
    World w;
    w.sceneList.push_back(&w.scenes.CreateScene("First"));
    w.sceneList.push_back(&w.scenes.CreateScene("Second"));
    w.scenes.TrackComponents<Probe>();
    // A fixed seed, so the round number in a failure message points at the same sequence of
    // changes on the next run.
    SeededRandom random(20260427);

    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int change = 0; change < 6; ++change) {
            // The upper bound is exclusive, so kinds run from 0 to 9. Three of the ten create an
            // object, while destroying one needs kind 8 and then a one in three draw, about 1 in
            // 30, so the world tends to grow.
            const int kind = random.Range(0, 10);
            SceneObject* some =
                w.objects.empty()
                    ? nullptr
                    : w.objects[static_cast<std::size_t>(random.Range(0, static_cast<int>(w.objects.size())))];
            Probe* probe = w.probes.empty()
                               ? nullptr
                               : w.probes[static_cast<std::size_t>(random.Range(0, static_cast<int>(w.probes.size())))];
            // An empty world always ends up here, so `some` is not null in the branches below.
            // `probe` still can be, which is why kinds 5 and 9 test it.
            if (kind <= 2 || !some) {
                // A new object as a root or a last child, often with a probe.
                SceneObject& o = (!some || random.Range(0, 4) == 0)
                                     ? w.sceneList[static_cast<std::size_t>(random.Range(0, 2))]->CreateRoot("o")
                                     : some->CreateChild("o");
                w.objects.push_back(&o);
                if (random.Range(0, 3) > 0) {
                    w.probes.push_back(&o.AddComponent<Probe>(&w.calls, "p" + std::to_string(w.nextTag++)));
                }
            } else if (kind == 3) {
                // Gives some objects several probes, so the order of components within one object
                // is covered too.
                w.probes.push_back(&some->AddComponent<Probe>(&w.calls, "p" + std::to_string(w.nextTag++)));
            } else if (kind == 4) {
                some->SetActive(!some->ActiveSelf());
            } else if (kind == 5 && probe) {
                probe->SetEnabled(!probe->Enabled());
            } else if (kind == 6) {
                // Under another object (not its own descendant), or to the roots.
                SceneObject* target =
                    w.objects[static_cast<std::size_t>(random.Range(0, static_cast<int>(w.objects.size())))];
                if (random.Range(0, 4) == 0) {
                    target = nullptr;
                } else if (target->GetTransform().IsChildOf(some->GetTransform())) {
                    // Moving an object below its own descendant would make a cycle. Only this
                    // change is given up; the round goes on with the next one.
                    continue;
                }
                some->GetTransform().SetParent(target ? &target->GetTransform() : nullptr, random.Range(0, 2) == 0);
            } else if (kind == 7) {
                // A root has no parent to ask, so its sibling count is the root count of whichever
                // scene holds it. The count includes the object itself, so the range drawn from
                // below is not empty.
                std::size_t siblings = some->Parent() ? some->Parent()->ChildCount() : 0;
                for (const Scene* scene : w.sceneList) {
                    for (std::size_t r = 0; r < scene->RootCount(); ++r) {
                        if (scene->Root(r) == some) siblings = scene->RootCount();
                    }
                }
                some->GetTransform().SetSiblingIndex(
                    static_cast<std::size_t>(random.Range(0, static_cast<int>(siblings))));
            } else if (kind == 8 && random.Range(0, 3) == 0) {
                // Destroy only marks the object, so Forget can still follow its parent links.
                // Forgetting it at once also keeps later changes in this round from picking
                // something that is about to be freed.
                w.scenes.Destroy(*some);
                w.Forget(*some);
            } else if (kind == 9 && probe && random.Range(0, 2) == 0) {
                w.scenes.Destroy(*probe);
                std::erase(w.probes, probe);
            }
        }
        for (const SceneObject* o : w.objects) {
            ASSERT_EQ(o->ActiveInHierarchy(), ActiveByWalk(*o));
            ASSERT_FALSE(o->IsDestroyed());
        }
        // Checked before the frame, while components marked by Destroy are still attached, so this
        // also shows that the tracked list leaves them out straight away.
        ASSERT_EQ(w.Tracked(), w.Walk(true));
        // Taken before the frame runs, because probes marked by Destroy are still expected to
        // update in it and are gone afterwards.
        const std::vector<std::string> expected = w.Walk();
        w.calls.lines.clear();
        Frame(w.scenes);
        ASSERT_EQ(Only(w.calls.lines, ".Update"), expected);
        std::vector<std::string> late = expected;
        // Swaps the last six characters: "p3.Update" becomes "p3.LateUpdate". Nothing changes
        // during these frames, so both passes must reach the same probes in the same order.
        for (std::string& line : late) line.replace(line.size() - 6, 6, "LateUpdate");
        ASSERT_EQ(Only(w.calls.lines, ".LateUpdate"), late);
    }
}

TEST(FrameLists, ChangesDuringAnUpdateFollowTheFrameRules)
{
    // One change made in the middle of an update, with the complete log expected for that frame
    // and for the one after it. The lists are compared whole, so an extra or repeated call fails
    // as well as a missing one.
    struct Case {
        const char* name;
        // Run by "a" (first in the hierarchy) during its Update; "b" and "c" come after it.
        std::function<void(SceneManager&, SceneObject& b, Probe& bProbe, SceneObject& root, Calls& calls)> during;
        std::vector<std::string> thisFrame;
        std::vector<std::string> nextFrame;
    };
    const Case cases[] = {
        {"a component added now starts next frame",
         [](SceneManager&, SceneObject& b, Probe&, SceneObject&, Calls& calls) { b.AddComponent<Probe>(&calls, "n"); },
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
         {"n.Start", "a.Update", "b.Update", "n.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "n.LateUpdate",
          "c.LateUpdate"}},
        {"a component switched off now is passed over",
         [](SceneManager&, SceneObject&, Probe& bProbe, SceneObject&, Calls&) { bProbe.SetEnabled(false); },
         {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"},
         {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
        {"switched off and on again it still runs",
         [](SceneManager&, SceneObject&, Probe& bProbe, SceneObject&, Calls&) {
             bProbe.SetEnabled(false);
             bProbe.SetEnabled(true);
         },
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        {"an object deactivated and activated again still runs",
         [](SceneManager&, SceneObject& b, Probe&, SceneObject&, Calls&) {
             // The same off and on as in the case before, but through the object's active state
             // instead of the component's own switch.
             b.SetActive(false);
             b.SetActive(true);
         },
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        {"an object destroyed at once is passed over",
         [](SceneManager& scenes, SceneObject& b, Probe&, SceneObject&, Calls&) { scenes.DestroyImmediate(b); },
         {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"},
         {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
        {"a component destroyed now still runs this frame",
         [](SceneManager& scenes, SceneObject&, Probe& bProbe, SceneObject&, Calls&) { scenes.Destroy(bProbe); },
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"},
         {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
        {"an object moved ahead keeps its place in this update",
         [](SceneManager&, SceneObject& b, Probe&, SceneObject&, Calls&) { b.GetTransform().SetAsFirstSibling(); },
         {"a.Update", "b.Update", "c.Update", "b.LateUpdate", "a.LateUpdate", "c.LateUpdate"},
         {"b.Update", "a.Update", "c.Update", "b.LateUpdate", "a.LateUpdate", "c.LateUpdate"}},
        {"a focus change inside the update reaches everyone",
         [](SceneManager& scenes, SceneObject&, Probe&, SceneObject&, Calls&) { scenes.BroadcastFocus(false); },
         {"a.Update", "a.Focus-", "b.Focus-", "c.Focus-", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
          "c.LateUpdate"},
         {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        SceneManager scenes;
        SceneObject& root = scenes.CreateScene("Test").CreateRoot("Root");
        Probe& a = root.CreateChild("A").AddComponent<Probe>(&calls, "a");
        SceneObject& b = root.CreateChild("B");
        Probe& bProbe = b.AddComponent<Probe>(&calls, "b");
        root.CreateChild("C").AddComponent<Probe>(&calls, "c");
        // A first frame gets the Start calls out of the way, so the logs compared below hold a
        // Start only for a component that the case itself adds.
        Frame(scenes);
        bool once = true;
        a.onUpdate = [&] {
            // std::exchange returns the old value and stores false, so the change is made in the
            // first update after the hook is set and not repeated in the next frame.
            if (std::exchange(once, false)) c.during(scenes, b, bProbe, root, calls);
        };
        calls.lines.clear();
        Frame(scenes);
        EXPECT_EQ(calls.lines, c.thisFrame);
        calls.lines.clear();
        Frame(scenes);
        EXPECT_EQ(calls.lines, c.nextFrame);
    }
}

TEST(FrameLists, AComponentAddedDuringAnotherStartWaitsForTheNextFrame)
{
    Calls calls;
    SceneManager scenes;
    SceneObject& root = scenes.CreateScene("Test").CreateRoot("Root");
    Probe& first = root.AddComponent<Probe>(&calls, "a");
    // Runs inside a's Start. The new child comes after both of root's probes in the hierarchy, yet
    // it gets neither Start nor Update in this frame.
    first.onStart = [&] { root.CreateChild("Late").AddComponent<Probe>(&calls, "n"); };
    root.AddComponent<Probe>(&calls, "b");
    Frame(scenes);
    EXPECT_EQ(calls.lines,
              (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    calls.lines.clear();
    Frame(scenes);
    // Starts come before the frame's updates: n.Start leads the log although n is last in the
    // hierarchy.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"n.Start", "a.Update", "b.Update", "n.Update", "a.LateUpdate",
                                                     "b.LateUpdate", "n.LateUpdate"}));
}

// Switched off by an earlier Start before its own, and on again during an update: it is in
// the frame's lists again but has not started, so it waits for its Start next frame.
TEST(FrameLists, AComponentKeptFromItsStartAndSwitchedOnAgainWaitsForItsStart)
{
    Calls calls;
    SceneManager scenes;
    SceneObject& root = scenes.CreateScene("Test").CreateRoot("Root");
    Probe& first = root.AddComponent<Probe>(&calls, "a");
    Probe& second = root.CreateChild("B").AddComponent<Probe>(&calls, "b");
    // a sits on the parent of b, so its Start comes first and b is already switched off when its
    // own turn would come.
    first.onStart = [&] { second.SetEnabled(false); };
    first.onUpdate = [&] { second.SetEnabled(true); };
    Frame(scenes);
    // b is enabled again by the time a.Update returns, but it gets neither Update nor LateUpdate,
    // because it has not had its Start.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    first.onUpdate = nullptr;
    calls.lines.clear();
    Frame(scenes);
    EXPECT_EQ(calls.lines,
              (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(FrameLists, HierarchyStateFollowsMovesOutOfAndIntoDestroyedOrInactiveParents)
{
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Test");
    SceneObject& doomed = scene.CreateRoot("Doomed");
    SceneObject& off = scene.CreateRoot("Off");
    off.SetActive(false);
    SceneObject& child = doomed.CreateChild("Child");
    SceneObject& grandchild = child.CreateChild("Grandchild");
    Calls calls;
    grandchild.AddComponent<UpdateOnly>().calls = &calls;
    grandchild.GetComponent<UpdateOnly>()->tag = "g";

    // Marks only `doomed` itself; the grandchild counts as destroyed through its ancestor. That is
    // why moving the child out below is enough to clear the state.
    scenes.Destroy(doomed);
    EXPECT_TRUE(grandchild.IsDestroyed());
    child.GetTransform().SetParent(nullptr); // moved out before the end of the frame: it stays
    EXPECT_FALSE(grandchild.IsDestroyed());
    child.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    // The grandchild's own flag is still on, so only the inactive parent it was moved under keeps
    // it from updating.
    scenes.RunUpdate();
    EXPECT_TRUE(calls.lines.empty());
    off.SetActive(true);
    EXPECT_TRUE(grandchild.ActiveInHierarchy());
    scenes.RunUpdate();
    scenes.RunDestroyed();
    EXPECT_EQ(calls.lines, std::vector<std::string>{"g.Update"});
    // Doomed was removed at the end of the frame and Child now lives under Off, which leaves Off
    // as the only root.
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_EQ(grandchild.Path(), "Off/Child/Grandchild");
}

namespace {
// Not related to Component, so finding a component by this type needs a conversion across to
// another base of the object.
class ITap {
public:
    virtual ~ITap() = default;
    virtual int Taps() const = 0;
};
// A class between Component and Tapper, to be looked up in its own right. Clone gives no copy, so
// objects carrying it are not meant to be cloned here.
class Base : public Component {
public:
    std::unique_ptr<Component> Clone() const override { return nullptr; }
};
// With two bases, the ITap part need not lie at the same address as the Component part. The call
// to Taps() in the test shows that the lookup returned a properly converted pointer.
class Tapper : public Base, public ITap {
public:
    int Taps() const override { return 3; }
};
} // namespace

TEST(FrameLists, ComponentsAreFoundByTheirClassesAndInterfacesButNotOnceDestroyed)
{
    SceneManager scenes;
    SceneObject& o = scenes.CreateScene("Test").CreateRoot("O");
    // Comes first on the object, so the lookups have to pass over a component that does not match.
    // Its `calls` stays null, which is fine only because this test runs no frame.
    o.AddComponent<UpdateOnly>();
    Tapper& tapper = o.AddComponent<Tapper>();
    for (int lookup = 0; lookup < 2; ++lookup) { // the second time from what the first learnt
        EXPECT_EQ(o.GetComponent<Tapper>(), &tapper);
        EXPECT_EQ(o.GetComponent<Base>(), &tapper);
        ASSERT_NE(o.GetComponent<ITap>(), nullptr);
        EXPECT_EQ(o.GetComponent<ITap>()->Taps(), 3);
        EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
        EXPECT_EQ(o.GetComponents<Component>().size(), 2u);
    }
    // No frame follows: GetComponent skips a component as soon as it is marked, even though it is
    // still attached to the object.
    scenes.Destroy(tapper);
    EXPECT_EQ(o.GetComponent<ITap>(), nullptr);
}

TEST(FrameLists, ManyObjectsPutAtOneSpotKeepTheirOrder)
{
    // Each new child goes in front of the one before: the room between two places runs out
    // and the places are spread again on the way.
    Calls calls;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Test");
    SceneObject& parent = scene.CreateRoot("Parent");
    // A root behind the crowded parent. It must still update last, however often the places before
    // it are spread again.
    scene.CreateRoot("After").AddComponent<Probe>(&calls, "after");
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        SceneObject& child = parent.CreateChild("c");
        child.AddComponent<Probe>(&calls, std::to_string(i));
        // The probe is added while the child is still last, so each round moves an object whose
        // component already has a place in the order.
        child.GetTransform().SetAsFirstSibling();
        // Mirrors the move in the expectation: after three rounds it reads 2, 1, 0.
        expected.insert(expected.begin(), std::to_string(i) + ".Update");
    }
    expected.push_back("after.Update");
    Frame(scenes);
    EXPECT_EQ(Only(calls.lines, ".Update"), expected);
}
