#pragma once

#include "engine/core/Event.h"
#include "engine/core/Modules.h"
#include "engine/core/Result.h"
#include "engine/scene/Scene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load or unload. It completes during a later frame's scene pass.
class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _error.empty(); }
    float Progress() const { return _done ? 1.0f : 0.0f; }
    const std::string& ErrorMessage() const { return _error; }
    // Raised once when it completes, successfully or not.
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    bool _done = false;
    std::string _error;
};

// Builds a scene's objects from its source (a file, a bundle).
using SceneBuilder = std::function<Result<std::unique_ptr<Scene>>(const std::string& path)>;

// The loaded scenes and everything that runs over them each frame.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Engine modules visible to components.
    ModuleRegistry& Modules() { return _modules; }
    const ModuleRegistry& Modules() const { return _modules; }

    // Where a scene path comes from. A registered path wins over the fallback builder.
    void RegisterScene(const std::string& path, std::function<Result<std::unique_ptr<Scene>>()> build);
    void UnregisterScene(const std::string& path);
    void SetFallbackBuilder(SceneBuilder builder) { _fallback = std::move(builder); }

    // Starts loading by path (or by name when no path matches); completes on a later frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& pathOrName,
                                                   LoadSceneMode mode = LoadSceneMode::Additive);
    // Starts unloading a loaded scene by path or name; completes on a later frame.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& pathOrName);
    // An empty scene, loaded at once (for tests and objects made in code).
    Scene& CreateScene(const std::string& path);

    Scene* GetActiveScene() const { return _active; }
    // Only a loaded scene can become active.
    bool SetActiveScene(Scene& scene);
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByPath(std::string_view path) const;
    std::size_t SceneCount() const { return _scenes.size(); }
    Scene* GetSceneAt(std::size_t index) const { return index < _scenes.size() ? _scenes[index].get() : nullptr; }

    // Raised after a scene's objects are awake.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    // Raised with the path of a scene after it is gone.
    Event<const std::string&> sceneUnloaded;
    // Raised when the active scene changes (previous may be null).
    Event<Scene*, Scene*> activeSceneChanged;

    // An active object by name, or by "root/child/..." path, across the loaded scenes.
    SceneObject* FindObject(std::string_view nameOrPath) const;
    SceneObject* FindObjectIncludingInactive(std::string_view nameOrPath) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const auto& scene : _scenes) {
            for (const auto& root : scene->_roots) {
                root->CollectInChildren<T>(out, includeInactive);
            }
        }
        return out;
    }

    // Starts keeping a list of the components that are a T (a class or an interface), enabled,
    // not destroyed and on an active object in a loaded scene, in hierarchy order, for work
    // that visits every one of them each frame (the UI's canvases and graphics).
    template <class T>
    void TrackComponents()
    {
        Track(KeyOf<T>(), [](Component& c) { return c.As<T>() != nullptr; });
    }
    // That list (TrackComponents<T> first). It changes as the scene does: walk it by index, and
    // read each entry as `c->As<T>()`.
    template <class T>
    const std::vector<Component*>& TrackedComponents() const
    {
        return _lists[TrackedList(KeyOf<T>())];
    }

    // Whether TrackComponents<T> has been called.
    template <class T>
    bool Tracks() const
    {
        for (const TrackedType& tracked : _tracked) {
            if (tracked.key == KeyOf<T>()) return true;
        }
        return false;
    }
    // False when `object` surely has no component of the TrackComponents<T> list: a quick
    // test before looking through its components (true when T is not tracked or the object
    // is not running, where the lists say nothing).
    template <class T>
    bool MayHoldTracked(const SceneObject& object) const
    {
        return MayHold(TrackedListOf<T>(), object);
    }

    // MayHoldTracked<T> asked of many objects in a row: T's list is looked up once here
    // (NOT_TRACKED when T is not tracked), then MayHold(list, object) answers for each.
    static constexpr std::size_t NOT_TRACKED = SIZE_MAX;
    template <class T>
    std::size_t TrackedListOf() const
    {
        for (std::size_t i = 0; i < _tracked.size(); ++i) {
            if (_tracked[i].key == KeyOf<T>()) {
                return CALLBACK_LISTS + i;
            }
        }
        return NOT_TRACKED;
    }
    static bool MayHold(std::size_t list, const SceneObject& object)
    {
        return list == NOT_TRACKED || Holds(list, object);
    }

    // Moves on whenever a tracked list changes (a tracked component switched on or off, added,
    // destroyed, or its object made active, inactive or live) or an object is moved to another
    // parent: what is worked out from the tracked components above a running object holds
    // while it stays.
    std::uint64_t HierarchyGeneration() const { return _hierarchyGeneration; }

    // A deep copy of `original` under `parent` (nullptr: a root of the active scene), named
    // "<name>(Clone)", keeping its local transform values; woken at once when active.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Takes a detached object (a loaded template) into the scene under `parent` or the active scene.
    SceneObject& Place(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr);

    // Marks for destruction at the end of the frame. Destroying twice is harmless.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Destroys at once (not during an update pass of that object).
    void DestroyImmediate(SceneObject& object);

    // Frame passes, called by the Runtime in its fixed order.
    void ProcessSceneOperations();
    void RunUpdate();
    void RunLateUpdate();
    void RunDestroyed();
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);

