/*
 * Derives a scene's name from its path, takes in root objects, and frees them newest first.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneManager.h"

namespace Engine {

Scene::Scene(std::string path) : _path(std::move(path))
{
    const std::size_t slash = _path.find_last_of('/');
    _name = slash == std::string::npos ? _path : _path.substr(slash + 1);
    const std::size_t dot = _name.find_last_of('.');
    // Only a dot past the first character cuts: "Scenes/Menu.json" gives "Menu", while
    // "Scenes/.menu" keeps ".menu".
    if (dot != std::string::npos && dot > 0) {
        _name = _name.substr(0, dot);
    }
}

Scene::~Scene()
{
    // Newest roots first, each child before its parent (SceneObject's destructor).
    while (!_roots.empty()) {
        _roots.pop_back();
    }
}

SceneObject& Scene::CreateRoot(std::string name) { return AddRoot(std::make_unique<SceneObject>(std::move(name))); }

SceneObject& Scene::AddRoot(std::unique_ptr<SceneObject> root)
{
    SceneObject& ref = *root;
    root->_parent = nullptr;
    root->_transform.DepthChanged();
    // The root must be in the list before AssignOrder, which looks for it among its siblings.
    _roots.push_back(std::move(root));
    ref.SetSceneRecursive(this);
    if (ref.IsLive()) {
        _manager->AssignOrder(ref);
    }
    ref.Restate(true);
    ref.RefreshActivation();
    return ref;
}

} // namespace Engine
