#pragma once

// The drawer's parts, and the painting of each kind of item (Paint*.cpp): the walk's list
// (DrawList) is culled (Culling) and each item painted from its pictures (Pictures) and texts
// (TextLayout) through the raster operations on the frame's surface (Surface).

#include "engine/draw/Culling.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/FrameDigest.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/draw/Geometry.h"
#include "engine/draw/Pictures.h"
#include "engine/draw/Surface.h"
#include "engine/draw/TextLayout.h"
#include "engine/render/ParticleSystem.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Engine {

class Image;
class Text;
class SkeletonAnimation;
struct SpriteBorder;

struct FrameDrawer::Impl {
    SceneManager& scenes;
    RenderSystem& render;
    // Frames drawn; what no frame has used for SWEEP_FRAMES goes, so that changing texts (a
    // clock, running counters) do not pile up.
    std::uint64_t frame = 0;
    static constexpr std::uint64_t SWEEP_FRAMES = 120;
    Drawing::Surface surface;
    Drawing::Pictures pictures{surface, frame};
    Drawing::Texts texts{surface, frame};
    // False while a frame is drawn that is not followed by others: the pictures of each item's
    // texts go as soon as it is drawn.
    bool keepTexts = true;
    bool picturesWent = false; // in the frame being drawn
    // The frame being drawn: where things fall, which items are drawn, the one being drawn.
    Drawing::View view;
    Drawing::Plan plan;
    std::ptrdiff_t drawingItem = -1;
    bool worldUnits = false; // the rectangles of the item being drawn are in world units
    // How the canvas item being drawn turns on the screen, if it does: its copies and fills are
    // turned about its pivot.
    std::optional<Drawing::Turn> turn;
    // Set while a frame is noted down: each painting notes what it draws there (and, while
    // `onlyNoting`, draws nothing).
    Drawing::FrameDigest* digest = nullptr;
    bool onlyNoting = false;
    // What the frame on the surface was noted as, while it is the last one DrawIfChanged drew
    // (no other drawn since, the surface the same).
    std::optional<std::uint64_t> shownDigest;
    // Whether that frame showed what the one before it did: the next is noted down before it
    // is drawn (a frame after a changed one is drawn at once, and noted as it is drawn).
    bool standing = false;
    std::vector<std::uint32_t> keptPixels;           // scratch: what an item under turned masks drew over
    std::vector<ParticleSystem::Particle> particles; // scratch
    std::uint64_t copies = 0;                        // of pictures, by the frame drawn last

    // Pixels the frames are drawn on where they are not the surface's own (a window's), while
    // they are of the screen's size.
    struct Target {
        void* pixels = nullptr;
        int width = 0, height = 0, pitch = 0;
        bool operator==(const Target&) const = default;
    };
    Target target;
    Target drawingOn; // what the surface was made on

    Impl(SceneManager& s, RenderSystem& r) : scenes(s), render(r) {}

    // GameWindow.cpp: frames are drawn on `pixels` from the next Draw on (nullptr: on the
    // surface's own again); the surface made on the ones before goes at once.
    void DrawOn(const Target& pixels);

    // FrameDrawer.cpp: the frame.
    Result<void> Prepare();
    // Draws the frame; unless `always`, only where it would show something else than the one
    // DrawIfChanged drew last (false: that frame stands).
    Result<bool> Draw(const std::vector<std::string>& layers, bool always);
    // The items painted in their order over the background (and noted down, with `digest` set).
    void Paint(const std::vector<Drawing::Item>& items, Color background);
    // The items noted down as `Paint` paints them, with what else the frame is drawn from.
    std::uint64_t Note(const std::vector<Drawing::Item>& items, Color background, bool only);
    // The surface and its renderer go, and with them the pictures and textures made for it.
    void DropSurface();
    void DrawItem(const Drawing::Item& item);
    // Draws an item under turned masks: what it draws outside their shapes is put back.
    void DrawInsideShapes(const Drawing::Item& item);
    // Drops the layouts, labels, word pictures and scaled copies that no frame has used for a
    // while, and the scaled copies seen in one frame only. When a bundle's pictures went in
    // this frame (a game closed), so do the texts that this frame did not show, instead of
    // staying while the next game plays.
    void Sweep();

    // What each painting notes down.
    enum class Noting : unsigned char { Background, Item, Fill, Tile, Text, Copy, TurnedCopy, Shape };
    // An operation noted down: true where the frame is only noted (the operation is then not
    // drawn). While it lasts, the operations it draws through are not noted again, so that a
    // frame noted as it is drawn is noted as one only noted down.
    class Noted {
    public:
        Noted() = default;
        Noted(Impl* impl, Drawing::FrameDigest* held, bool only) : _impl(impl), _held(held), _only(only) {}
        Noted(const Noted&) = delete;
        Noted& operator=(const Noted&) = delete;
        ~Noted()
        {
            if (_held) _impl->digest = _held;
        }
        explicit operator bool() const { return _only; }

    private:
        Impl* _impl = nullptr;
        Drawing::FrameDigest* _held = nullptr;
        bool _only = false;
    };
    // Notes an operation by `parts`, what its pixels are made from.
    template <class... Parts>
    Noted NoteOperation(const Parts&... parts)
    {
        if (!digest) return {};
        NoteAlso(parts...);
        if (onlyNoting) return {nullptr, nullptr, true};
        Drawing::FrameDigest* held = std::exchange(digest, nullptr);
        return {this, held, false};
    }
    // Notes `parts` of what the operations after them are drawn with (the item's clip, its turn).
    template <class... Parts>
    void NoteAlso(const Parts&... parts)
    {
        if (digest) (digest->Add(parts), ...);
    }

