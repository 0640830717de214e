#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

SceneManager::SceneManager() = default;

SceneManager::~SceneManager()
{
    // Components see OnDisable/OnDestroy while every scene still exists.
    for (auto& scene : _scenes) {
        for (auto& root : scene->_roots) {
            root->RunDestroyCallbacks();
        }
    }
    _scenes.clear();
}

void SceneManager::RegisterScene(const std::string& path, std::function<Result<std::unique_ptr<Scene>>()> build)
{
    _registered[path] = std::move(build);
}

void SceneManager::UnregisterScene(const std::string& path) { _registered.erase(path); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& pathOrName, LoadSceneMode mode)
{
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({true, pathOrName, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& pathOrName)
{
    auto op = std::make_shared<AsyncOperation>();
    _pending.push_back({false, pathOrName, LoadSceneMode::Additive, op});
    return op;
}

Scene& SceneManager::CreateScene(const std::string& path)
{
    auto scene = std::make_unique<Scene>(path);
    scene->_manager = this;
    scene->_loaded = true;
    Scene& ref = *scene;
    _scenes.push_back(std::move(scene));
    if (!_active) {
        _active = &ref;
        activeSceneChanged.Raise(nullptr, &ref);
    }
    return ref;
}

bool SceneManager::SetActiveScene(Scene& scene)
{
    if (!scene._loaded || scene._manager != this) {
        Log::Error("SetActiveScene: scene '{}' is not loaded", scene.Path());
        return false;
    }
    if (_active != &scene) {
        Scene* previous = _active;
        _active = &scene;
        activeSceneChanged.Raise(previous, &scene);
    }
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) const
{
    for (const auto& scene : _scenes) {
        if (scene->Name() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByPath(std::string_view path) const
{
    for (const auto& scene : _scenes) {
        if (scene->Path() == path) {
            return scene.get();
        }
    }
    return nullptr;
}

namespace {

SceneObject* FindIn(const Scene& scene, std::string_view nameOrPath, bool includeInactive);

SceneObject* FindByName(SceneObject& object, std::string_view name, bool includeInactive)
{
    if (!includeInactive && !object.ActiveSelf()) {
        return nullptr;
    }
    if (object.Name() == name && !object.IsDestroyed()) {
        return &object;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        if (SceneObject* found = FindByName(*object.Child(i), name, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

SceneObject* FindIn(const Scene& scene, std::string_view nameOrPath, bool includeInactive)
{
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (std::size_t i = 0; i < scene.RootCount(); ++i) {
            SceneObject* root = scene.Root(i);
            if (root->Name() != rootName) {
                continue;
            }
            Transform* t = root->GetTransform().Find(nameOrPath.substr(slash + 1));
            if (t && (includeInactive || t->GetSceneObject().ActiveInHierarchy()) &&
                !t->GetSceneObject().IsDestroyed()) {
                return &t->GetSceneObject();
            }
        }
        return nullptr;
    }
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        if (SceneObject* found = FindByName(*scene.Root(i), nameOrPath, includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

SceneObject* SceneManager::FindObject(std::string_view nameOrPath) const
{
    for (const auto& scene : _scenes) {
        if (SceneObject* found = FindIn(*scene, nameOrPath, false)) {
            return found;
        }
    }
    return nullptr;
}

SceneObject* SceneManager::FindObjectIncludingInactive(std::string_view nameOrPath) const
{
    for (const auto& scene : _scenes) {
        if (SceneObject* found = FindIn(*scene, nameOrPath, true)) {
            return found;
        }
    }
    return nullptr;
}

SceneObject& SceneManager::Place(std::unique_ptr<SceneObject> object, SceneObject* parent)
{
    if (parent) {
        return parent->AdoptChild(std::move(object));
    }
    Scene* scene = _active;
    if (!scene) {
        scene = &CreateScene("Untitled");
    }
    return scene->AddRoot(std::move(object));
}

SceneObject& SceneManager::Instantiate(const SceneObject& original, SceneObject* parent)
{
    std::unique_ptr<SceneObject> copy = CloneObject(original);
    copy->SetName(original.Name() + "(Clone)");
    return Place(std::move(copy), parent);
}

void SceneManager::Destroy(SceneObject& object)
{
    if (object._pendingDestroy) {
        return;
    }
    object._pendingDestroy = true;
    _destroyQueue.emplace_back(&object, object.Life());
}

void SceneManager::Destroy(Component& component)
{
    if (component._pendingDestroy) {
        return;
    }
    component._pendingDestroy = true;
    _componentDestroyQueue.emplace_back(&component, component.Life());
}

void SceneManager::DestroyImmediate(SceneObject& object)
{
    object.RunDestroyCallbacks();
    std::unique_ptr<SceneObject> owned = object.DetachFromOwner();
    // `owned` frees the subtree here.
}

void SceneManager::RunDestroyed()
{
    // Destroy callbacks may destroy more; keep going until the queues are empty.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        auto components = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();
        for (auto& [component, life] : components) {
            if (life.expired()) {
                continue;
            }
            SceneObject& owner = component->GetSceneObject();
            if (component->_enableCalled) {
                component->_enableCalled = false;
                component->OnDisable();
            }
            if (component->_awoken) {
                component->_awoken = false;
                component->OnDestroy();
            }
            auto& list = owner._components;
            auto it = std::find_if(list.begin(), list.end(), [target = component](const auto& p) { return p.get() == target; });
            if (it != list.end()) {
                list.erase(it);
            }
        }
        auto objects = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (auto& [object, life] : objects) {
            if (!life.expired()) {
                DestroyImmediate(*object);
            }
        }
    }
}

void SceneManager::CollectComponents()
{
    _pass.clear();
    struct Walker {
        std::vector<std::pair<Component*, std::weak_ptr<LifeToken>>>& out;
        void Walk(SceneObject& o)
        {
            if (!o.ActiveSelf() || o._pendingDestroy) {
                return;
            }
            for (const auto& c : o.Components()) {
                if (c->Enabled()) {
                    out.emplace_back(c.get(), c->Life());
                }
            }
            for (std::size_t i = 0; i < o.ChildCount(); ++i) {
                Walk(*o.Child(i));
            }
        }
    } walker{_pass};
    for (const auto& scene : _scenes) {
        if (!scene->_loaded) {
            continue;
        }
        for (std::size_t i = 0; i < scene->_roots.size(); ++i) {
            walker.Walk(*scene->_roots[i]);
        }
    }
}

namespace {

bool Runnable(Component* c, const std::weak_ptr<LifeToken>& life)
{
    return !life.expired() && c->Enabled() && !c->GetSceneObject().IsDestroyed() && c->IsActiveAndEnabled();
}

} // namespace

void SceneManager::RunUpdate()
{
    CollectComponents();
    auto pass = std::move(_pass);
    for (auto& [c, life] : pass) {
        if (Runnable(c, life) && !c->_started) {
            c->_started = true;
            c->Start();
        }
    }
    for (auto& [c, life] : pass) {
        if (Runnable(c, life) && c->_started) {
            c->Update();
        }
    }
    _pass = std::move(pass);
}

void SceneManager::RunLateUpdate()
{
    CollectComponents();
    auto pass = std::move(_pass);
    for (auto& [c, life] : pass) {
        if (Runnable(c, life) && c->_started) {
            c->LateUpdate();
        }
    }
    _pass = std::move(pass);
}

void SceneManager::BroadcastFocus(bool hasFocus)
{
    CollectComponents();
    auto pass = std::move(_pass);
    for (auto& [c, life] : pass) {
        if (Runnable(c, life)) {
            c->OnApplicationFocus(hasFocus);
        }
    }
    _pass = std::move(pass);
}

void SceneManager::BroadcastPause(bool paused)
{
    CollectComponents();
    auto pass = std::move(_pass);
    for (auto& [c, life] : pass) {
        if (Runnable(c, life)) {
            c->OnApplicationPause(paused);
        }
    }
    _pass = std::move(pass);
}

Result<std::unique_ptr<Scene>> SceneManager::BuildScene(const std::string& pathOrName)
{
    auto it = _registered.find(pathOrName);
    if (it == _registered.end()) {
        // By name: the last path segment without extension.
        for (auto candidate = _registered.begin(); candidate != _registered.end(); ++candidate) {
            if (Scene(candidate->first).Name() == pathOrName) {
                it = candidate;
                break;
            }
        }
    }
    if (it != _registered.end()) {
        return it->second();
    }
    if (_fallback) {
        return _fallback(pathOrName);
    }
    return MakeError("scene '" + pathOrName + "' is not known");
}

void SceneManager::Complete(AsyncOperation& op, std::string error, Scene* scene)
{
    op._done = true;
    op._error = std::move(error);
    op._scene = scene;
    op.completed.Raise(op);
}

void SceneManager::CompleteLoad(PendingOperation& op)
{
    Result<std::unique_ptr<Scene>> built = BuildScene(op.target);
    if (!built.Ok()) {
        Log::Error("Loading scene '{}' failed: {}", op.target, built.ErrorMessage());
        Complete(*op.operation, built.ErrorMessage(), nullptr);
        return;
    }
    std::unique_ptr<Scene> scene = std::move(built).Value();
    if (op.mode == LoadSceneMode::Single) {
        while (!_scenes.empty()) {
            RemoveScene(*_scenes.back());
        }
    }
    scene->_manager = this;
    Scene& ref = *scene;
    for (auto& root : ref._roots) {
        root->SetSceneRecursive(&ref);
    }
    _scenes.push_back(std::move(scene));
    ref._loaded = true;
    for (std::size_t i = 0; i < ref._roots.size(); ++i) {
        ref._roots[i]->RefreshActivation();
    }
    if (!_active || op.mode == LoadSceneMode::Single) {
        SetActiveScene(ref);
    }
    sceneLoaded.Raise(ref, op.mode);
    Complete(*op.operation, {}, &ref);
}

void SceneManager::RemoveScene(Scene& scene)
{
    for (auto& root : scene._roots) {
        root->RunDestroyCallbacks();
    }
    scene._loaded = false;
    const std::string path = scene.Path();
    const bool wasActive = _active == &scene;
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](const auto& p) { return p.get() == &scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    _scenes.erase(it);
    if (wasActive) {
        _active = nullptr;
        if (!_scenes.empty()) {
            SetActiveScene(*_scenes.front());
        }
    }
    owned.reset();
    sceneUnloaded.Raise(path);
}

void SceneManager::CompleteUnload(PendingOperation& op)
{
    Scene* scene = GetSceneByPath(op.target);
    if (!scene) {
        scene = GetSceneByName(op.target);
    }
    if (!scene) {
        Log::Error("Unloading scene '{}' failed: it is not loaded", op.target);
        Complete(*op.operation, "scene '" + op.target + "' is not loaded", nullptr);
        return;
    }
    RemoveScene(*scene);
    Complete(*op.operation, {}, nullptr);
}

void SceneManager::ProcessSceneOperations()
{
    // Operations started while these complete wait for the next frame.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& op : pending) {
        if (op.load) {
            CompleteLoad(op);
        } else {
            CompleteUnload(op);
        }
    }
}

void Destroy(SceneObject& object)
{
    if (SceneManager* manager = object.GetSceneManager()) {
        manager->Destroy(object);
    } else {
        Log::Error("Destroy: '{}' is not in a scene", object.Path());
    }
}

void Destroy(Component& component)
{
    if (SceneManager* manager = component.GetSceneManager()) {
        manager->Destroy(component);
    } else {
        Log::Error("Destroy: a component of '{}' is not in a scene", component.GetSceneObject().Path());
    }
}

} // namespace Engine
