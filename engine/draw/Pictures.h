#pragma once

// The pictures: sprite images decoded into textures, kept until the asset that owns the image
// is gone, and the parts of them kept at the size they are drawn scaled at.

#include "engine/draw/Surface.h"
#include "engine/render/Fwd.h"
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine::Drawing {

// A share of a bundle's picture budget, given back when it goes.
class PictureShare {
public:
    PictureShare() = default;
    PictureShare(std::shared_ptr<PictureBudget> budget, std::size_t bytes) : _budget(std::move(budget)), _bytes(bytes)
    {}
    PictureShare(PictureShare&& other) noexcept
        : _budget(std::move(other._budget)), _bytes(std::exchange(other._bytes, 0))
    {}
    PictureShare& operator=(PictureShare&& other) noexcept
    {
        if (this != &other) {
            GiveBack();
            _budget = std::move(other._budget);
            _bytes = std::exchange(other._bytes, 0);
        }
        return *this;
    }
    ~PictureShare() { GiveBack(); }

private:
    void GiveBack()
    {
        if (_budget) _budget->Give(_bytes);
        _budget.reset();
        _bytes = 0;
    }

    std::shared_ptr<PictureBudget> _budget;
    std::size_t _bytes = 0;
};

// A decoded sprite image. One that does not decode has no texture.
struct Picture {
    std::weak_ptr<const SpriteImage> image;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Per row, the first and last column with see-through pixels (first > last: none).
    std::vector<std::pair<int, int>> seeThrough{};
    // What its pixels take of its bundle's budget while it is kept.
    PictureShare share{};

    // True when no pixel of `r` (inside the picture) lets what is below show.
    bool OpaqueIn(const SDL_Rect& r) const;
};

// The sprite's rectangle of its picture (the whole picture without one), inside it.
SDL_Rect SourceRect(const Sprite& sprite, const Picture& picture);

class Pictures {
public:
    // Textures are made for `surface`'s renderer; `frame` counts the frames drawn.
    Pictures(Surface& surface, const std::uint64_t& frame) : _surface(surface), _frame(frame) {}
    ~Pictures() { Forget(); }
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // The decoded picture a sprite is drawn from, decoded the first time; nullptr when it has
    // no image (logged once by its name), its image does not decode, or its pixels find no
    // room in what its bundle's budget has left (each logged once).
    const Picture* Of(const Sprite& sprite);
    // Frees the textures of images whose assets are gone (their bundle was unloaded); true
    // when any went.
    bool ReleaseGone();
    // Every texture and kept copy goes (the renderer they were made for is going).
    void Forget();

    // The kept copy of `from` at the size of `to`; nullptr where the copy is drawn from the
    // picture itself (at its own size or not yet drawn twice).
    const PixelRows* ScaledCopyOf(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to);
    // The copies seen in this frame only go.
    void ForgetOneFrameCopies();
    // The copies last used in a frame that `stale` says go.
    void ForgetCopies(const std::function<bool(std::uint64_t used)>& stale);

    // Sprite images decoded and kept (those that did not decode included).
    std::size_t Count() const { return _pictures.size(); }
    // Counts the textures made and freed: the same texture at the same address while it stays.
    std::uint64_t TextureChanges() const { return _textureChanges; }

private:
    // Parts of pictures drawn scaled and blended (or tinted) again and again at one size, as
    // the reels' symbols are, kept at that size: the software renderer blends a scaled copy
    // through its slowest path, pixel by pixel, and a copy at its own size through a fast one.
    // A copy is kept the second time it is drawn; one drawn in a single frame only (a sprite
    // that grows) is forgotten after that frame.
    struct ScaledKey {
        const SDL_Texture* texture;
        SDL_Rect from;
        int width;
        int height;
        bool operator==(const ScaledKey& other) const;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledCopy {
        PixelRows rows{};
        std::uint64_t used = 0;
        bool kept = false;
    };
    // No copy larger than this is kept (pixels).
    static constexpr std::int64_t MAX_SCALED_PIXELS = 2048 * 2048;
    // Rows of the frame's format at a time that a picture is converted in.
    static constexpr int FILL_ROWS = 32;

    Picture Decode(const std::shared_ptr<const SpriteImage>& image);
    // True the first time `image` is refused: a picture that does not decode is said once, not
    // again each time the textures are made anew (a drawer released after each screenshot).
    bool FirstRefusal(const std::shared_ptr<const SpriteImage>& image);
    bool Fill(SDL_Texture& texture, Picture& picture, SDL_Surface& loaded);
    void Drop(Picture& picture);
    bool MakeScaledCopy(PixelRows& copy, SDL_Texture* texture, const SDL_Rect& from, int w, int h);

    Surface& _surface; // flushed before a texture or kept copy it may still draw from goes
    const std::uint64_t& _frame;
    std::unordered_map<const SpriteImage*, Picture> _pictures;
    std::unordered_map<const SpriteImage*, std::weak_ptr<const SpriteImage>> _refused;
    std::unordered_set<std::string> _withoutImage; // the names of sprites said to have none
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> _scaled;
    std::vector<int> _scaledColumns; // scratch
    std::uint64_t _textureChanges = 0;
};

} // namespace Engine::Drawing
