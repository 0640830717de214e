#pragma once

#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A picture: a named region of a texture. Headless, only its name and measures matter.
// Sprites are shared, immutable assets; compare them by pointer.
class Sprite {
public:
    explicit Sprite(std::string name, Vector2 pixelSize = {}, float pixelsPerUnit = 100.0f,
                    Vector2 pivot = {0.5f, 0.5f});

    const std::string& Name() const { return _name; }
    Vector2 PixelSize() const { return _pixelSize; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // 0..1 within the rect, (0.5, 0.5) is the centre.
    Vector2 Pivot() const { return _pivot; }
    // Size in world units.
    Vector2 WorldSize() const { return _pixelSize / _pixelsPerUnit; }

private:
    std::string _name;
    Vector2 _pixelSize;
    float _pixelsPerUnit;
    Vector2 _pivot;
};

// A named set of sprites looked up by name.
class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    // Adds or replaces the sprite of that name.
    void Add(SpritePtr sprite);
    // The sprite of that name, or nullptr.
    SpritePtr GetSprite(std::string_view name) const;
    std::size_t SpriteCount() const { return _sprites.size(); }
    std::vector<SpritePtr> GetSprites() const;

private:
    std::string _name;
    std::map<std::string, SpritePtr, std::less<>> _sprites;
};

// A component's sprite field: set directly, or named by a scene file and resolved through
// the render system the first time it is read inside a scene.
class SpriteSlot {
public:
    SpritePtr Get(const Component& owner) const;
    void Set(SpritePtr sprite);
    // The name a file gave (resolved later); an empty name clears the slot.
    void SetName(std::string name);
    // The sprite's name, or the pending name.
    std::string Name() const;
    // Neither a sprite nor a name to resolve: Get answers nullptr, now and later.
    bool IsEmpty() const { return !_sprite && _pendingName.empty(); }

private:
    mutable SpritePtr _sprite;
    mutable std::string _pendingName;
};

} // namespace Engine
