/*
 * Turns one pointer (the first touch, or else the mouse) and typed text into calls on the handlers
 * of scene objects, and keeps screen canvases fitted. Process fits the canvases first, because
 * raycasts read the rectangles this sets, then hovers, presses, moves or releases, and delivers
 * text last. Press, click and drag events climb from the raycast target to the nearest object that
 * handles them, while hover events go to the whole chain of ancestors. Handlers may destroy
 * objects, so a gesture holds its objects as Refs and reads them again between calls. Click and
 * TypeText send the same press and release from code.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <string>

namespace Engine {

namespace {

// Calls `fn` on every active, enabled handler of kind I on the object itself (those it has
// when the call starts: a handler may add components).
template <class I, class Fn>
bool Execute(SceneObject& object, Fn fn)
{
    bool any = false;
    const std::size_t count = object.Components().size();
    // The live size is checked as well as the starting count, so a list that shrinks while a
    // handler runs is not read past its end.
    for (std::size_t i = 0; i < count && i < object.Components().size(); ++i) {
        Component& component = *object.Components()[i];
        I* handler = component.IsDestroyed() ? nullptr : component.As<I>();
        if (handler && component.IsActiveAndEnabled()) {
            fn(*handler);
            any = true;
        }
    }
    return any;
}

// Makes the same test as Execute, so an object chosen through it has a handler that Execute will
// call, as long as nothing changes in between.
template <class I>
bool HasHandler(const SceneObject& object)
{
    for (const auto& component : object.Components()) {
        if (!component->IsDestroyed() && component->As<I>() && component->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The first object from `from` up that handles I.
template <class I>
SceneObject* GetEventHandler(SceneObject* from)
{
    // A null `from` gives null, so the result of a raycast that hit nothing can be passed straight
    // in.
    for (SceneObject* o = from; o; o = o->Parent()) {
        if (HasHandler<I>(*o)) {
            return o;
        }
    }
    return nullptr;
}

// The object that takes drags: the first from `from` up with any drag handler.
SceneObject* GetDragHandler(SceneObject* from)
{
    for (SceneObject* o = from; o; o = o->Parent()) {
        if (HasHandler<IDragHandler>(*o) || HasHandler<IBeginDragHandler>(*o) || HasHandler<IEndDragHandler>(*o)) {
            return o;
        }
    }
    return nullptr;
}

// Whether `point` reaches `object` through the canvases, canvas groups and masks above it
// (and on it), and if so the sorting order it draws in and the object of the canvas that
// gave it. `path` is scratch.
bool Reaches(SceneObject& object, Vector2 point, std::vector<SceneObject*>& path, int& sortingOrder,
             const SceneObject*& sortingCanvas)
{
    path.clear();
    for (SceneObject* o = &object; o; o = o->Parent()) {
        path.push_back(o);
    }
    bool inCanvas = false;
    bool hasRaycaster = false;
    bool blocks = true;
    sortingOrder = 0;
    sortingCanvas = nullptr;
    // Goes from the root down to the object, so that a nearer canvas or group can override what
    // those above it set.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const SceneObject& o = **it;
        if (const Canvas* canvas = o.GetComponent<Canvas>()) {
            if (!canvas->Enabled()) {
                return false; // a switched-off canvas draws nothing below it
            }
            // A nested canvas keeps the order from above unless it overrides it: under a canvas of
            // order 0, one with order 5 gives 5 with overrideSorting and 0 without.
            if (!inCanvas || canvas->overrideSorting) {
                sortingOrder = canvas->sortingOrder;
                sortingCanvas = &o;
            }
            inCanvas = true;
            // Each canvas starts this afresh, so the nearest one decides: a nested canvas without
            // an enabled raycaster takes no hits, even if the outer one has a raycaster.
            hasRaycaster = false;
            for (const auto& c : o.Components()) {
                if (!c->IsDestroyed() && c->As<GraphicRaycaster>() && c->Enabled()) {
                    hasRaycaster = true;
                }
            }
        }
        for (const auto& c : o.Components()) {
            const CanvasGroup* group = c->IsDestroyed() ? nullptr : c->As<CanvasGroup>();
            if (group && group->Enabled()) {
                // A group that ignores its parents drops the result so far. With blocksRaycasts
                // off above and on here, the result is true if this group ignores its parents and
                // false if it does not.
                blocks = group->ignoreParentGroups ? group->blocksRaycasts : blocks && group->blocksRaycasts;
            }
        }
        for (const auto& c : o.Components()) {
            const Mask* mask = c->IsDestroyed() ? nullptr : c->As<Mask>();
            if (mask && mask->Enabled()) {
                const RectTransform* rect = o.GetComponent<RectTransform>();
                if (rect && !rect->WorldRect().Contains(point)) {
                    return false;
                }
            }
        }
    }
    return inCanvas && hasRaycaster && blocks;
}

} // namespace

UiSystem::UiSystem(SceneManager& scenes, Input& input, RenderSystem& render)
    : _scenes(scenes), _input(input), _render(render)
{}

const std::vector<Component*>& UiSystem::Canvases() const
{
    Track();
    return _scenes.TrackedComponents<Canvas>();
}

const std::vector<Component*>& UiSystem::Graphics() const
{
    Track();
    return _scenes.TrackedComponents<Graphic>();
}

void UiSystem::Track() const
{
    // On first use, not at construction: the engine makes this module before its scenes.
    if (!_tracking) {
        _scenes.TrackComponents<Canvas>();
        _scenes.TrackComponents<Graphic>();
        _scenes.TrackComponents<CanvasGroup>();
        _scenes.TrackComponents<RectAnchors>();
        _scenes.TrackComponents<Selectable>();
        _scenes.TrackComponents<LayoutElement>();
        _tracking = true;
    }
}

// Shows the states again where the hierarchy or a canvas group's switches have changed since the
// last pass, then moves the running tint fades on by one frame.
void UiSystem::RefreshSelectables()
{
    Track();
    _switchesNow.clear();
    for (const Component* c : _scenes.TrackedComponents<CanvasGroup>()) {
        const CanvasGroup* group = c->As<CanvasGroup>();
        _switchesNow.push_back({group, group->interactable, group->ignoreParentGroups});
    }
    // The groups' switches are compared with the snapshot of the last pass, so an unchanged scene
    // skips the loop over the selectables. Swapping the two lists keeps their storage for the next
    // pass.
    if (_keysGeneration != _scenes.HierarchyGeneration() || _switchesNow != _keysSwitches) {
        _keysGeneration = _scenes.HierarchyGeneration();
        std::swap(_keysSwitches, _switchesNow);
        // By index: showing a state changes no list.
        const std::vector<Component*>& keys = _scenes.TrackedComponents<Selectable>();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            keys[i]->As<Selectable>()->RefreshState();
        }
    }
    if (_fading.empty()) {
        return;
    }
    const Time* time = _scenes.Modules().Find<Time>();
    const float seconds = time ? time->UnscaledDeltaTime() : 0.0f;
    // An entry goes when its selectable is gone or its fade has ended. The null test comes first
    // because Fade is called through the reference.
    std::erase_if(_fading, [seconds](const Ref<Selectable>& key) { return !key || !key->Fade(seconds); });
}

// Adds a selectable once at most: with two entries RefreshSelectables would call Fade twice a
// frame, and the fade would run at double speed.
void UiSystem::StartFade(Selectable& key)
{
    if (std::none_of(_fading.begin(), _fading.end(), [&](const Ref<Selectable>& k) { return k.Get() == &key; })) {
        _fading.emplace_back(&key);
    }
}

// Gives each root canvas outside the world a size that covers the screen once scaled, then fits
// the anchored rectangles. Process, Click and ForceUpdateCanvases call this before they raycast or
// rebuild layouts.
void UiSystem::UpdateCanvases()
{
    const Vector2 screen = _render.ScreenSize();
    // Canvases() also starts the tracking that the RectAnchors list further down depends on.
    const std::vector<Component*>& canvases = Canvases();
    // By index: a canvas without a RectTransform gets one.
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* canvas = canvases[i]->As<Canvas>();
        // A canvas in the world keeps the place, scale and size its transform gives it.
        if (!canvas->IsRootCanvas() || canvas->renderMode == CanvasRenderMode::WorldSpace) {
            continue;
        }
        const CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>();
        float scale = scaler && scaler->Enabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
        // Written as a negation so that NaN falls back to 1 too. The size below is divided by this
        // scale, so it must not be zero.
        if (!(scale > 0.0f)) {
            scale = 1.0f;
        }
        Transform& t = canvas->GetTransform();
        t.SetLocalScale({scale, scale, 1.0f});
        // With the pivot in the middle, set below, half the screen size centres the canvas. Its
        // depth is kept.
        t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, t.Position().z});
        RectTransform* rect = canvas->GetComponent<RectTransform>();
        if (!rect) {
            rect = &canvas->GetSceneObject().AddComponent<RectTransform>();
        }
        rect->pivot = {0.5f, 0.5f};
        // Under a scaled parent (a game fitted into a band of the screen) the canvas still covers
        // the whole screen: what stretches with it reaches every edge, what has a size of its
        // own is drawn at the parent's scale.
        Vector2 outer{1.0f, 1.0f};
        if (const Transform* parent = t.Parent()) {
            const Vector3 lossy = parent->LossyScale();
            // A parent with a zero or negative scale on either axis leaves both factors at 1,
            // which keeps the division below finite.
            if (lossy.x > 0.0f && lossy.y > 0.0f) outer = {lossy.x, lossy.y};
        }
        // On a 1920 by 1080 screen with scale 2 and no scaled parent this gives 960 by 540, drawn
        // at twice its size. Under a parent scaled to 0.5 it gives 1920 by 1080, as the two scales
        // cancel out.
        rect->sizeDelta = {screen.x / (scale * outer.x), screen.y / (scale * outer.y)};
    }
    // Hierarchy order: a parent's rect is fitted before its children's.
    const std::vector<Component*>& anchored = _scenes.TrackedComponents<RectAnchors>();
    for (std::size_t i = 0; i < anchored.size(); ++i) {
        anchored[i]->As<RectAnchors>()->Fit();
    }
}

// Leaves the hits in _hits in the order of the graphics list, not by depth, so callers sort them
// or pick one with Above. The list is shared scratch that the next raycast overwrites.
void UiSystem::Raycast(Vector2 screen) const
{
    _hits.clear();
    const SceneObject* tested = nullptr;
    for (Component* c : Graphics()) {
        Graphic* graphic = c->As<Graphic>();
        SceneObject& object = graphic->GetSceneObject();
        // An object takes the pointer through its first raycast target; they share its rectangle.
        if (!graphic->raycastTarget || &object == tested) {
            continue;
        }
        tested = &object;
        const RectTransform* rect = graphic->GetRectTransform();
        int sortingOrder = 0;
        const SceneObject* sortingCanvas = nullptr;
        if (!rect || !rect->ContainsScreenPoint(screen) ||
            !Reaches(object, screen, _path, sortingOrder, sortingCanvas)) {
            continue;
        }
        // Reaches returns true only inside a canvas, and the first canvas it meets sets
        // sortingCanvas, so the pointer is not null here.
        _hits.push_back({&object, graphic, sortingOrder, sortingCanvas->HierarchyOrder(), object.HierarchyOrder()});
    }
}

// Must stay a strict order, as std::sort requires: equal hits are not above each other. By sorting
// order, canvas and object, (1, 2, 9) is above (0, 8, 20), because the first difference decides.
bool UiSystem::Hit::Above(const Hit& other) const
{
    // Higher sorting order first; then the later canvas, then the later object in the hierarchy.
    if (sortingOrder != other.sortingOrder) {
        return sortingOrder > other.sortingOrder;
    }
    if (canvasOrder != other.canvasOrder) {
        return canvasOrder > other.canvasOrder;
    }
    return objectOrder > other.objectOrder;
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screen) const
{
    Raycast(screen);
    std::sort(_hits.begin(), _hits.end(), [](const Hit& a, const Hit& b) { return a.Above(b); });
    std::vector<RaycastResult> out;
    out.reserve(_hits.size());
    for (const Hit& h : _hits) {
        out.push_back({h.object, h.graphic, h.sortingOrder});
    }
    return out;
}

// One pass finds the top hit without sorting the list; null means that nothing was hit.
SceneObject* UiSystem::TopTarget(Vector2 screen) const
{
    Raycast(screen);
    const Hit* top = nullptr;
    for (const Hit& h : _hits) {
        if (!top || h.Above(*top)) {
            top = &h;
        }
    }
    return top ? top->object : nullptr;
}

bool UiSystem::IsPointerOverGameObject() const
{
    // Chooses the pointer as Process does, with the first touch before the mouse, so both ask
    // about the same point.
    const Vector2 screen = _input.TouchCount() > 0 ? _input.GetTouch(0).position : _input.MousePosition();
    return TopTarget(screen) != nullptr;
}

void UiSystem::SetSelectedGameObject(SceneObject* object)
{
    SceneObject* old = _selected.Get();
    if (old == object) {
        return;
    }
    // Set before the handlers run, so one that asks for the selection already sees the new object.
    _selected = Ref<SceneObject>(object);
    if (old) {
        Execute<IDeselectHandler>(*old, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    // Read again through the Ref, because OnDeselect may have destroyed the newly selected object.
    if (SceneObject* now = _selected.Get()) {
        Execute<ISelectHandler>(*now, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

// Sends events only for the difference between the old and the new chain of ancestors. Moving from
// one child of a panel to another exits the first and enters the second; the panel is in both
// chains and gets neither event.
void UiSystem::Hover(Vector2 screen, SceneObject* target)
{
    SceneObject* old = _hovered.Get();
    if (old == target) {
        return;
    }
    std::vector<SceneObject*> newChain;
    for (SceneObject* o = target; o; o = o->Parent()) {
        newChain.push_back(o);
    }
    // Held as Refs because an exit handler may destroy an object whose turn is still to come; an
    // entry that reads null is passed over.
    std::vector<Ref<SceneObject>> oldChain;
    for (SceneObject* o = old; o; o = o->Parent()) {
        oldChain.emplace_back(o);
    }
    _hovered = Ref<SceneObject>(target);
    PointerEventData data;
    data.position = screen;
    data.pointerCurrentRaycast = target;
    for (const Ref<SceneObject>& ref : oldChain) {
        SceneObject* o = ref.Get();
        if (o && std::find(newChain.begin(), newChain.end(), o) == newChain.end()) {
            Execute<IPointerExitHandler>(*o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        }
    }
    std::vector<Ref<SceneObject>> enter;
    for (SceneObject* o : newChain) {
        const bool wasInside =
            std::any_of(oldChain.begin(), oldChain.end(), [&](const Ref<SceneObject>& r) { return r.Get() == o; });
        if (!wasInside) {
            enter.emplace_back(o);
        }
    }
    for (const Ref<SceneObject>& ref : enter) {
        if (SceneObject* o = ref.Get()) {
            Execute<IPointerEnterHandler>(*o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        }
    }
}

void UiSystem::Press(Gesture& g, Vector2 screen)
{
    g = Gesture{};
    g.active = true;
    PointerEventData& d = g.data;
    d.position = screen;
    d.pressPosition = screen;
    d.eligibleForClick = true;
    SceneObject* target = TopTarget(screen);
    Ref<SceneObject> targetRef(target);
    d.pointerCurrentRaycast = target;
    d.rawPointerPress = target;

    // Where nothing at or above the target handles selection this passes null, so pressing there
    // clears the selection.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(target));
    // The select and deselect handlers have run by now and may have destroyed the target, so it is
    // read again.
    target = targetRef.Get();

    SceneObject* press = GetEventHandler<IPointerDownHandler>(target);
    if (press) {
        Execute<IPointerDownHandler>(*press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    } else {
        // An object that handles clicks but not presses still becomes the pressed object, so that
        // Release can click it.
        press = GetEventHandler<IPointerClickHandler>(target);
    }
    g.press = Ref<SceneObject>(press);
    g.drag = Ref<SceneObject>(GetDragHandler(targetRef.Get()));
    d.pointerPress = g.press.Get();
    d.pointerDrag = g.drag.Get();
}

void UiSystem::Move(Gesture& g, Vector2 screen)
{
    PointerEventData& d = g.data;
    // Taken before the position is overwritten: delta is the movement since the last call, while
    // the drag threshold below measures from where the press began.
    d.delta = screen - d.position;
    d.position = screen;
    d.pointerCurrentRaycast = TopTarget(screen);
    d.pointerPress = g.press.Get();
    d.pointerDrag = g.drag.Get();
    // With a threshold of 10 and a press at (100, 100), reaching (106, 108) is a distance of
    // exactly 10 and starts the drag.
    if (d.pointerDrag && !d.dragging && (screen - d.pressPosition).Magnitude() >= pixelDragThreshold) {
        d.dragging = true;
        Execute<IBeginDragHandler>(*d.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // When another object takes the drag, the pressed one gets its up now and is forgotten, so
        // Release sends it neither a second up nor a click. Dragging a list by a button in it
        // therefore does not click the button. An object that takes both press and drag stays
        // pressed.
        if (SceneObject* press = g.press.Get(); press && press != g.drag.Get()) {
            Execute<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            g.press.Reset();
        }
        d.eligibleForClick = d.eligibleForClick && g.press.Get() != nullptr;
        d.pointerPress = g.press.Get();
    }
    // The call that begins a drag gets here too, so OnBeginDrag is followed at once by OnDrag if
    // the pointer moved. A pointer that stays still sends no OnDrag.
    if (d.dragging && (d.delta.x != 0.0f || d.delta.y != 0.0f)) {
        if (SceneObject* drag = g.drag.Get()) {
            d.pointerDrag = drag;
            Execute<IDragHandler>(*drag, [&](IDragHandler& h) { h.OnDrag(d); });
        }
    }
}

void UiSystem::Release(Gesture& g, Vector2 screen)
{
    // Moving first lets a release at a new position still begin a drag or deliver its last step
    // before the up and the end of the drag.
    Move(g, screen);
    PointerEventData& d = g.data;
    SceneObject* target = TopTarget(screen);
    // Found before OnPointerUp runs, since that handler may change what lies under the pointer.
    Ref<SceneObject> clickTarget(GetEventHandler<IPointerClickHandler>(target));
    d.pointerCurrentRaycast = target;
    if (SceneObject* press = g.press.Get()) {
        d.pointerPress = press;
        Execute<IPointerUpHandler>(*press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    }
    // Read again because OnPointerUp may have destroyed the object. A click needs the pressed
    // object to be the click handler found at the release point too, so letting go elsewhere sends
    // the up without a click.
    if (SceneObject* press = g.press.Get(); press && d.eligibleForClick && press == clickTarget.Get()) {
        Execute<IPointerClickHandler>(*press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (SceneObject* drag = g.drag.Get(); drag && d.dragging) {
        d.pointerDrag = drag;
        Execute<IEndDragHandler>(*drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    g = Gesture{};
}

void UiSystem::Process()
{
    UpdateCanvases();
    bool pressed = false;
    bool released = false;
    Vector2 screen = _input.MousePosition();
    if (_input.TouchCount() > 0) {
        const Touch& touch = _input.GetTouch(0);
        screen = touch.position;
        pressed = touch.phase == TouchPhase::Began;
        released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    } else {
        pressed = _input.GetMouseButtonDown(0);
        released = _input.GetMouseButtonUp(0);
    }

    // Only a pointer on the screen hovers, so a headless run raycasts nothing until a pointer
    // event arrives. A pointer on the screen is raycast every frame: one that stays still
    // gets its enter and exit on the frame a widget moves under it or away.
    if (_input.HasPointer()) {
        // Comes before Press, so a widget under a new touch gets its enter before its down.
        Hover(screen, TopTarget(screen));
    }
    if (pressed) {
        Press(_pointer, screen);
    }
    // A mouse button that goes down and up within one frame is pressed above and released here, so
    // a quick click is not lost. A press alone skips Move until the next frame.
    if (_pointer.active) {
        if (released) {
            Release(_pointer, screen);
        } else if (!pressed) {
            Move(_pointer, screen);
        }
    }
    if (released && _input.TouchCount() > 0) {
        Hover(screen, nullptr); // a lifted finger hovers over nothing
    }
    DeliverText();
}

void UiSystem::DeliverText()
{
    SceneObject* selected = _selected.Get();
    InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
    if (!field || !field->IsFocused()) {
        return;
    }
    // Typed characters go in before the two keys are looked at, so text that arrives together with
    // Return is in the field when the edit ends.
    if (!_input.InputString().empty()) {
        field->Type(_input.InputString());
    }
    if (_input.GetKeyDown(KeyCode::Backspace)) {
        field->Backspace();
    }
    if (_input.GetKeyDown(KeyCode::Return)) {
        field->EndEdit();
    }
}

void UiSystem::ForceUpdateCanvases()
{
    // Fitting first means that the layouts are rebuilt for the current screen size. It also gives
    // root screen canvases a RectTransform if they have none, so they are not left out below.
    UpdateCanvases();
    std::vector<RectTransform*> roots;
    for (Component* c : Canvases()) {
        Canvas* canvas = c->As<Canvas>();
        if (RectTransform* rect = canvas->GetComponent<RectTransform>(); rect && canvas->IsRootCanvas()) {
            roots.push_back(rect);
        }
    }
    // Rebuilding may change the scene (and so the list) under it.
    for (RectTransform* rect : roots) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

// Works on a gesture of its own, so a press of the real pointer held in _pointer is left alone.
// The selection is shared and changes as it would for a real press.
void UiSystem::Tap(Vector2 screen)
{
    Gesture g;
    Press(g, screen);
    Release(g, screen);
}

Result<void> UiSystem::TypeText(std::string_view path, std::string_view text)
{
    const std::string where(path);
    SceneObject* object = _scenes.FindObject(path);
    InputField* field = object ? object->GetComponent<InputField>() : nullptr;
    // An object that was not found is left to Click, whose errors tell a missing object from an
    // inactive one.
    if (object && !field) {
        return MakeError("TypeText: '" + where + "' is no input field");
    }
    // Tapping first means that a field covered by something else gives an error instead of taking
    // the text.
    Result<void> clicked = Click(path);
    if (!clicked) {
        return clicked;
    }
    if (field->readOnly) {
        return MakeError("TypeText: '" + where + "' is read-only");
    }
    field->Type(text);
    return {};
}

Result<std::string> UiSystem::ReadText(std::string_view path) const
{
    const std::string where(path);
    const SceneObject* object = _scenes.FindObjectIncludingInactive(path);
    if (!object || object->IsDestroyed()) {
        return MakeError("ReadText: no object at '" + where + "'");
    }
    // The field is asked before the search for a Text, which could otherwise return one of the
    // field's own labels.
    if (const InputField* field = object->GetComponent<InputField>()) {
        return field->GetText();
    }
    if (const Text* text = object->GetComponentInChildren<Text>(true)) {
        return text->text.str();
    }
    return MakeError("ReadText: '" + where + "' shows no text");
}

// Sends the tap only once all the checks have passed, so a failed call reaches no handler, though
// the canvases have been fitted by then.
Result<void> UiSystem::Click(std::string_view path)
{
    const std::string where(path);
    UpdateCanvases();
    SceneObject* object = _scenes.FindObjectIncludingInactive(path);
    if (!object || object->IsDestroyed()) {
        return MakeError("Click: no object at '" + where + "'");
    }
    if (!object->ActiveInHierarchy()) {
        return MakeError("Click: '" + where + "' is inactive");
    }
    // The receiver may be an ancestor of the named object: naming a label inside a button clicks
    // the button, with the tap at the label's centre.
    SceneObject* receiver = GetEventHandler<IPointerClickHandler>(object);
    if (!receiver) {
        return MakeError("Click: nothing at or above '" + where + "' takes a click");
    }
    if (const Selectable* selectable = receiver->GetComponent<Selectable>();
        selectable && !selectable->IsInteractable()) {
        return MakeError("Click: '" + where + "' is not interactable");
    }
    const RectTransform* rect = object->GetComponent<RectTransform>();
    if (!rect) {
        return MakeError("Click: '" + where + "' has no RectTransform to press");
    }
    const Vector2 centre = rect->WorldCenter();
    SceneObject* target = TopTarget(centre);
    if (!target) {
        return MakeError(
            "Click: a tap at the centre of '" + where +
            "' reaches no raycast target (no graphic, no raycaster on its canvas, or a canvas group lets it through)");
    }
    // Compares the receivers, not the objects hit, so a label or icon drawn over its own button
    // does not count as covering it.
    if (GetEventHandler<IPointerClickHandler>(target) != receiver) {
        return MakeError("Click: '" + where + "' is covered by '" + target->Path() + "'");
    }
    Tap(centre);
    return {};
}

} // namespace Engine
