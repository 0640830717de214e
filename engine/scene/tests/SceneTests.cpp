/*
 * Exercises the scene graph, component lifecycle and scene loading through a SceneManager, with a
 * fresh one built for each test. Recorder components append a line to a Journal on every callback,
 * so a test can compare the exact order of callbacks with an expected list. Most lifecycle and
 * loading tests advance time with Frame, which runs pending scene operations, updates, late
 * updates and then the destruction pass. Tests that need to look between those passes call them
 * one by one instead. Structural tests skip frames altogether and check names, parents and
 * positions straight after each change.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Records its lifecycle into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

// Every callback dereferences journal without a check, so a default-constructed Recorder must be
// given one before any callback runs. The tag prefix tells several recorders in one journal apart.
class Recorder : public ComponentBase<Recorder> {
public:
    Recorder() = default;
    Recorder(Journal* into, std::string name) : journal(into), tag(std::move(name)) {}
    void Awake() override { journal->Add(tag + ".Awake"); }
    void OnEnable() override { journal->Add(tag + ".OnEnable"); }
    void Start() override { journal->Add(tag + ".Start"); }
    // The line is written before the hook runs, so the journal shows this update even when the
    // hook changes the scene.
    void Update() override { journal->Add(tag + ".Update"); if (onUpdate) onUpdate(); }
    void LateUpdate() override { journal->Add(tag + ".LateUpdate"); }
    void OnDisable() override { journal->Add(tag + ".OnDisable"); }
    void OnDestroy() override { journal->Add(tag + ".OnDestroy"); }

    // Not owned. Tests declare their Journal before the SceneManager, so it is destroyed after it
    // and stays valid for any callback made during teardown.
    Journal* journal = nullptr;
    std::string tag;
    std::function<void()> onUpdate;
};

// The order matters: scenes loaded by the first pass can take part in the same frame's updates,
// and objects destroyed during an update stay in memory until the last pass.
void Frame(SceneManager& scenes)
{
    scenes.ProcessSceneOperations();
    scenes.RunUpdate();
    scenes.RunLateUpdate();
    scenes.RunDestroyed();
}

// Compares with an absolute tolerance of 1e-4 per axis, because rotation and scale leave small
// float errors that an exact comparison would reject.
void ExpectNear(Vector3 a, Vector3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

} // namespace

TEST(Transform, FindByPathTakesTheFirstMatchAtEachStep)
{
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Test");
    SceneObject& root = scene.CreateRoot("Canvas");
    SceneObject& panel = root.CreateChild("Image_Panel");
    SceneObject& ok = panel.CreateChild("Button_OK");
    // A second child with the same name. The search commits to the first Image_Panel and does not
    // back up to try this one, which is why the Button_Cancel path below gives null although such
    // a button exists.
    root.CreateChild("Image_Panel").CreateChild("Button_Cancel");

    EXPECT_EQ(root.GetTransform().Find("Image_Panel/Button_OK"), &ok.GetTransform());
    EXPECT_EQ(root.GetTransform().Find("Image_Panel/Button_Cancel"), nullptr);
    EXPECT_EQ(root.GetTransform().Find("Missing/Button_OK"), nullptr);
    EXPECT_EQ(root.GetTransform().Find(""), &root.GetTransform());
    EXPECT_EQ(scenes.FindObject("Canvas/Image_Panel/Button_OK"), &ok);
    // A bare name also finds an object nested below a root, not just a root itself.
    EXPECT_EQ(scenes.FindObject("Button_OK"), &ok);
    EXPECT_EQ(ok.Path(), "Canvas/Image_Panel/Button_OK");
}

TEST(Transform, SiblingOrderMovesAndClamps)
{
    SceneManager scenes;
    SceneObject& root = scenes.CreateScene("Test").CreateRoot("Root");
    SceneObject& a = root.CreateChild("a");
    SceneObject& b = root.CreateChild("b");
    SceneObject& c = root.CreateChild("c");
    // Rebuilds the string from the live child list on each call, so every check sees the order
    // left by the move just before it.
    auto names = [&] {
        std::string s;
        for (std::size_t i = 0; i < root.ChildCount(); ++i) s += root.Child(i)->Name();
        return s;
    };
    a.GetTransform().SetAsLastSibling();
    EXPECT_EQ(names(), "bca");
    c.GetTransform().SetAsFirstSibling();
    EXPECT_EQ(names(), "cba");
    // Index 99 is past the end and is clamped to the last slot, 2: "cba" loses b to become "ca",
    // then b lands at the end, giving "cab".
    b.GetTransform().SetSiblingIndex(99);
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(b.GetTransform().GetSiblingIndex(), 2u);
}

TEST(Transform, ReparentingKeepsOrResetsTheWorldPosition)
{
    struct Case { const char* name; bool stays; Vector3 expectWorld; Vector3 expectLocal; };
    const Case cases[] = {
        {"world position stays", true, {1, 2, 0}, {-4.5f, -4, 0}},   // (1-10)/2, (2-10)/2
        {"local values kept", false, {12, 14, 0}, {1, 2, 0}},        // 10 + 2*1, 10 + 2*2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneManager scenes;
        Scene& scene = scenes.CreateScene("Test");
        SceneObject& target = scene.CreateRoot("Target");
        target.GetTransform().SetLocalPosition({10, 10, 0});
        target.GetTransform().SetLocalScale({2, 2, 1});
        SceneObject& moved = scene.CreateRoot("Moved");
        moved.GetTransform().SetLocalPosition({1, 2, 0});
        // With stays true the world position is held and the local one recomputed; with false the
        // local values are held and the object jumps in the world. Either way Moved leaves the
        // scene's root list, so the count drops from 2 to 1.
        moved.GetTransform().SetParent(&target.GetTransform(), c.stays);
        ExpectNear(moved.GetTransform().Position(), c.expectWorld);
        ExpectNear(moved.GetTransform().LocalPosition(), c.expectLocal);
        EXPECT_EQ(moved.Parent(), &target);
        EXPECT_EQ(scene.RootCount(), 1u);
    }
}

TEST(Transform, RotatedParentTurnsChildPositionsAndReparentToRootKeepsWorld)
{
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Test");
    SceneObject& parent = scene.CreateRoot("Parent");
    // A quarter turn about z carries the child's local (1, 0, 0) to (0, 1, 0) in the world.
    parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
    SceneObject& child = parent.CreateChild("Child");
    child.GetTransform().SetLocalPosition({1, 0, 0});
    ExpectNear(child.GetTransform().Position(), {0, 1, 0});
    // A null parent makes the child a root of the scene. With the world pose kept, the 90 degrees
    // it used to inherit must now appear in its own local angles.
    child.GetTransform().SetParent(nullptr, true);
    ExpectNear(child.GetTransform().Position(), {0, 1, 0});
    EXPECT_FLOAT_EQ(child.GetTransform().LocalEulerAngles().z, 90.0f);
    EXPECT_EQ(scene.RootCount(), 2u);
}

TEST(Transform, CannotMoveUnderItsOwnDescendant)
{
    SceneManager scenes;
    SceneObject& root = scenes.CreateScene("Test").CreateRoot("Root");
    SceneObject& child = root.CreateChild("Child");
    // This would close a loop in the hierarchy, so the call is refused and both parent links stay
    // as they were.
    root.GetTransform().SetParent(&child.GetTransform());
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &root);
}

TEST(Lifecycle, AwakeEnableStartUpdateLateUpdateInOrder)
{
    Journal j;
    SceneManager scenes;
    SceneObject& o = scenes.CreateScene("Test").CreateRoot("O");
    o.AddComponent<Recorder>(&j, "r");
    Frame(scenes);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated)
{
    Journal j;
    SceneManager scenes;
    SceneObject& parent = scenes.CreateScene("Test").CreateRoot("P");
    // Switched off before the child is added, so the recorder below joins an inactive hierarchy
    // and gets no callbacks even though its own object was never deactivated.
    parent.SetActive(false);
    parent.CreateChild("C").AddComponent<Recorder>(&j, "c");
    Frame(scenes);
    EXPECT_TRUE(j.lines.empty());
    parent.SetActive(true);
    // No frame has run since the activation, so Awake and OnEnable come from inside SetActive
    // itself, while Start is still outstanding.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(j.lines.back(), "c.OnDisable");
}

TEST(Lifecycle, DestroyDuringUpdateWaitsForTheEndOfTheFrame)
{
    Journal j;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Test");
    SceneObject& first = scene.CreateRoot("First");
    SceneObject& second = scene.CreateRoot("Second");
    auto& killer = first.AddComponent<Recorder>(&j, "a");
    second.AddComponent<Recorder>(&j, "b");
    Ref<SceneObject> secondRef(second);
    Frame(scenes);
    // Drops the first frame's Awake, OnEnable and Start lines, leaving the journal to show just
    // the passes run below.
    j.lines.clear();

    // First updates before Second, so Second is marked for destruction before its own turn in the
    // same pass, and b.Update never appears.
    killer.onUpdate = [&] { scenes.Destroy(second); };
    scenes.RunUpdate();
    // Destroyed objects skip the rest of the frame's passes but still exist until its end.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.Update"}));
    EXPECT_TRUE(secondRef);
    // The plain reference is still usable here because the object lives until RunDestroyed; after
    // that call the test relies on secondRef instead.
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_EQ(scenes.FindObject("Second"), nullptr);
    scenes.RunLateUpdate();
    scenes.RunDestroyed();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(scene.RootCount(), 1u);
    EXPECT_EQ(j.lines.back(), "b.OnDestroy");
}

TEST(Lifecycle, ComponentRefsExpireWithTheirObjectAndDoubleDestroyIsHarmless)
{
    Journal j;
    SceneManager scenes;
    SceneObject& o = scenes.CreateScene("Test").CreateRoot("O");
    SceneObject& child = o.CreateChild("Child");
    Ref<Recorder> ref(child.AddComponent<Recorder>(&j, "c"));
    scenes.Destroy(o);
    // The repeat comes while the object is still waiting to be destroyed. It must not queue the
    // object again, which the single c.OnDestroy line at the end confirms.
    scenes.Destroy(o);
    EXPECT_TRUE(ref);
    scenes.RunDestroyed();
    EXPECT_FALSE(ref);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "c.OnDestroy"), 1);
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject)
{
    Journal j;
    SceneManager scenes;
    SceneObject& o = scenes.CreateScene("Test").CreateRoot("O");
    Recorder& r = o.AddComponent<Recorder>(&j, "r");
    // Lookup stops returning the component at once, but it stays in the object's list until
    // RunDestroyed removes it.
    scenes.Destroy(r);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    scenes.RunDestroyed();
    EXPECT_TRUE(o.Components().empty());
    EXPECT_EQ(j.lines.back(), "r.OnDestroy");
}

TEST(Instantiate, DeepCopyUnderAParentWithCloneName)
{
    Journal j;
    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Test");
    // Owned by the test and not by a scene. Instantiate copies it and leaves the original alone.
    SceneObject tmpl("Slots");
    tmpl.GetTransform().SetLocalPosition({3, 0, 0});
    tmpl.CreateChild("Canvas_Back").AddComponent<Recorder>(&j, "t");
    EXPECT_TRUE(j.lines.empty());  // a template outside any scene never runs

    SceneObject& holder = scene.CreateRoot("Holder");
    SceneObject& copy = scenes.Instantiate(tmpl, &holder);
    EXPECT_EQ(copy.Name(), "Slots(Clone)");
    EXPECT_EQ(copy.Parent(), &holder);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vector3(3, 0, 0));
    ASSERT_NE(copy.GetTransform().Find("Canvas_Back"), nullptr);
    // The lines carry the template's tag and land in its journal, so the copy took over the
    // component's field values. They appear before any frame runs.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    EXPECT_EQ(scenes.FindObject("Slots(Clone)"), &copy);
}

TEST(SceneManager, LoadCompletesOnALaterFrameAndAwakesTheScene)
{
    Journal j;
    SceneManager scenes;
    scenes.CreateScene("Menu");
    // Registered under a path but loaded below by its last part, "Slots", which also becomes the
    // name of the loaded scene.
    scenes.RegisterScene("Games/Slots", [&]() -> Result<std::unique_ptr<Scene>> {
        auto scene = std::make_unique<Scene>("Games/Slots");
        scene->CreateRoot("Slots(Clone)").AddComponent<Recorder>(&j, "g");
        return scene;
    });
    std::vector<std::string> loaded;
    scenes.sceneLoaded.Add([&](Scene& s, LoadSceneMode) { loaded.push_back(s.Name()); });

    auto op = scenes.LoadSceneAsync("Slots");
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(scenes.SceneCount(), 1u);
    Frame(scenes);
    ASSERT_TRUE(op->Succeeded());
    EXPECT_EQ(loaded, std::vector<std::string>{"Slots"});
    EXPECT_EQ(scenes.SceneCount(), 2u);
    // The default mode adds the new scene beside the old one and leaves the active scene unchanged
    // until SetActiveScene is called.
    EXPECT_EQ(scenes.GetActiveScene()->Name(), "Menu");
    ASSERT_TRUE(scenes.SetActiveScene(*scenes.GetSceneByName("Slots")));
    EXPECT_EQ(scenes.GetActiveScene()->Name(), "Slots");
    EXPECT_EQ(j.lines.front(), "g.Awake");
}

TEST(SceneManager, LoadStartedInACompletionWaitsForTheNextFrame)
{
    SceneManager scenes;
    scenes.RegisterScene("A", [] { return Result<std::unique_ptr<Scene>>(std::make_unique<Scene>("A")); });
    scenes.RegisterScene("B", [] { return Result<std::unique_ptr<Scene>>(std::make_unique<Scene>("B")); });
    std::shared_ptr<AsyncOperation> second;
    auto first = scenes.LoadSceneAsync("A");
    // Runs while the first frame is still processing operations. The new request must wait for the
    // next frame, so that a chain of loads cannot all run inside one pass.
    first->completed.Add([&](AsyncOperation&) { second = scenes.LoadSceneAsync("B"); });
    Frame(scenes);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->IsDone());
    Frame(scenes);
    EXPECT_TRUE(second->Succeeded());
}

TEST(SceneManager, UnloadDestroysItsObjectsAndReturnsTheActiveScene)
{
    Journal j;
    SceneManager scenes;
    Scene& menu = scenes.CreateScene("Menu");
    Scene& game = scenes.CreateScene("Game");
    Ref<Recorder> r(game.CreateRoot("Root").AddComponent<Recorder>(&j, "g"));
    scenes.SetActiveScene(game);
    std::vector<std::string> unloaded;
    scenes.sceneUnloaded.Add([&](const std::string& path) { unloaded.push_back(path); });

    // The unload is queued, so the recorder is still alive until the frame runs. Menu, the scene
    // that remains, then becomes the active one.
    auto op = scenes.UnloadSceneAsync("Game");
    EXPECT_TRUE(r);
    Frame(scenes);
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FALSE(r);
    EXPECT_EQ(unloaded, std::vector<std::string>{"Game"});
    EXPECT_EQ(scenes.GetActiveScene(), &menu);
    EXPECT_EQ(j.lines.back(), "g.OnDestroy");
}

TEST(SceneManager, FailedLoadsAndUnloadsReportErrors)
{
    SceneManager scenes;
    scenes.RegisterScene("Broken", [] { return Result<std::unique_ptr<Scene>>(MakeError("bad file")); });
    auto broken = scenes.LoadSceneAsync("Broken");
    auto unknown = scenes.LoadSceneAsync("Nowhere");
    auto notLoaded = scenes.UnloadSceneAsync("Nowhere");
    Frame(scenes);
    // A failed load still counts as done, so callers must check Succeeded to tell the outcomes
    // apart. The loader's error text is passed through unchanged.
    EXPECT_TRUE(broken->IsDone());
    EXPECT_EQ(broken->ErrorMessage(), "bad file");
    EXPECT_FALSE(unknown->Succeeded());
    EXPECT_FALSE(notLoaded->Succeeded());
    EXPECT_EQ(scenes.SceneCount(), 0u);
}

TEST(SceneManager, SingleModeReplacesEveryScene)
{
    Journal j;
    SceneManager scenes;
    scenes.CreateScene("Old").CreateRoot("O").AddComponent<Recorder>(&j, "old");
    scenes.RegisterScene("New", [] { return Result<std::unique_ptr<Scene>>(std::make_unique<Scene>("New")); });
    // Here the loaded scene becomes active without a SetActiveScene call, since the one it
    // replaces is gone by the end of the same frame.
    scenes.LoadSceneAsync("New", LoadSceneMode::Single);
    Frame(scenes);
    ASSERT_EQ(scenes.SceneCount(), 1u);
    EXPECT_EQ(scenes.GetActiveScene()->Name(), "New");
    EXPECT_EQ(j.lines.back(), "old.OnDestroy");
}