private:
    friend class Component;
    friend class Scene;
    friend class SceneObject;
    friend class Transform;

    // The lists of components the frame passes call, each in hierarchy order: the loaded
    // scenes in load order, each tree depth first, an object's components in the order they
    // were added. A component is in them while it is enabled on an object that is active, not
    // destroyed and in a loaded scene, in the lists of the callbacks its class overrides, and
    // in START until it has started. Kept as components and objects change, never searched
    // for in the tree.
    // START and the callback lists come first, then one per tracked type.
    enum ListId : std::uint8_t { UPDATE, LATE_UPDATE, FOCUS, PAUSE, START, CALLBACK_LISTS };
    static constexpr std::size_t MAX_LISTS = 16; // the bits of Component::_listed
    struct TrackedType {
        TypeKey key;
        bool (*is)(Component&);
    };
    class Pass;
    struct Order;
    // Enabled on a running object: what a listed component needs to be called.
    static bool Runnable(const Component& component);

    struct PendingOperation {
        bool load = true;
        std::string target;
        LoadSceneMode mode = LoadSceneMode::Additive;
        std::shared_ptr<AsyncOperation> operation;
    };

    Result<std::unique_ptr<Scene>> BuildScene(const std::string& pathOrName);
    void CompleteLoad(PendingOperation& op);
    void CompleteUnload(PendingOperation& op);
    void RemoveScene(Scene& scene);
    void Complete(AsyncOperation& op, std::string error);

    void Track(TypeKey key, bool (*is)(Component&));
    std::size_t TrackedList(TypeKey key) const;
    static bool Holds(std::size_t list, const SceneObject& object)
    {
        return !object._running || (object._trackedHere & (1u << list)) != 0;
    }
    static std::uint16_t TrackedBits();
    bool Belongs(std::size_t list, Component& component) const;
    // A component (enabled, on a running object) joins the lists it belongs in; leaves those
    // of `lists` (bits) it is in.
    void Join(Component& component);
    void Leave(Component& component, std::uint16_t lists = 0xFFFF);
    // Called before a list changes: the passes walking it keep what they had.
    void BeforeChange(std::size_t list);
    // A component that is going: out of the lists and out of any pass under way.
    void Forget(Component& component);
    // Every component of a running subtree leaves the lists (one range per list).
    void RemoveSubtree(SceneObject& object);
    // The components in _joining (one subtree, in hierarchy order) join the lists.
    void InsertJoined();
    // Places of a subtree just put in a live scene, or of every root of a scene just loaded.
    void AssignOrder(SceneObject& object);
    void AssignOrder(Scene& scene);
    void AssignOrder(SceneObject* const* roots, std::size_t count, SceneObject* before, SceneObject* after);
    // Spreads the places of every live object evenly again, when a gap has run out.
    void Renumber();
    // Places `step` apart after `next`, depth first over the subtree.
    static void Number(SceneObject& object, std::uint64_t& next, std::uint64_t step);
    SceneObject* LastBefore(const Scene& scene) const;
    SceneObject* FirstAfter(const Scene& scene) const;

    ModuleRegistry _modules;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    std::map<std::string, std::function<Result<std::unique_ptr<Scene>>()>, std::less<>> _registered;
    SceneBuilder _fallback;
    std::vector<PendingOperation> _pending;
    std::vector<std::pair<SceneObject*, std::weak_ptr<LifeToken>>> _destroyQueue;
    std::vector<std::pair<Component*, std::weak_ptr<LifeToken>>> _componentDestroyQueue;
    std::vector<std::vector<Component*>> _lists = std::vector<std::vector<Component*>>(CALLBACK_LISTS);
    std::vector<TrackedType> _tracked;
    // Scratch for Restate and InsertJoined, kept to spare the allocations.
    std::vector<Component*> _joining;
    std::vector<Component*> _filtered;
    // The passes under way (one may run inside another: focus changes during an update). A
    // pass walks its list as it was when the pass began: the list itself until it first
    // changes, from then on a copy taken just before; a component that goes during the pass is
    // cleared from the copy.
    struct PassState {
        Component* const* entries = nullptr; // the list's, or the copy's once copied
        bool copied = false;
        std::size_t list = 0;
        std::vector<Component*> copy;
    };
    std::vector<std::unique_ptr<PassState>> _passes;
    std::size_t _passDepth = 0;
    std::uint64_t _hierarchyGeneration = 1;
};

// Destroys an object through its scene's manager at the end of the frame.
void Destroy(SceneObject& object);
void Destroy(Component& component);

} // namespace Engine
