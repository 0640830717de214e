/*
 * Builds sprites, keeps them by name in an atlas, and lets a component's slot hold either a sprite
 * or a name that Get later swaps for one.
 */
#include "engine/render/Sprite.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Component.h"

namespace Engine {

// A zero or negative pixelsPerUnit becomes 100, so WorldSize never divides by zero: 200 pixels
// then span 2 units.
Sprite::Sprite(std::string name, Vector2 pixelSize, float pixelsPerUnit, Vector2 pivot, const SpriteArt& art)
    : _name(std::move(name)), _pixelSize(pixelSize), _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      _pivot(pivot), _image(art.image), _rect(art.rect), _border(art.border)
{
}

void SpriteAtlas::Add(SpritePtr sprite)
{
    if (sprite) {
        const std::string name = sprite->Name();
        _sprites[name] = std::move(sprite);
    }
}

SpritePtr SpriteAtlas::GetSprite(std::string_view name) const
{
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

std::vector<SpritePtr> SpriteAtlas::GetSprites() const
{
    std::vector<SpritePtr> out;
    // The map is ordered, so sprites come out sorted by name.
    for (const auto& [name, sprite] : _sprites) {
        out.push_back(sprite);
    }
    return out;
}

SpritePtr SpriteSlot::Get(const Component& owner) const
{
    if (!_sprite && !_pendingName.empty()) {
        if (RenderSystem* render = owner.GetModule<RenderSystem>()) {
            _sprite = render->SpriteByName(_pendingName);
            // Cleared even when the lookup finds nothing, so a failed name is not retried; without
            // a render system it stays pending.
            _pendingName.clear();
        }
    }
    return _sprite;
}

void SpriteSlot::Set(SpritePtr sprite)
{
    _sprite = std::move(sprite);
    _pendingName.clear();
}

void SpriteSlot::SetName(std::string name)
{
    // A sprite left here would stop Get from resolving the new name.
    _sprite = nullptr;
    _pendingName = std::move(name);
}

std::string SpriteSlot::Name() const
{
    return _sprite ? _sprite->Name() : _pendingName;
}

} // namespace Engine
