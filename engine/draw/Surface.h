#pragma once

// The raster operations: the frame's surface with the software renderer that draws on it, and
// the operations the drawer does on its rows itself (fills, kept copies, turned copies), each
// with the renderer's own arithmetic so that they show what it would have.

#include "engine/core/Math.h"
#include "engine/draw/BandWorkers.h"
#include "engine/core/Result.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Engine::Drawing {

// The format frames are drawn in, and sprites' textures kept in: four bytes b, g, r, a (the
// alpha the fourth byte as in r, g, b, a).
inline constexpr Uint32 FRAME_FORMAT = SDL_PIXELFORMAT_ARGB8888;

// How copies of a texture are tinted and blended.
struct Blending {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    bool Tinted() const { return r != 255 || g != 255 || b != 255 || a != 255; }
};
Blending BlendingOf(SDL_Texture* texture);

// A picture in memory in the frame's format: rows of `width` pixels.
struct PixelRows {
    std::vector<std::uint32_t> pixels{};
    // Per row, the first and last column with see-through pixels (first > last: none).
    std::vector<std::pair<int, int>> seeThrough{};
    int width = 0;
};

// Rectangles that opaque fills of the frame will cover, by their place in the drawing order.
using OpaqueFills = std::vector<std::pair<std::ptrdiff_t, SDL_Rect>>;

class Surface {
public:
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // A surface of `width` x `height` and its renderer, blending by default: on pixels of its
    // own, or on `pixels` (rows `pitch` bytes apart, in the frame's format, kept by the caller
    // until Drop) where given.
    Result<void> Make(int width, int height, void* pixels = nullptr, int pitch = 0);
    void Drop();
    bool Made() const { return _surface != nullptr; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The surface with everything drawn on it so far.
    SDL_Surface* Sdl()
    {
        DrawQueued();
        return _surface;
    }
    // The renderer, to draw with after what is drawn so far.
    SDL_Renderer* Renderer()
    {
        DrawQueued();
        return _renderer;
    }
    // The renderer, to make textures for.
    SDL_Renderer* TextureMaker() const { return _renderer; }

    // Row `y` of the surface (as drawn when last flushed).
    std::uint32_t* Row(int y) const
    {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(_surface->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * _surface->pitch);
    }
    // The pixels a drawing may change now: the surface's, inside the clip (empty when they meet
    // nowhere).
    SDL_Rect DrawableArea() const;
    void SetClip(const SDL_Rect* clip) { SDL_RenderSetClipRect(_renderer, clip); }
    // Everything queued is drawn onto the surface's pixels.
    void Flush()
    {
        DrawQueued();
        SDL_RenderFlush(_renderer);
    }
    // The colour the renderer's lines and outlines are drawn in.
    void SetColor(Color c);

    // A see-through fill over what is below, inside the clip, blended as the renderer blends.
    void FillBlended(const SDL_Rect& r, Color c);
    // An opaque fill covers what is below: its pixels are written straight into the surface
    // (after what is queued before it), inside the clip, and only where no opaque fill of an
    // item after `drawing` will cover them again. One that nothing later covers is queued with
    // the turned copies.
    void FillOpaque(const SDL_Rect& r, Color c, const OpaqueFills& fills, std::ptrdiff_t drawing);
    // A kept copy at `at`, inside the clip, tinted and blended as `texture` is now: queued with
    // the turned copies, so `copy` stays as it is until the next Flush (or use of the renderer
    // or surface).
    void DrawRows(const PixelRows& copy, const SDL_Rect& at, SDL_Texture* texture);
    // Copies `from` of the texture onto `to` turned clockwise by `degrees` about `centre` (from
    // the rectangle's top left) and mirrored, straight into the surface: each pixel of the
    // turned rectangle inside the clip shows the picture's pixel nearest the point it comes
    // from, tinted and blended as the texture is now. False where it is left to the renderer.
    // Where the texture `stays` until the next Flush (or use of the renderer or surface), the
    // copy is queued until then, and the copies queued together drawn band by band.
    bool CopyTurned(SDL_Texture* texture, const SDL_Rect& from, const SDL_FRect& to, double degrees,
                    const SDL_FPoint& centre, bool flipX, bool flipY, bool stays = false);

    // The threads the queued bands are drawn on (see BandWorkers::SetThreads; 0: the default).
    // Each band is drawn by one thread, every queued item in its order, so that the frame is
    // the same on any number of threads.
    void SetDrawThreads(int count);

private:
    friend struct SurfaceTestAccess;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    int _width = 0;
    int _height = 0;
    // Scratch.
    std::vector<SDL_Rect> _covering;
    std::vector<int> _edges;
    std::vector<std::pair<int, int>> _spans;
    std::vector<std::vector<std::uint32_t>> _turnedRows; // a tinted turned row, per thread
    // The turned and kept copies of pictures and the opaque fills not yet drawn, in their order; drawn
    // in bands of this many rows (a band of a wide frame's rows stays in the processor's cache),
    // the bands on the workers where the queue covers at least PIXELS_FOR_THREADS pixels (what
    // is less is drawn sooner than the workers wake).
    struct QueuedDraw;
    std::vector<QueuedDraw> _queued;
    // The rows of turned copies are worked out four at a time where the processor can (the same
    // pixels as one at a time; tests turn it off to compare).
    bool _rowsFourAtATime = true;
    static constexpr int BAND_ROWS = 32;
    static constexpr std::int64_t PIXELS_FOR_THREADS = 64 * 1024;
    BandWorkers _workers;
    void DrawQueued();
    void DrawQueuedRows(const QueuedDraw& copy, int from, int to, std::vector<std::uint32_t>& turnedRow) const;
    void DrawKeptRows(const QueuedDraw& queued, int from, int to) const;
};

} // namespace Engine::Drawing
