#pragma once

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/input/Fwd.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/templates/Fwd.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Fwd.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One raycast target under a point, topmost first in RaycastAll's answer.
struct RaycastResult {
    SceneObject* object = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
};

// The UI module: fits root canvases to the screen and dispatches the pointer to widgets.
//
// The pointer (the first touch, or else the mouse's left button) reaches the topmost
// raycast target under it: higher canvas sorting order first, then later in the hierarchy
// (a later sibling lies on top). A target needs an enabled Graphic with raycastTarget on a
// canvas that has a GraphicRaycaster, inside every Mask above it, under no canvas group
// that stops blocking raycasts. The selected input field gets the frame's typed text. Events go to the first object from the target up that
// handles them. A press that moves `pixelDragThreshold` pixels becomes a drag when some
// object handles drags; the click at the release is then lost unless the dragged object is
// the pressed one.
class UiSystem {
public:
    UiSystem(SceneManager& scenes, Input& input, RenderSystem& render);

    // The frame's work (FrameStage::Input, after Input::Apply).
    void Process();
    // The keys' states as the frame's updates leave them (FrameStage::LateUpdate, last): a
    // key's state follows the canvas groups above it, whose switches change without a word, so
    // when any group's switches or the hierarchy are not as at the last frame every key shows
    // its state again. Then the tints that fade move on.
    void RefreshSelectables();
    // A key whose tint has begun to fade: moved on each frame until the fade ends.
    void StartFade(Selectable& key);
    // Scales and places every root canvas for the current screen size, then fits the anchored
    // rects (RectAnchors) to their parents' sizes.
    void UpdateCanvases();
    // UpdateCanvases, then every layout below the root canvases at once, so that sizes that
    // follow new texts are right within the same frame.
    void ForceUpdateCanvases();

    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // True when the pointer is over a raycast target.
    bool IsPointerOverGameObject() const;

    // Presses and releases the widget at `path` ("Canvas/LoginPage/Button_OK") at once, as a
    // tap at its centre would. Fails, doing nothing, when the path is missing, the object is
    // inactive or not interactable, or a tap at its centre would reach something else.
    Result<void> Click(std::string_view path);
    // A tap (press and release) at a screen point, at once.
    void Tap(Vector2 screen);
    // Clicks the input field at `path` (as Click does) and types `text` into it as the
    // keyboard would; Return is not pressed, so the edit has not ended.
    Result<void> TypeText(std::string_view path, std::string_view text);
    // The text shown at `path`: an input field's text, else the first Text on the object or
    // below it. Fails when the path is missing or shows no text.
    Result<std::string> ReadText(std::string_view path) const;

    SceneObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Moves the selection, telling the old and the new object.
    void SetSelectedGameObject(SceneObject* object);

    float pixelDragThreshold = 10.0f;

private:
    struct Gesture {
        PointerEventData data;
        Ref<SceneObject> press;
        Ref<SceneObject> drag;
        bool active = false;
    };

    // A raycast target under the pointer, with what orders it among the others.
    struct Hit {
        SceneObject* object;
        Graphic* graphic;
        int sortingOrder;
        std::uint64_t canvasOrder;
        std::uint64_t objectOrder;
        // Lies above `other` (takes the pointer first).
        bool Above(const Hit& other) const;
    };

    // The enabled canvases and graphics of the running objects, in hierarchy order.
    const std::vector<Component*>& Canvases() const;
    const std::vector<Component*>& Graphics() const;
    void Track() const;
    // The hits under `screen`, unordered, into _hits.
    void Raycast(Vector2 screen) const;
    SceneObject* TopTarget(Vector2 screen) const;
    void Hover(Vector2 screen, SceneObject* target);
    void Press(Gesture& gesture, Vector2 screen);
    void Move(Gesture& gesture, Vector2 screen);
    void Release(Gesture& gesture, Vector2 screen);
    void DeliverText();

    SceneManager& _scenes;
    Input& _input;
    RenderSystem& _render;
    Gesture _pointer;
    Ref<SceneObject> _hovered;
    Ref<SceneObject> _selected;
    // Scratch for raycasts, kept to spare allocations each frame.
    mutable std::vector<Hit> _hits;
    mutable std::vector<SceneObject*> _path;
    mutable bool _tracking = false;
    // What the keys' states were last worked out from: the hierarchy and each enabled canvas
    // group's switches, in hierarchy order (and a scratch copy of this frame's).
    struct GroupSwitches {
        const CanvasGroup* group;
        bool interactable;
        bool ignoreParentGroups;
        bool operator==(const GroupSwitches&) const = default;
    };
    std::uint64_t _keysGeneration = 0;
    std::vector<GroupSwitches> _keysSwitches;
    std::vector<GroupSwitches> _switchesNow;
    std::vector<Ref<Selectable>> _fading;
};

// Registers the UI components under their scene-file type names.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace Engine
