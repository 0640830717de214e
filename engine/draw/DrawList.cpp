/*
 * Flattens the loaded scenes into one list of items in drawing order. Visit walks each object tree
 * depth first, passing sorting, clip and mask state down by value while two counters run on
 * through the whole walk. CollectItems then sorts the result: the world first, by layer, order and
 * depth, and the screen's canvases over it. Last, sprites that ask for a mask get their clip, and
 * without a camera the world's items get an empty one.
 */
#include "engine/draw/DrawList.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <tuple>

namespace Engine::Drawing {

namespace {

// Shared by reference through the whole walk, so the counters keep rising from one scene to the
// next and canvases of different scenes never share a number.
struct Walk {
    std::vector<Item>& items;
    const std::vector<std::string>& layers;
    const View& view;
    int canvasSeq = 0;
    std::size_t seq = 0;
};

// Copied for each object, so what a canvas or mask changes reaches its descendants but not its
// siblings.
struct WalkState {
    bool inCanvas = false;
    int layer = 0;
    int order = 0;
    int canvasSeq = 0;
    std::optional<SDL_Rect> clip;
    std::vector<Quad> shapes; // turned masks
    bool world = false;       // the canvas is sorted with the world
    bool worldUnits = false;  // the canvas is in the world
    float depth = 0.0f;       // the canvas's world z, for its items sorted with the world
};

// An absent `a` means no limit yet. Without overlap the result is a rectangle of no size, not
// nullopt, because nullopt would lift the clip and show everything.
std::optional<SDL_Rect> Intersect(const std::optional<SDL_Rect>& a, const SDL_Rect& b)
{
    if (!a) return b;
    SDL_Rect out{};
    if (!SDL_IntersectRect(&*a, &b, &out)) out = {b.x, b.y, 0, 0};
    return out;
}

void Visit(const SceneObject& o, WalkState state, Walk& walk)
{
    // Returning here leaves out the object's descendants too, as does a disabled canvas below.
    if (!o.ActiveSelf()) return;
    if (const Canvas* canvas = o.GetComponent<Canvas>()) {
        if (!canvas->Enabled()) return;
        // Only the outermost canvas chooses between screen and world; a canvas nested in it keeps
        // that choice, its depth and its clip.
        if (!state.inCanvas && walk.view.camera) {
            // Without a camera, every canvas is drawn over the screen.
            state.world = canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay;
            state.worldUnits = canvas->renderMode == CanvasRenderMode::WorldSpace;
            // A canvas on the screen is not held to the camera's part of it.
            if (!state.worldUnits) state.clip.reset();
            // In front of the camera it lies on its plane; in the world where its object is.
            state.depth = state.worldUnits ? o.GetTransform().WorldDepth()
                                           : walk.view.camera->GetTransform().WorldDepth() + canvas->planeDistance;
        }
        // A nested canvas that does not override sorting keeps its parent's numbers, so its items
        // stay among the parent's in walk order. The count starts at 1, leaving 0 to items outside
        // canvases.
        if (!state.inCanvas || canvas->overrideSorting) {
            state.layer = LayerIndex(walk.layers, canvas->sortingLayerName);
            state.order = canvas->sortingOrder;
            state.canvasSeq = ++walk.canvasSeq;
        }
        state.inCanvas = true;
    }
    bool hideOwnGraphic = false;
    // Masks narrow these copies and not `state`, because a mask limits the object's children while
    // its own graphic keeps the clip it inherited.
    std::optional<SDL_Rect> childClip = state.clip;
    std::vector<Quad> childShapes = state.shapes;
    if (state.inCanvas) {
        for (const Mask* mask : o.GetComponents<Mask>()) {
            const RectTransform* rect = o.GetComponent<RectTransform>();
            if (!rect || !mask->Enabled()) continue;
            const SDL_Rect upright = walk.view.CanvasPixels(rect->WorldRect(), state.worldUnits);
            if (const std::optional<Turn> turn = TurnOf(o.GetTransform(), walk.view, state.worldUnits)) {
                // Clipped to its bounds, and within them to its turned shape.
                const Quad shape = TurnedQuad(upright, *turn);
                childClip = Intersect(childClip, BoundsOf(shape));
                childShapes.push_back(shape);
            } else {
                childClip = Intersect(childClip, upright);
            }
            // One enabled mask that hides its graphic is enough, whatever other masks on the
            // object say. It affects images; text on the same object is still collected.
            hideOwnGraphic = hideOwnGraphic || !mask->showMaskGraphic;
        }
    }
    const std::vector<std::string>& layers = walk.layers;
    for (const auto& component : o.Components()) {
        const Component* c = component.get();
        if (!c->Enabled()) continue;
        // Starts with the canvas's values, which the branches below replace for world components.
        // The sequence number is used up even when the component turns out not to be drawable, so
        // numbers rise but may have gaps.
        Item item{ItemKind::Box, c, 0, state.order, state.canvasSeq, walk.seq++, state.clip, true, false, {}};
        if (state.inCanvas) {
            if (dynamic_cast<const Image*>(c)) {
                if (hideOwnGraphic) continue;
                item.kind = ItemKind::Image;
            } else if (dynamic_cast<const Text*>(c)) {
                item.kind = ItemKind::Text;
            } else if (dynamic_cast<const SkeletonAnimation*>(c)) {
                item.kind = ItemKind::UiSkeleton;
            } else {
                // Under a canvas, sprites, particles, lines and world text are passed over; they
                // are collected only outside one.
                continue;
            }
            item.clip = state.clip;
            item.shapes = state.shapes;
            item.world = state.world;
            item.worldUnits = state.worldUnits;
            // Canvases drawn over the screen are sorted without regard to layers, so theirs is
            // left at 0.
            item.layer = state.world ? state.layer : 0;
            item.depth = state.depth;
        } else if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(c)) {
            item.kind = ItemKind::Sprite;
            item.layer = LayerIndex(layers, sprite->sortingLayerName);
            item.order = sprite->sortingOrder;
            item.canvasSeq = 0;
        } else if (const auto* mesh = dynamic_cast<const TextMesh*>(c)) {
            item.kind = ItemKind::WorldText;
            item.layer = LayerIndex(layers, "Default");
            item.order = mesh->sortingOrder;
            item.canvasSeq = 0;
        } else if (const auto* system = dynamic_cast<const ParticleSystem*>(c)) {
            if (!system->IsAlive() || !system->GetSprite()) continue;
            item.kind = ItemKind::Particles;
            item.layer = LayerIndex(layers, system->sortingLayerName);
            item.order = system->sortingOrder;
            item.canvasSeq = 0;
        } else if (const auto* skeleton = dynamic_cast<const SkeletonAnimation*>(c)) {
            item.kind = ItemKind::Skeleton;
            item.layer = LayerIndex(layers, skeleton->sortingLayerName);
            item.order = skeleton->sortingOrder;
            item.canvasSeq = 0;
        } else if (const auto* line = dynamic_cast<const LineRenderer*>(c)) {
            item.kind = ItemKind::Line;
            item.layer = LayerIndex(layers, "Default");
            item.order = line->sortingOrder;
            item.canvasSeq = 0;
        } else {
            continue;
        }
        // Items of a canvas share the depth of the canvas instead, so they tie in the sort and
        // keep their walk order.
        if (!state.inCanvas) item.depth = o.GetTransform().WorldDepth();
        walk.items.push_back(item);
    }
    // Replaced only now, after the object's own components have been given the old clip and
    // shapes.
    state.clip = childClip;
    state.shapes = std::move(childShapes);
    // Children follow their parent in the list and so are drawn over it where the sort finds them
    // equal.
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i), state, walk);
}