    // Paint.cpp: what every kind of item paints with.
    void FillRect(const SDL_Rect& r, Color c);
    // A text drawn in `box` (pixels), laid out once for as long as frames show it the same
    // (`stamp`: the text's change stamp, 0 where it has none).
    void DrawText(const SDL_Rect& box, const std::string& text, std::uint64_t stamp, bool rich, Color color, int size,
                  float scale, const std::string& alignment, float alpha, Drawing::Overflow overflow);
    // The inked part of a word's picture, the picture's top left at (x, y).
    void CopyInked(const Drawing::WordPicture& word, int x, int y);
    // Sets how the next copies of `texture` are tinted and blended: an opaque picture drawn
    // opaque replaces what is below.
    static void Tint(SDL_Texture* texture, Color tint, bool opaque);
    // Copies `from` of the texture onto `to`, cut to the part inside the clip and the
    // surface first: the software renderer scales a copy that reaches past the surface's
    // edge through a picture of its whole size.
    void Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to);
    void Copy(SDL_Texture* texture, const SDL_Rect& from, const SDL_Rect& to);
    // Copies `part` onto `onto` (far larger than the area) cut to `inside`.
    void CopyMagnified(SDL_Texture* texture, const SDL_Rect& part, const SDL_FRect& onto, const SDL_FRect& inside);
    // Turned as the item turns: a copy (by the renderer where the drawer cannot), a fill.
    void CopyTurned(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to);
    void FillTurned(const SDL_Rect& r, Color c);
    // A point of the upright item where its turn puts it.
    SDL_FPoint Turned(SDL_FPoint p) const { return turn ? (*turn)(p) : p; }

    // PaintUi.cpp: the canvases' images and texts.
    void DrawImage(const Image& image);
    // The sprite's picture in `r` as the image's type lays it out.
    void DrawPicture(const Image& image, const Sprite& sprite, const Drawing::Picture& picture, SDL_Rect r, Color tint);
    // Nine parts: the corners keep their size, the edges stretch along themselves and the
    // centre both ways; borders wider than the rectangle shrink to share it.
    void DrawSliced(const Drawing::Picture& picture, const SDL_Rect& src, const SpriteBorder& border, const SDL_Rect& r,
                    Vector2 scale);
    // The picture repeated at its own size from the rectangle's bottom left, cut at its edges.
    void DrawTiled(const Drawing::Picture& picture, const SDL_Rect& src, const SDL_Rect& r, Vector2 scale);
    // `src` of the texture as tiles of tw x th over `r`, those reaching into `area` (at most `most`).
    void CopyTiles(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& r, int tw, int th, const SDL_Rect& area,
                   std::int64_t most = std::numeric_limits<std::int64_t>::max());
    // A texture of bw x bh holding whole tiles of `src` at tw x th, tinted and blended as
    // `texture` is; nullptr where it cannot be made (logged).
    SDL_Texture* TileBlock(SDL_Texture* texture, const SDL_Rect& src, int tw, int th, int bw, int bh);
    // The most copies a tiled image draws of its picture; past that it draws from a block of
    // tiles at least TILE_BLOCK pixels each way (of at most MAX_TILE_BLOCK_PIXELS), or, where
    // the block would be larger, only its first MAX_TILE_COPIES tiles (logged once).
    static constexpr std::int64_t MAX_TILE_COPIES = 4096;
    static constexpr int TILE_BLOCK = 64;
    static constexpr std::int64_t MAX_TILE_BLOCK_PIXELS = 1024 * 1024;
    bool tilesCutLogged = false;
    // The image's share by its fill method: a strip from its origin's edge, or a sector
    // swept from its origin; of `src` of the picture, or of the tint's colour without one.
    void DrawFilled(const Image& image, const Drawing::Picture* picture, const SDL_Rect& src, const SDL_Rect& r,
                    Color tint);
    void DrawUiText(const Text& text);

    // PaintWorld.cpp: the world through the camera.
    void DrawSprite(const SpriteRenderer& sprite);
    // Each live particle as its system's sprite, centred on it, as wide as its size (within the
    // screen's limits of a particle, logged once where a system is held there). The particles
    // of a frame, all systems together, draw at most PARTICLE_SCREENS times the drawable area's
    // pixels (particles as large as the screen, thousands of them, in system after system):
    // those past that are not drawn (logged once).
    void DrawParticles(const ParticleSystem& system);
    static constexpr std::int64_t PARTICLE_SCREENS = 8;
    double particlePixels = 0.0; // drawn by the particles of the frame being painted
    bool particlesCutLogged = false;
    bool particlesHeldLogged = false;
    void DrawWorldText(const TextMesh& mesh);
    // Each slot's attachment in draw order: its picture centred where its bone puts it, turned
    // sized and mirrored by the bone and the object's transform, tinted by the skeleton and its slot.
    // On a canvas (`onCanvas`) the skeleton's units are the canvas's. An attachment whose
    // picture is no sprite is not drawn, and logged once (by attachment and picture).
    void DrawSkeleton(const SkeletonAnimation& skeleton, bool onCanvas);
    std::unordered_set<std::string> undrawnAttachments;
    // The picture centred in `to`, mirrored up side down when `flipY`, then turned `angle` degrees
    // clockwise about its centre.
    void CopyCentred(const Sprite& art, const Drawing::Picture& picture, const SDL_FRect& to, double angle, bool flipY,
                     Color tint);
    void DrawLine(const LineRenderer& line);
};

} // namespace Engine
