#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// A named node of a scene: a transform, components and ordered children, all owned.
// An object outside any scene (a template) never runs its components.
class SceneObject {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    bool ActiveSelf() const { return _activeSelf; }
    // Active itself and every ancestor.
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    // Adds a component; on a live active object it is woken and enabled at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AddComponent(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const
    {
        for (const auto& c : _components) {
            if (!c->_pendingDestroy) {
                if (T* typed = c->template As<T>()) {
                    return typed;
                }
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        AppendComponents<T>(out);
        return out;
    }

    // Appends this object's components of type T to `out` (no allocation when it has room).
    template <class T>
    void AppendComponents(std::vector<T*>& out) const
    {
        for (const auto& c : _components) {
            if (!c->_pendingDestroy) {
                if (T* typed = c->template As<T>()) {
                    out.push_back(typed);
                }
            }
        }
    }

    // Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into `out` (cleared first), for callers that keep a buffer.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }

    template <class T>
    T* GetComponentInParent() const
    {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // A new empty child, appended last.
    SceneObject& CreateChild(std::string name);
    // Takes ownership of a detached object as the last child.
    SceneObject& AdoptChild(std::unique_ptr<SceneObject> child);
    std::size_t ChildCount() const { return _children.size(); }
    SceneObject* Child(std::size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
    SceneObject* Parent() const { return _parent; }
    // Path of names from the scene root, "Root/Child/Leaf".
    std::string Path() const;

    SceneManager* GetSceneManager() const;
    // Inside a loaded scene.
    bool IsLive() const;
    // Active, not destroyed and in a loaded scene: its components run.
    bool IsRunning() const { return _running; }
    // Destroy has been called on it or an ancestor (it goes at the end of the frame).
    bool IsDestroyed() const { return _destroyedInHierarchy; }
    // Grows in hierarchy order (the loaded scenes in load order, each tree depth first)
    // across the objects of the scenes of one manager; meaningful while the object is live.
    std::uint64_t HierarchyOrder() const { return _order; }

    std::weak_ptr<LifeToken> Life() const { return _life; }

private:
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class SceneManager;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        AppendComponents<T>(out);
        for (const auto& child : _children) {
            child->CollectInChildren<T>(out, includeInactive);
        }
    }

    // Runs Awake/OnEnable/OnDisable on this subtree to match its current state.
    void RefreshActivation();
    // The same for this object's own components only, where its children's state has not
    // changed (a component added or switched). False when a callback destroyed the object.
    bool RefreshComponents();
    // Brings the kept hierarchy state of this subtree (active in hierarchy, destroyed, running)
    // up to date after this object's own flag, parent, scene or scene's loading changed, and
    // the scene's lists with it. With `rejoin` the subtree's components are not in the lists
    // (it has just been placed or moved there) and are all added where they run.
    void Restate(bool rejoin = false);
    void RestateTree(bool parentActive, bool parentDestroyed, bool rejoin, std::vector<Component*>* joined);
    void SetSceneRecursive(Scene* scene);
    // Runs OnDisable and OnDestroy over the subtree (children first) and expires its refs.
    void RunDestroyCallbacks();
    std::unique_ptr<SceneObject> DetachFromOwner();
    std::vector<std::unique_ptr<SceneObject>>& SiblingList();

    std::string _name;
    bool _activeSelf = true;
    bool _pendingDestroy = false;
    // Kept up to date by Restate: active itself and every ancestor; Destroy called on it or
    // an ancestor; active, not destroyed and in a loaded scene (its components run).
    bool _activeInHierarchy = true;
    bool _destroyedInHierarchy = false;
    bool _running = false;
    // Increases in hierarchy order across the loaded scenes of its manager (set while live).
    std::uint64_t _order = 0;
    std::uint32_t _nextComponentSeq = 0;
    // The manager's tracked-type lists its components are in, one bit each.
    std::uint16_t _trackedHere = 0;
    Transform _transform;
    SceneObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<LifeToken> _life;
};

template <class T>
T* Component::GetComponent() const
{
    return _owner ? _owner->GetComponent<T>() : nullptr;
}

// Maps originals to copies during Instantiate, for RemapReferences.
class CloneMap {
public:
    void Add(const SceneObject* original, SceneObject* copy) { _objects.emplace_back(original, copy); }
    void Add(const Component* original, Component* copy) { _components.emplace_back(original, copy); }
    SceneObject* Find(const SceneObject* original) const;
    Component* Find(const Component* original) const;

    // A reference into the copied tree becomes a reference to the copy; others stay.
    template <class T>
    void Remap(Ref<T>& ref) const
    {
        T* target = ref.Get();
        if (!target) {
            return;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            if (Component* copy = Find(static_cast<const Component*>(target))) {
                ref = Ref<T>(static_cast<T*>(copy));
            }
        } else {
            if (SceneObject* copy = Find(static_cast<const SceneObject*>(target))) {
                ref = Ref<T>(copy);
            }
        }
    }

private:
    std::vector<std::pair<const SceneObject*, SceneObject*>> _objects;
    std::vector<std::pair<const Component*, Component*>> _components;
};

// A detached deep copy of an object, its components and children (names unchanged).
std::unique_ptr<SceneObject> CloneObject(const SceneObject& original);

} // namespace Engine
