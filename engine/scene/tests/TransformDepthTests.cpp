#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// The kept world depth against Position().z, to the bit, for every node given.
void ExpectDepthsCurrent(const std::vector<SceneObject*>& nodes)
{
    for (const SceneObject* node : nodes) {
        const Transform& t = node->GetTransform();
        EXPECT_EQ(std::bit_cast<std::uint32_t>(t.WorldDepth()), std::bit_cast<std::uint32_t>(t.Position().z))
            << node->Path() << ": kept " << t.WorldDepth() << ", world " << t.Position().z;
    }
}

// Two roots of one scene: Root / Middle / Child / Leaf and Other / OtherChild. The z values and
// scales are ones whose sums round differently in another order, so that a depth worked out
// from a stale or a differently grouped chain shows.
struct DepthScene {
    DepthScene()
    {
        Scene& scene = scenes.CreateScene("Test");
        root = &scene.CreateRoot("Root");
        middle = &root->CreateChild("Middle");
        child = &middle->CreateChild("Child");
        leaf = &child->CreateChild("Leaf");
        other = &scene.CreateRoot("Other");
        otherChild = &other->CreateChild("OtherChild");
        root->GetTransform().SetLocalPosition({5, 5, 0.3f});
        root->GetTransform().SetLocalScale({1, 1, 1.1f});
        middle->GetTransform().SetLocalPosition({1, 2, 0.1f});
        middle->GetTransform().SetLocalEulerAngles({0, 0, 30});
        child->GetTransform().SetLocalPosition({3, 0, 7.7f});
        child->GetTransform().SetLocalScale({2, 2, 0.7f});
        leaf->GetTransform().SetLocalPosition({0, 1, 1000.01f});
        other->GetTransform().SetLocalPosition({0, 0, -3.3f});
        other->GetTransform().SetLocalScale({1, 1, 1.3f});
        otherChild->GetTransform().SetLocalPosition({0, 0, 0.7f});
    }
    std::vector<SceneObject*> All() const { return {root, middle, child, leaf, other, otherChild}; }

    SceneManager scenes;
    SceneObject* root = nullptr;
    SceneObject* middle = nullptr;
    SceneObject* child = nullptr;
    SceneObject* leaf = nullptr;
    SceneObject* other = nullptr;
    SceneObject* otherChild = nullptr;
};

} // namespace

