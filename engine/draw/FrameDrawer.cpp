// The drawer: each frame, the walk's list of items, culled, painted item by item.
#include "engine/draw/FrameDrawer.h"

#include "engine/draw/DrawerImpl.h"
#include "engine/draw/Png.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Graphics.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace Engine {

using namespace Drawing;

// Makes the surface fit the screen before each frame. It is made anew only when its size or the
// pixels it lies on have changed.
Result<void> FrameDrawer::Impl::Prepare()
{
    if (auto started = texts.Start(); !started) return started;
    const Vector2 screen = render.ScreenSize();
    // Rounded to whole pixels and never below 1: 1279.6 gives 1280, and 0.3 gives 1 rather than 0.
    const int w = std::max(1, static_cast<int>(std::lround(screen.x)));
    const int h = std::max(1, static_cast<int>(std::lround(screen.y)));
    // Given pixels of another size than the screen are passed over for the surface's own. The
    // comparison below covers address and pitch too, so another buffer of the same size also
    // remakes the surface.
    const Target on = target.pixels && target.width == w && target.height == h ? target : Target{};
    if (surface.Made() && w == surface.Width() && h == surface.Height() && on == drawingOn) return {};
    DropSurface();
    drawingOn = on;
    return surface.Make(w, h, on.pixels, on.pitch);
}

// The texts and pictures go before the surface, since their textures belong to its renderer and
// must not outlive it. The digest goes too: otherwise an unchanged frame would be taken as still
// standing on a surface that no longer holds it.
void FrameDrawer::Impl::DropSurface()
{
    shownDigest.reset();
    texts.Forget();
    pictures.Forget();
    surface.Drop();
}

// DrawIfChanged on frames A, A, A, B: the first is drawn and noted, the second is drawn and sets
// `standing`, the third is only noted and returns false, and B is noted, found different, drawn,
// and clears `standing`.
Result<bool> FrameDrawer::Impl::Draw(const std::vector<std::string>& layers, bool always)
{
    if (auto ready = Prepare(); !ready) return ready.GetError();
    copies = 0;
    // Set but never cleared here: a frame that returns early skips Sweep, and the flag must last
    // until a drawn frame reaches it.
    if (pictures.ReleaseGone()) picturesWent = true;
    const Camera* camera = render.MainCamera();
    const Color background = camera ? camera->backgroundColor : Color::Black();
    surface.SetClip(nullptr);
    view = ViewOf(camera, surface.Width(), surface.Height());
    const std::vector<Item> items = CollectItems(scenes, layers, view);
    // The background and what comes before an opaque image over the whole screen are not
    // drawn; pixels that a later opaque fill covers are written by that fill only.
    plan.Make(items, view, pictures);
    if (always) {
        // Not noted: the next frame DrawIfChanged draws is drawn.
        shownDigest.reset();
        standing = false;
        Paint(items, background);
    } else if (standing) {
        // Noted down first (the pictures decoded on the way), and drawn only where it changed.
        const std::uint64_t noted = Note(items, background, true);
        // An empty shownDigest equals no number, so after a dropped surface the frame is drawn.
        // Returning here leaves `frame` as it was: ages in Sweep count drawn frames only.
        if (noted == shownDigest) return false;
        Paint(items, background);
        shownDigest = noted;
        standing = false;
    } else {
        const std::uint64_t noted = Note(items, background, false);
        // Compared before shownDigest is overwritten with this frame's number.
        standing = noted == shownDigest;
        shownDigest = noted;
    }
    surface.SetClip(nullptr);
    surface.Flush();
    Sweep();
    return true;
}

// Runs Paint with `digest` set, so one piece of code both notes and draws. The digest is a local,
// so the pointer must be cleared before returning.
std::uint64_t FrameDrawer::Impl::Note(const std::vector<Item>& items, Color background, bool only)
{
    FrameDigest noting;
    digest = &noting;
    onlyNoting = only;
    Paint(items, background);
    digest = nullptr;
    onlyNoting = false;
    // With the textures made and freed so far: one that went may leave its address to another.
    noting.Add(view.width), noting.Add(view.height), noting.Add(pictures.TextureChanges());
    return noting.Value();
}

void FrameDrawer::Impl::Paint(const std::vector<Item>& items, Color background)
{
    // A changed frame may be painted twice, once to note and once to draw; both passes start from
    // zero so that they cut the particles at the same place.
    particlePixels = 0.0;
    if (!plan.covered) {
        NoteAlso(Noting::Background, background);
        if (!onlyNoting) {
            drawingItem = -1;
            surface.FillOpaque({0, 0, view.width, view.height}, background, plan.fills, drawingItem);
        }
    }
    std::size_t nextFill = 0;
    for (std::size_t i = plan.first; i < items.size(); ++i) {
        drawingItem = static_cast<std::ptrdiff_t>(i);
        const Item& item = items[i];
        // An item off the screen (or its clip) draws nothing, and one inside a later opaque
        // fill would be painted over entirely.
        if (plan.Hidden(drawingItem, Bounds(item, view), nextFill)) continue;
        if (item.clip) {
            if (item.clip->w <= 0 || item.clip->h <= 0) continue;
            surface.SetClip(&*item.clip);
        } else {
            surface.SetClip(nullptr);
        }
        worldUnits = item.worldUnits;
        // Noted ahead of the item's own operations, so that a mask that moves changes the digest
        // even where the item itself does not.
        NoteAlso(Noting::Item, item.clip, item.shapes);
        // Only noting changes no pixels, so there is nothing to keep and put back.
        if (item.shapes.empty() || onlyNoting) {
            DrawItem(item);
        } else {
            DrawInsideShapes(item);
        }
        if (!keepTexts && !onlyNoting) texts.Forget();
    }
}

