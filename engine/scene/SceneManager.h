#pragma once

#include "engine/core/Event.h"
#include "engine/core/Modules.h"
#include "engine/core/Result.h"
#include "engine/scene/Scene.h"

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
    // The scene loaded by this operation (nullptr for unloads and failures, or once unloaded).
    Scene* GetScene() const { return _scene; }
    // Raised once when it completes, successfully or not.
    Event<AsyncOperation&> completed;

private:
    friend class SceneManager;
    bool _done = false;
    std::string _error;
    Scene* _scene = nullptr;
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
                for (T* c : root->GetComponentsInChildren<T>(includeInactive)) {
                    out.push_back(c);
                }
            }
        }
        return out;
    }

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

    // Frame passes, called by the Engine in its fixed order.
    void ProcessSceneOperations();
    void RunUpdate();
    void RunLateUpdate();
    void RunDestroyed();
    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);

private:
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
    void Complete(AsyncOperation& op, std::string error, Scene* scene);
    void CollectComponents();

    ModuleRegistry _modules;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    std::map<std::string, std::function<Result<std::unique_ptr<Scene>>()>, std::less<>> _registered;
    SceneBuilder _fallback;
    std::vector<PendingOperation> _pending;
    std::vector<std::pair<SceneObject*, std::weak_ptr<LifeToken>>> _destroyQueue;
    std::vector<std::pair<Component*, std::weak_ptr<LifeToken>>> _componentDestroyQueue;
    std::vector<std::pair<Component*, std::weak_ptr<LifeToken>>> _pass;
};

// Destroys an object through its scene's manager at the end of the frame.
void Destroy(SceneObject& object);
void Destroy(Component& component);

} // namespace Engine