// Every depth is read (and so kept) first; each change must then reach every depth it moves.
TEST(TransformDepth, AChangeAboveReachesEveryKeptDepthBelow)
{
    struct Case {
        const char* name;
        std::function<void(DepthScene&)> change;
    };
    const Case cases[] = {
        {"the root moved in z",
         [](DepthScene& s) {
             s.root->GetTransform().SetLocalPosition({5, 5, 2.9f});
         }},
        {"a parent moved in x and y only",
         [](DepthScene& s) {
             s.middle->GetTransform().SetLocalPosition({-4, 8, 0.1f});
         }},
        {"a parent moved to a world position",
         [](DepthScene& s) {
             s.middle->GetTransform().SetPosition({1, 1, -12.34f});
         }},
        {"a parent rotated",
         [](DepthScene& s) {
             s.middle->GetTransform().SetLocalEulerAngles({10, 20, 135});
         }},
        {"a parent scaled in z",
         [](DepthScene& s) {
             s.child->GetTransform().SetLocalScale({2, 2, 3.1f});
         }},
        {"a parent scaled in x and y only",
         [](DepthScene& s) {
             s.child->GetTransform().SetLocalScale({5, 6, 0.7f});
         }},
        {"the root scaled in z",
         [](DepthScene& s) {
             s.root->GetTransform().SetLocalScale({1, 1, -0.9f});
         }},
        {"a subtree moved under another parent, world position kept",
         [](DepthScene& s) { s.child->GetTransform().SetParent(&s.otherChild->GetTransform(), true); }},
        {"a subtree moved under another parent, local values kept",
         [](DepthScene& s) { s.child->GetTransform().SetParent(&s.otherChild->GetTransform(), false); }},
        {"a child detached to a root of the scene, world position kept",
         [](DepthScene& s) { s.child->GetTransform().SetParent(nullptr, true); }},
        {"a child detached to a root of the scene, local values kept",
         [](DepthScene& s) { s.child->GetTransform().SetParent(nullptr, false); }},
        {"a whole tree moved under another root",
         [](DepthScene& s) { s.root->GetTransform().SetParent(&s.other->GetTransform(), false); }},
        {"a sibling order changed", [](DepthScene& s) { s.other->GetTransform().SetAsFirstSibling(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DepthScene s;
        ExpectDepthsCurrent(s.All());
        c.change(s);
        ExpectDepthsCurrent(s.All());
        // And once more from the other end: the leaf first, after a second change above it.
        s.root->GetTransform().SetLocalPosition({0, 0, 0.2f});
        s.other->GetTransform().SetLocalScale({1, 1, 0.6f});
        std::vector<SceneObject*> leafFirst = s.All();
        std::reverse(leafFirst.begin(), leafFirst.end());
        ExpectDepthsCurrent(leafFirst);
    }
}

// A depth kept while an object stands alone (a template, a detached copy) is worked out again
// once it joins a parent or a scene.
TEST(TransformDepth, AnObjectThatJoinsAParentOrASceneLeavesItsAloneDepth)
{
    DepthScene s;
    ExpectDepthsCurrent(s.All());
    auto alone = std::make_unique<SceneObject>("Alone");
    alone->GetTransform().SetLocalPosition({0, 0, 4.4f});
    SceneObject& below = alone->CreateChild("Below");
    below.GetTransform().SetLocalPosition({0, 0, 0.3f});
    EXPECT_FLOAT_EQ(below.GetTransform().WorldDepth(), 4.7f);

    SceneObject& adopted = s.leaf->AdoptChild(std::move(alone));
    ExpectDepthsCurrent({&adopted, &below});

    std::unique_ptr<SceneObject> copy = CloneObject(*s.middle);
    SceneObject* copyLeaf = &copy->GetTransform().Find("Child/Leaf")->GetSceneObject();
    EXPECT_FLOAT_EQ(copyLeaf->GetTransform().WorldDepth(), (1000.01f * 0.7f + 7.7f) + 0.1f)
        << "the copy stands alone, its root's z its own";
    SceneObject& placed = s.scenes.Place(std::move(copy), s.other);
    ExpectDepthsCurrent({&placed, copyLeaf});
}

// A chain far deeper than any scene's: a change at the top reaches the bottom, and one in the
// middle reaches what lies below it and leaves what lies above it as it was.
TEST(TransformDepth, ADeepChainFollowsChangesAtEveryLevel)
{
    SceneManager scenes;
    std::vector<SceneObject*> chain{&scenes.CreateScene("Test").CreateRoot("Node0")};
    for (int i = 1; i < 300; ++i) {
        chain.push_back(&chain.back()->CreateChild("Node" + std::to_string(i)));
        chain.back()->GetTransform().SetLocalPosition({1, 0, 0.01f * static_cast<float>(i % 7)});
        if (i % 50 == 0) chain.back()->GetTransform().SetLocalScale({1, 1, 1.01f});
    }
    SceneObject& bottom = *chain.back();
    ExpectDepthsCurrent({&bottom});
    chain.front()->GetTransform().SetLocalPosition({0, 0, 100});
    ExpectDepthsCurrent({&bottom});
    const float above = chain[100]->GetTransform().WorldDepth();
    chain[150]->GetTransform().SetLocalScale({1, 1, 2});
    ExpectDepthsCurrent(chain);
    EXPECT_EQ(chain[100]->GetTransform().WorldDepth(), above);
}