// The rectangle sprites that ask for a mask are kept to: the boxes of the enabled ones of
// `masks` (the scene's sprite masks) whose range holds the sprite.
template <class Masks>
std::optional<SDL_Rect> SpriteMaskClip(const Masks& masks, const View& view, const SpriteRenderer& sprite)
{
    // Stays empty when no mask accepts the sprite, which the caller turns into a clip of no size.
    std::optional<SDL_Rect> out;
    for (const SpriteMask* mask : masks) {
        if (!mask->Enabled()) continue;
        // Both ends of the range belong to it: with back 2 and front 5, orders 2 to 5 are
        // accepted, 1 and 6 are not.
        if (mask->isCustomRangeActive &&
            (sprite.sortingOrder < mask->backSortingOrder || sprite.sortingOrder > mask->frontSortingOrder)) {
            continue;
        }
        const SpritePtr picture = mask->GetSprite();
        const Transform& t = mask->GetTransform();
        const Vector3 scale = t.LossyScale();
        // Without a picture the mask counts as one unit square about its centre, so a scale of 3
        // by 2 gives a box of 3 by 2 units.
        const Vector2 size = picture ? picture->WorldSize() : Vector2{1.0f, 1.0f};
        const SDL_Rect box = view.WorldBox(t.Position(), {size.x * scale.x, size.y * scale.y},
                                           picture ? picture->Pivot() : Vector2{0.5f, 0.5f});
        if (!out) {
            out = box;
        } else {
            // The union is a single enclosing box: masks over columns 0 to 10 and 20 to 30 give 0
            // to 30, the gap included.
            SDL_UnionRect(&*out, &box, &*out);
        }
    }
    return out;
}

} // namespace

