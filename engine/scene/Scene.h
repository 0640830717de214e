#pragma once

#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A loaded (or loading) scene: an ordered list of root objects.
class Scene {
public:
    // `path` identifies the scene ("Scenes/Menu"); its name is the last path segment.
    explicit Scene(std::string path);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    bool IsLoaded() const { return _loaded; }
    SceneManager* GetManager() const { return _manager; }

    SceneObject& CreateRoot(std::string name);
    SceneObject& AddRoot(std::unique_ptr<SceneObject> root);
    std::size_t RootCount() const { return _roots.size(); }
    SceneObject* Root(std::size_t index) const { return index < _roots.size() ? _roots[index].get() : nullptr; }

private:
    friend class SceneObject;
    friend class Transform;
    friend class SceneManager;

    std::string _path;
    std::string _name;
    bool _loaded = false;
    SceneManager* _manager = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

} // namespace Engine
