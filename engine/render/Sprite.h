#pragma once

#include "engine/core/Math.h"
#include "engine/core/Budget.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The decoded pictures the images of one bundle may hold at once, in bytes (DEFAULT_BYTES is
// eight sheets of the largest size a picture may be, several times what a game's art needs).
// A picture takes its share when it is decoded and gives it back when it goes.
class PictureBudget : public Budget {
public:
    static constexpr std::size_t DEFAULT_BYTES = std::size_t{512} << 20;
    explicit PictureBudget(std::size_t bytes = DEFAULT_BYTES) : Budget(bytes) {}
};

// The encoded picture (PNG or JPEG) one or more sprites are cut from. It belongs to the
// asset it came with and goes with it; sprites only point at it. Its decoded pixels count
// against `budget`, its bundle's, where it has one.
struct SpriteImage {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<PictureBudget> budget{};
};

// Pixels of an image: x and y from its top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels at a sprite's edges that stretch only along them when it is drawn sliced.
struct SpriteBorder {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    bool IsZero() const { return left <= 0.0f && bottom <= 0.0f && right <= 0.0f && top <= 0.0f; }
};

// Where a sprite's pixels are: its image (while the asset that owns it lives), its rectangle
// of that image (the whole image when none is given) and its slicing border.
struct SpriteArt {
    std::shared_ptr<const SpriteImage> image;
    std::optional<PixelRect> rect;
    SpriteBorder border;
};

// A picture: a named region of a texture. Headless, only its name and measures matter.
// Sprites are shared, immutable assets; compare them by pointer.
class Sprite {
public:
    explicit Sprite(std::string name, Vector2 pixelSize = {}, float pixelsPerUnit = 100.0f,
                    Vector2 pivot = {0.5f, 0.5f}, const SpriteArt& art = {});

    const std::string& Name() const { return _name; }
    Vector2 PixelSize() const { return _pixelSize; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // 0..1 within the rect, (0.5, 0.5) is the centre.
    Vector2 Pivot() const { return _pivot; }
    // Size in world units.
    Vector2 WorldSize() const { return _pixelSize / _pixelsPerUnit; }

    // The image the sprite is drawn from; nullptr for a sprite without pixels or once the
    // asset that owned the image is gone.
    std::shared_ptr<const SpriteImage> Picture() const { return _image.lock(); }
    const std::optional<PixelRect>& ImageRect() const { return _rect; }
    const SpriteBorder& Border() const { return _border; }

private:
    std::string _name;
    Vector2 _pixelSize;
    float _pixelsPerUnit;
    Vector2 _pivot;
    std::weak_ptr<const SpriteImage> _image;
    std::optional<PixelRect> _rect;
    SpriteBorder _border;
};

// A named set of sprites looked up by name.
class SpriteAtlas {
public:
    // Adds or replaces the sprite of that name.
    void Add(SpritePtr sprite);
    // The sprite of that name, or nullptr.
    SpritePtr GetSprite(std::string_view name) const;
    std::size_t SpriteCount() const { return _sprites.size(); }
    std::vector<SpritePtr> GetSprites() const;

private:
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
