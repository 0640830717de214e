/*
 * Holds the small per-frame helpers that place, fade, scale and mirror rendered objects, and
 * registers the components among them. The components work alone: each update reads its fields,
 * compares or copies, and writes to its own object. The two faders are plain objects owned by
 * other code. AlphaColorControl steps through a tween sequence by itself, while RendererGroup
 * moves only when its owner calls Update. Both hold references that may go empty, so components
 * destroyed during a fade are skipped.
 */
#include "games/fish/shell/helpers/RenderHelpers.h"

#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/tween/TweenManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Support.h"

#include <algorithm>
#include <memory>

namespace Quastrodel::Tuzmerel::Helpers {

// ---- ObjectSorting ----

float ObjectSorting::Depth()
{
    // The layer's value must be below SortingLayersLength, or the unsigned subtraction below wraps
    // to a huge number. Neighbouring layers lie MaxSortingOrder apart, and the orders within one
    // layer span MaxSortingOrder * ZStep. A higher layer value gives a smaller depth.
    const unsigned layer = static_cast<unsigned>(sortingLayer);
    _depth = subSortingOrder + (static_cast<float>(MaxSortingOrder) - static_cast<float>(sortingOrder)) * ZStep +
             static_cast<float>(MaxSortingOrder) * static_cast<float>(SortingLayersLength - layer - 1);
    return _depth;
}

// Writes the depth as a world position, so a parent's own depth does not add to it; x and y are
// kept.
void ObjectSorting::LateUpdate()
{
    Engine::Transform& transform = GetSceneObject().GetTransform();
    const float depth = Depth();
    // Most frames find the object at its depth already; the transform keeps its world depth
    // between changes, so nothing is walked then.
    if (transform.WorldDepth() == depth) return;
    Engine::Vector3 position = transform.Position();
    position.z = depth;
    transform.SetPosition(position);
}

void ObjectSorting::ReadFields(const Engine::FieldReader& fields)
{
    static constexpr std::pair<const char*, SortingLayer> LAYERS[] = {
        {"Layer1", SortingLayer::Layer1}, {"Layer2", SortingLayer::Layer2}, {"Layer3", SortingLayer::Layer3},
        {"Layer4", SortingLayer::Layer4}, {"Layer5", SortingLayer::Layer5}, {"Layer6", SortingLayer::Layer6},
        {"Layer7", SortingLayer::Layer7}, {"Layer8", SortingLayer::Layer8}, {"Layer9", SortingLayer::Layer9},
    };
    Engine::ReadEnumField(fields, "sortingLayer", LAYERS, sortingLayer);
    // Clamped while still signed, since a negative order would turn into a huge one in the cast.
    sortingOrder = static_cast<unsigned>(
        std::clamp(fields.Int("sortingOrder", static_cast<int>(sortingOrder)), 0, static_cast<int>(MaxSortingOrder)));
    subSortingOrder = fields.Float("subSortingOrder", subSortingOrder);
}

// ---- AlphaColorControl ----

namespace {
// Pairs each component with its alpha at this moment, which later serves as its fully shown value.
template <class T>
void Collect(Engine::SceneObject& root, std::vector<std::pair<Engine::Ref<T>, float>>& out)
{
    for (T* component : root.GetComponentsInChildren<T>()) out.emplace_back(component, component->color.a);
}
} // namespace

// The alphas are collected before SetAll runs, because hiding would overwrite them with 0. An
// element that is transparent now therefore stays transparent when shown. At least one operation
// is enforced, as the count is the divisor of each fade step.
AlphaColorControl::AlphaColorControl(Engine::TweenFactory& tweens, Engine::SceneObject& selfObject, bool disable,
                                     ColorCollection collection, int numberOfOperation)
    : _tweens(&tweens), _numberOfOperation(std::max(1, numberOfOperation))
{
    auto add = [this](auto& found) {
        for (auto& [ref, alpha] : found) {
            // Hides the component's type behind a function that gives its colour, or null once the
            // component is gone, so one list serves all four kinds.
            _elements.push_back({[ref = ref]() -> Engine::Color* {
                                     auto* c = ref.Get();
                                     return c ? &c->color : nullptr;
                                 },
                                 alpha});
        }
    };
    std::vector<std::pair<Engine::Ref<Engine::Image>, float>> images;
    std::vector<std::pair<Engine::Ref<Engine::Text>, float>> texts;
    std::vector<std::pair<Engine::Ref<Engine::TextMesh>, float>> meshes;
    std::vector<std::pair<Engine::Ref<Engine::SpriteRenderer>, float>> sprites;
    // The system's names of the collections, as they stand: "TextOnly" takes the images and
    // "ImageOnly" the labels.
    if (collection == ColorCollection::All || collection == ColorCollection::TextOnly) Collect(selfObject, images);
    if (collection == ColorCollection::All || collection == ColorCollection::ImageOnly) Collect(selfObject, texts);
    if (collection == ColorCollection::All) Collect(selfObject, meshes);
    if (collection == ColorCollection::All || collection == ColorCollection::SpriteRenderersOnly) {
        Collect(selfObject, sprites);
    }
    add(images);
    add(texts);
    add(meshes);
    add(sprites);
    SetAll(!disable);
}

// The scheduled steps capture `this`, so they must not outlive the object.
AlphaColorControl::~AlphaColorControl()
{
    if (_colorSequence.IsActive()) _colorSequence.Kill();
}

// Stops a running fade first, otherwise its remaining steps would go on changing the alphas set
// here. The callback of that fade is then not called.
void AlphaColorControl::SetAll(bool shown)
{
    if (_colorSequence.IsActive()) _colorSequence.Kill();
    for (Element& e : _elements) {
        if (Engine::Color* c = e.color()) c->a = shown ? e.alpha : 0.0f;
    }
    _isActive = shown;
}

void AlphaColorControl::ShowAbruptly() { SetAll(true); }
void AlphaColorControl::HideAbruptly() { SetAll(false); }
void AlphaColorControl::Show(std::function<void()> callback) { Fade(true, std::move(callback)); }
void AlphaColorControl::Hide(std::function<void()> callback) { Fade(false, std::move(callback)); }

void AlphaColorControl::Fade(bool show, std::function<void()> callback)
{
    // Already in the wanted state: the callback still runs, inside this call, so callers can rely
    // on it.
    if (_isActive == show) {
        if (callback) callback();
        return;
    }
    if (_colorSequence.IsActive()) _colorSequence.Kill();
    auto step = [this, show](bool last, const std::function<void()>& done) {
        for (Element& e : _elements) {
            if (Engine::Color* c = e.color()) {
                // Each step moves an element by its own share: with alpha 0.8 and 4 operations,
                // showing adds 0.2 at 0, 0.1, 0.2 and 0.3 s. Elements of different alpha thus
                // finish together.
                c->a += (show ? 1.0f : -1.0f) * e.alpha / static_cast<float>(_numberOfOperation);
            }
        }
        if (!last) return;
        // The sequence is dropped and the state set before the callback, so the callback may start
        // the opposite fade without having it killed or refused here.
        if (_colorSequence.IsActive()) _colorSequence.Kill();
        _isActive = show;
        if (done) done();
    };
    // The first step at once, one more every 0.1 s.
    step(_numberOfOperation == 1, callback);
    // The single step has already finished the fade and run the callback, which may have begun
    // another one.
    if (_numberOfOperation == 1) return;
    _colorSequence = _tweens->Sequence();
    for (int i = 1; i < _numberOfOperation; ++i) {
        const bool last = i == _numberOfOperation - 1;
        _colorSequence.InsertCallback(STEP_SECONDS * static_cast<float>(i),
                                      [step, last, callback] { step(last, callback); });
    }
    _colorSequence.Play();
}

// ---- RendererGroup ----

RendererGroup::RendererGroup(const Engine::Time& time, Engine::SceneObject& rootObject,
                             const std::vector<Engine::SpriteRenderer*>& filterRenderers,
                             const std::vector<Engine::TextMesh*>& filterRendererTexts)
    : _time(&time)
{
    // Components in the filter lists are matched by pointer and left out, so the group never
    // changes their alpha.
    for (Engine::SpriteRenderer* r : rootObject.GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
        if (std::find(filterRenderers.begin(), filterRenderers.end(), r) == filterRenderers.end())
            _renderers.emplace_back(r);
    }
    for (Engine::TextMesh* t : rootObject.GetComponentsInChildren<Engine::TextMesh>(true)) {
        if (std::find(filterRendererTexts.begin(), filterRendererTexts.end(), t) == filterRendererTexts.end()) {
            _rendererTexts.emplace_back(t);
        }
    }
}

// Only records the fade; the first alpha is written by the next Update. A fade still running is
// replaced without raising CompleteEvent.
void RendererGroup::Fade(float from, float to, float duration)
{
    _value = from;
    _endValue = to;
    _duration = duration;
    _startTime = _time->TimeSinceStart();
    _fading = true;
}

// Jumps to the value and raises CompleteEvent within this call, even when no fade was running.
void RendererGroup::FadeForce(float to)
{
    _fading = false;
    _value = to;
    Apply();
    CompleteEvent.Raise();
}

void RendererGroup::Update()
{
    if (!_fading) return;
    // A duration of zero or less counts as complete, which avoids the division and ends the fade
    // at this update.
    const float t = _duration > 0.0f ? static_cast<float>(_time->TimeSinceStart() - _startTime) / _duration : 1.0f;
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    // Blends from the current value, not from the starting one, so the curve runs ahead of a
    // straight line. From 0 to 1 over 1 s, updates at 0.25 s and 0.5 s give 0.25 and then 0.25 +
    // 0.75 * 0.5 = 0.625.
    _value = _value + (_endValue - _value) * clamped;
    Apply();
    if (clamped >= 1.0f) {
        // Cleared before the event, so a listener can start the next fade from it.
        _fading = false;
        CompleteEvent.Raise();
    }
}

void RendererGroup::Apply()
{
    for (auto& r : _renderers) {
        if (auto* renderer = r.Get()) renderer->color.a = _value;
    }
    for (auto& t : _rendererTexts) {
        if (auto* text = t.Get()) text->color.a = _value;
    }
}

// Ends a running fade silently and lets go of the components; their alphas stay as they are.
void RendererGroup::Dispose()
{
    _fading = false;
    _renderers.clear();
    _rendererTexts.clear();
}

// ---- AutoDestroy ----

void AutoDestroy::Update()
{
    if (_isDead) return;
    const auto* clock = GetModule<Engine::Time>();
    // Without a clock the remaining time stands still, though a time already at or below zero
    // still destroys the object.
    time -= clock ? clock->DeltaTime() : 0.0f;
    if (time > 0.0f) return;
    // Set first so that later updates do not request the destruction again.
    _isDead = true;
    Engine::Destroy(GetSceneObject());
}

// ---- ScreenAspectObjectScaler ----

void ScreenAspectObjectScaler::Awake()
{
    // Starting from the reference size means that a screen of exactly that size leaves the
    // object's scale untouched.
    _refreshedWidth = initialScreenWidth;
    _refreshedHeight = initialScreenHeight;
}

void ScreenAspectObjectScaler::Update()
{
    const auto* platform = GetModule<Engine::Platform>();
    if (!platform) return;
    const int width = platform->GetScreen().Width();
    const int height = platform->GetScreen().Height();
    // Works only when the size changes. The height checks guard the two divisions below, and a
    // rejected size is not remembered, so it is tested again at the next update.
    if ((width == _refreshedWidth && height == _refreshedHeight) || height <= 0 || initialScreenHeight <= 0) return;
    _refreshedWidth = width;
    _refreshedHeight = height;
    const float aspect = std::clamp(static_cast<float>(width) / static_cast<float>(height), 0.5f, 1.77f);
    const float reference = static_cast<float>(initialScreenWidth) / static_cast<float>(initialScreenHeight);
    // With a 1600x1000 reference (1.6) and an 800x1000 screen (0.8), the scale is half of
    // initialScale.x. Only the screen's aspect is clamped, and x alone drives both axes.
    const float s = aspect / reference * initialScale.x;
    Engine::Transform& transform = GetSceneObject().GetTransform();
    transform.SetLocalScale({s, s, transform.LocalScale().z});
}

void ScreenAspectObjectScaler::ReadFields(const Engine::FieldReader& fields)
{
    const std::vector<int> size = fields.Ints("initialScreenSize");
    // A list that does not have exactly two values is ignored and the earlier size stays; the
    // scale below follows the same rule.
    if (size.size() == 2) {
        initialScreenWidth = size[0];
        initialScreenHeight = size[1];
    }
    const std::vector<float> scale = fields.Floats("initialScale");
    if (scale.size() == 2) initialScale = {scale[0], scale[1]};
}

// ---- SpriteRendererCopy, TransformCopy ----

void SpriteRendererCopy::Update()
{
    // Looked up by name at every update and never stored, so a source that appears late or is
    // replaced is picked up. While either renderer is missing, the last copied values stay.
    Engine::SceneObject* source = target.empty() ? nullptr : Engine::FindNear(GetSceneObject(), target);
    auto* from = source ? source->GetComponent<Engine::SpriteRenderer>() : nullptr;
    auto* to = GetComponent<Engine::SpriteRenderer>();
    if (!from || !to) return;
    if (copySprite) to->SetSprite(from->GetSprite());
    if (copyColor) to->color = from->color;
    if (copySorting) {
        to->sortingLayerName = from->sortingLayerName;
        to->sortingOrder = from->sortingOrder;
    }
}

void SpriteRendererCopy::ReadFields(const Engine::FieldReader& fields)
{
    target = fields.String("target", target);
    copySprite = fields.Bool("copySprite", copySprite);
    copyColor = fields.Bool("copyColor", copyColor);
    copySorting = fields.Bool("copySorting", copySorting);
}

void TransformCopy::Update()
{
    Engine::SceneObject* source = target.empty() ? nullptr : Engine::FindNear(GetSceneObject(), target);
    if (!source) return;
    Engine::Transform& from = source->GetTransform();
    Engine::Transform& to = GetSceneObject().GetTransform();
    if (copyPosition) to.SetPosition(from.Position());
    // This is the local scale, so under parents of different scale the two objects differ in world
    // size.
    if (copyScale) to.SetLocalScale(from.LocalScale());
    if (copyRotation) to.SetEulerAngles(from.EulerAngles());
}

void TransformCopy::ReadFields(const Engine::FieldReader& fields)
{
    target = fields.String("target", target);
    copyPosition = fields.Bool("copyPosition", copyPosition);
    copyScale = fields.Bool("copyScale", copyScale);
    copyRotation = fields.Bool("copyRotation", copyRotation);
}

// Makes the components known under their type names. AlphaColorControl and RendererGroup are
// absent because code constructs them directly with arguments.
void RegisterRenderHelpers(Engine::ComponentRegistry& registry)
{
    registry.Register<AnimationSequence>(AnimationSequence::TYPE_NAME);
    registry.Register<ScreenAspectObjectScaler>(ScreenAspectObjectScaler::TYPE_NAME);
    registry.Register<SpriteRendererCopy>(SpriteRendererCopy::TYPE_NAME);
    registry.Register<TransformCopy>(TransformCopy::TYPE_NAME);
    registry.Register<ObjectSorting>(ObjectSorting::TYPE_NAME);
    registry.Register<AutoDestroy>(AutoDestroy::TYPE_NAME);
    registry.Register<SpriteRendererBasedText>(SpriteRendererBasedText::TYPE_NAME);
    registry.Register<ImageBasedText>(ImageBasedText::TYPE_NAME);
    registry.Register<SpriteRendererButton>(SpriteRendererButton::TYPE_NAME);
    registry.Register<SpriteRendererToggle>(SpriteRendererToggle::TYPE_NAME);
    registry.Register<OnBehaviourHandler>(OnBehaviourHandler::TYPE_NAME);
}

} // namespace Quastrodel::Tuzmerel::Helpers
