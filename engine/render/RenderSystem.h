#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/templates/Fwd.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// The render module: the screen, the sprites and atlases known by name, and the cameras.
// Nothing is drawn headless; components keep what would be drawn so tests can read it.
class RenderSystem {
public:
    explicit RenderSystem(SceneManager* scenes = nullptr) : _scenes(scenes) {}

    // Screen size in pixels. A source (the platform's screen) wins over the stored size.
    Vector2 ScreenSize() const { return _screenSource ? _screenSource() : _screenSize; }
    void SetScreenSize(Vector2 pixels) { _screenSize = pixels; }
    void SetScreenSizeSource(std::function<Vector2()> source) { _screenSource = std::move(source); }

    // Sprites by name come from sources, the last added first.
    // A source answers the sprite of a name, or nullptr (a loaded bundle's sprites). While
    // it is added, it wins over the sources added before it; removing it (by the id Add
    // answered) brings them back.
    using SpriteSource = std::function<SpritePtr(std::string_view name)>;
    int AddSpriteSource(SpriteSource source);
    void RemoveSpriteSource(int id);
    // The known sprite of that name, or nullptr.
    SpritePtr FindSprite(std::string_view name) const;
    // As FindSprite; an unknown name gets a stand-in sprite of that name (the art is not
    // loaded headless), the same one on every call.
    SpritePtr SpriteByName(std::string_view name);

    // The camera marked main, else the first enabled camera; nullptr without one.
    Camera* MainCamera() const;
    // A screen point in world space through the main camera (the point itself without one).
    Vector2 ScreenToWorld(Vector2 screen) const;

private:
    SceneManager* _scenes;
    Vector2 _screenSize{1920.0f, 1080.0f};
    std::function<Vector2()> _screenSource;
    std::vector<std::pair<int, SpriteSource>> _sources;
    int _nextSourceId = 1;
    std::map<std::string, SpritePtr, std::less<>> _standIns;
};

// Registers the render components under their scene-file type names.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace Engine