// Copies the drawable area, draws the item over it, then restores each pixel whose centre lies
// outside any of the shapes. A pixel is kept or restored whole, without blending at the shapes'
// edges.
void FrameDrawer::Impl::DrawInsideShapes(const Item& item)
{
    const SDL_Rect area = surface.DrawableArea();
    if (area.w <= 0 || area.h <= 0) return;
    // Pending drawing must reach the pixels before they are copied, or restoring would wipe out
    // earlier items. The flush after DrawItem does the same for this item.
    surface.Flush();
    // Rows are packed without the surface's pitch: in an area 100 wide, column 5 of row 2 is kept
    // at 205.
    keptPixels.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h));
    for (int y = 0; y < area.h; ++y)
        std::copy_n(surface.Row(area.y + y) + area.x, area.w, keptPixels.data() + static_cast<std::size_t>(y) * area.w);
    DrawItem(item);
    surface.Flush();
    for (int y = 0; y < area.h; ++y) {
        std::uint32_t* row = surface.Row(area.y + y) + area.x;
        const std::uint32_t* kept = keptPixels.data() + static_cast<std::size_t>(y) * area.w;
        // Tested at the pixel's centre: row 10 is tested at 10.5.
        const float cy = static_cast<float>(area.y + y) + 0.5f;
        for (int x = 0; x < area.w; ++x) {
            const float cx = static_cast<float>(area.x + x) + 0.5f;
            const bool shown = std::all_of(item.shapes.begin(), item.shapes.end(),
                                           [&](const Quad& shape) { return Inside(shape, cx, cy); });
            if (!shown) row[x] = kept[x];
        }
    }
}

// The turn is cleared first, so that one item's turn never carries over to the next; only images
// and texts get one. The casts are unchecked: `kind` must match the component's real type.
void FrameDrawer::Impl::DrawItem(const Item& item)
{
    turn.reset();
    if (item.kind == ItemKind::Image || item.kind == ItemKind::Text)
        turn = TurnOf(item.component->GetTransform(), view, item.worldUnits);
    if (turn) NoteAlso(turn->degrees, turn->pivot);
    switch (item.kind) {
    case ItemKind::Sprite: DrawSprite(static_cast<const SpriteRenderer&>(*item.component)); break;
    case ItemKind::WorldText: DrawWorldText(static_cast<const TextMesh&>(*item.component)); break;
    case ItemKind::Line: DrawLine(static_cast<const LineRenderer&>(*item.component)); break;
    case ItemKind::Particles: DrawParticles(static_cast<const ParticleSystem&>(*item.component)); break;
    case ItemKind::Image: DrawImage(static_cast<const Image&>(*item.component)); break;
    case ItemKind::Text: DrawUiText(static_cast<const Text&>(*item.component)); break;
    case ItemKind::Skeleton: DrawSkeleton(static_cast<const SkeletonAnimation&>(*item.component), false); break;
    case ItemKind::UiSkeleton: DrawSkeleton(static_cast<const SkeletonAnimation&>(*item.component), true); break;
    case ItemKind::Box: break;
    }
}

// Ends a drawn frame and moves the counter on. Stale entries are looked for every SWEEP_FRAMES
// frames, or at once when pictures went.
void FrameDrawer::Impl::Sweep()
{
    pictures.ForgetOneFrameCopies();
    const std::uint64_t drawn = frame++;
    const bool closed = std::exchange(picturesWent, false);
    if (!closed && frame % SWEEP_FRAMES != 0) return;
    const std::function<bool(std::uint64_t)> stale = [&](std::uint64_t used) {
        // With `frame` at 240, an entry last used in frame 119 goes (239 < 240) and one used in
        // frame 120 stays until the next sweep. After a close, only what the frame just drawn used
        // stays.
        return closed ? used != drawn : used + SWEEP_FRAMES < frame;
    };
    pictures.ForgetCopies(stale);
    texts.ForgetStale(stale);
}

FrameDrawer::FrameDrawer(SceneManager& scenes, RenderSystem& render) : _impl(std::make_unique<Impl>(scenes, render)) {}
FrameDrawer::~FrameDrawer() = default;

Result<void> FrameDrawer::Draw()
{
    if (auto drawn = _impl->Draw(sortingLayers, true); !drawn) return drawn.GetError();
    return {};
}

Result<bool> FrameDrawer::DrawIfChanged() { return _impl->Draw(sortingLayers, false); }

PixelImage FrameDrawer::Pixels() const
{
    if (!_impl->surface.Made()) return {};
    return FramePixels(*_impl->surface.Sdl());
}

Result<void> FrameDrawer::Screenshot(const std::string& path)
{
    if (auto drawn = Draw(); !drawn) return drawn;
    return WriteFramePng(*_impl->surface.Sdl(), path);
}

// The texts setting is restored and everything released even when the screenshot fails. Release
// comes last because the PNG is written from the surface it drops.
Result<void> FrameDrawer::ScreenshotAndRelease(const std::string& path)
{
    _impl->keepTexts = false;
    Result<void> shot = Screenshot(path);
    _impl->keepTexts = true;
    Release();
    return shot;
}

// The drawer stays usable: the next Draw makes the surface again through Prepare.
void FrameDrawer::Release()
{
    _impl->DropSurface();
    _impl->texts.CloseFonts();
    // What was freed goes back to the system: the frame-sized blocks come from the heap once the
    // allocator has raised its threshold for mapping blocks of their own.
    malloc_trim(0);
}

std::size_t FrameDrawer::DecodedPictureCount() const { return _impl->pictures.Count(); }

std::uint64_t FrameDrawer::PictureCopiesDrawn() const { return _impl->copies; }

void FrameDrawer::SetDrawThreads(int count) { _impl->surface.SetDrawThreads(count); }

} // namespace Engine