// With the layers "Back", "Default", "Front", an unknown name gives 1. If "Default" is missing
// too, the result is the number of layers, which sorts after all the named ones.
int LayerIndex(const std::vector<std::string>& layers, const std::string& name)
{
    auto it = std::find(layers.begin(), layers.end(), name);
    if (it == layers.end()) it = std::find(layers.begin(), layers.end(), "Default");
    return static_cast<int>(it - layers.begin());
}

std::vector<Item> CollectItems(SceneManager& scenes, const std::vector<std::string>& layers, const View& view)
{
    std::vector<Item> items;
    Walk walk{items, layers, view};
    for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
        const Scene* scene = scenes.GetSceneAt(s);
        if (!scene || !scene->IsLoaded()) continue;
        // The world shows in the camera's part of the frame only.
        WalkState root;
        root.clip = view.worldClip;
        for (std::size_t r = 0; r < scene->RootCount(); ++r) Visit(*scene->Root(r), root, walk);
    }
    // Has to be stable: items that compare equal must keep the order of the walk, or parents and
    // children could change places.
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (InWorld(a) != InWorld(b)) return InWorld(a);
        if (InWorld(a)) {
            if (std::tie(a.layer, a.order) != std::tie(b.layer, b.order))
                return std::tie(a.layer, a.order) < std::tie(b.layer, b.order);
            // The larger depth comes first, so that nearer items are painted over farther ones: 10
            // is drawn before 2.
            return a.depth > b.depth;
        }
        // Canvases of equal order are drawn in the order the walk met them.
        return std::tie(a.order, a.canvasSeq) < std::tie(b.order, b.canvasSeq);
    });
    // The scene's sprite masks, found once a frame at the first sprite that asks for one.
    std::optional<decltype(scenes.FindObjectsOfType<SpriteMask>())> masks;
    for (Item& item : items) {
        // The items stay in the list with a clip that lets nothing through.
        if (InWorld(item) && !view.camera) {
            item.clip = SDL_Rect{0, 0, 0, 0}; // nothing of the world shows without a camera
        } else if (item.kind == ItemKind::Sprite) {
            const auto& sprite = static_cast<const SpriteRenderer&>(*item.component);
            if (sprite.maskInteraction == SpriteMaskInteraction::VisibleInsideMask) {
                if (!masks) masks = scenes.FindObjectsOfType<SpriteMask>();
                // Starts again from the world's clip, the one the sprite inherited from the root.
                // The fallback to an empty rectangle hides a sprite that no mask accepts; leaving
                // it out would show the sprite whole.
                item.clip =
                    Intersect(view.worldClip, SpriteMaskClip(*masks, view, sprite).value_or(SDL_Rect{0, 0, 0, 0}));
            }
        }
    }
    return items;
}

} // namespace Engine::Drawing
