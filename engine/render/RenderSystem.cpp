#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ComponentRegistry.h"

namespace Engine {

// An empty source still uses up an id but isn't stored, since calling an empty std::function
// throws. Removing that id later then does nothing.
int RenderSystem::AddSpriteSource(SpriteSource source)
{
    const int id = _nextSourceId++;
    if (source) {
        _sources.emplace_back(id, std::move(source));
    }
    return id;
}

void RenderSystem::RemoveSpriteSource(int id)
{
    std::erase_if(_sources, [id](const auto& entry) { return entry.first == id; });
}

SpritePtr RenderSystem::FindSprite(std::string_view name) const
{
    for (auto it = _sources.rbegin(); it != _sources.rend(); ++it) {
        if (SpritePtr sprite = it->second(name)) {
            return sprite;
        }
    }
    return nullptr;
}

SpritePtr RenderSystem::SpriteByName(std::string_view name)
{
    if (SpritePtr known = FindSprite(name)) {
        return known;
    }
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = _standIns.find(name);
    if (it == _standIns.end()) {
        Log::Debug("render: no art for sprite '{}', using a stand-in", name);
        it = _standIns.emplace(std::string(name), std::make_shared<Sprite>(std::string(name))).first;
    }
    return it->second;
}

Camera* RenderSystem::MainCamera() const
{
    if (!_scenes) {
        return nullptr;
    }
    // The enabled cameras of the running objects, in hierarchy order, kept by the scenes.
    _scenes->TrackComponents<Camera>();
    Camera* first = nullptr;
    for (Component* c : _scenes->TrackedComponents<Camera>()) {
        Camera* camera = c->As<Camera>();
        // Returns at once, so with several main cameras the first in hierarchy order wins.
        if (camera->isMain) {
            return camera;
        }
        if (!first) {
            first = camera;
        }
    }
    return first;
}

Vector2 RenderSystem::ScreenToWorld(Vector2 screen) const
{
    const Camera* camera = MainCamera();
    return camera ? camera->ScreenToWorldPoint(screen, ScreenSize()).XY() : screen;
}

void RegisterRenderComponents(ComponentRegistry& registry)
{
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<TextMesh>("TextMesh");
    registry.Register<SpriteMask>("SpriteMask");
    registry.Register<Camera>("Camera");
    registry.Register<ParticleSystem>("ParticleSystem");
}

} // namespace Engine
