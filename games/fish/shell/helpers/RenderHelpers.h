#pragma once

#include "engine/core/Event.h"
#include "engine/core/Fwd.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/templates/Fwd.h"
#include "engine/tween/Fwd.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {

// Turns a sorting layer and order into the z depth of its object, so the 2D field is drawn in
// a fixed front-to-back order: a higher layer or order gives a smaller z.
class ObjectSorting final : public Engine::ComponentBase<ObjectSorting> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.ObjectSorting";
    enum class SortingLayer : unsigned { Layer1, Layer2, Layer3, Layer4, Layer5, Layer6, Layer7, Layer8, Layer9 };
    static constexpr float ZStep = 1.0f;
    static constexpr unsigned MaxSortingOrder = 1000;
    static constexpr unsigned SortingLayersLength = 9;

    SortingLayer sortingLayer = SortingLayer::Layer1;
    unsigned sortingOrder = 0;
    float subSortingOrder = 0.0f;

    // Computes, keeps and returns the depth.
    float Depth();
    float GetZOffset() { return Depth(); }
    // After the frame: the object's world z becomes the depth when it differs.
    void LateUpdate() override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    float _depth = 0.0f;
};

// What an AlphaColorControl collects under its node.
enum class ColorCollection : int { All = 0, TextOnly = 1, SpriteRenderersOnly = 2, ImageOnly = 3 };

// Fades every collected UI image, label, text mesh and sprite renderer under a node in or out,
// in fixed steps of 0.1 s towards the alpha each had when collected.
class AlphaColorControl {
public:
    static constexpr float STEP_SECONDS = 0.1f;

    AlphaColorControl(Engine::TweenFactory& tweens, Engine::SceneObject& selfObject, bool disable,
                      ColorCollection collection = ColorCollection::All, int numberOfOperation = 10);
    ~AlphaColorControl();
    AlphaColorControl(const AlphaColorControl&) = delete;
    AlphaColorControl& operator=(const AlphaColorControl&) = delete;

    // Faded; with the state already reached the callback runs at once (a running fade goes on).
    void Show(std::function<void()> callback = {});
    void Hide(std::function<void()> callback = {});
    void ShowAbruptly();
    void HideAbruptly();
    // The last completed state: true is shown.
    bool IsActive() const { return _isActive; }

private:
    struct Element {
        std::function<Engine::Color*()> color;
        float alpha = 1.0f;
    };
    void Fade(bool show, std::function<void()> callback);
    void SetAll(bool shown);

    Engine::TweenFactory* _tweens;
    std::vector<Element> _elements;
    Engine::Tween _colorSequence;
    int _numberOfOperation;
    bool _isActive = true;
};

// A timed alpha fade of the sprite renderers and text meshes under a root, driven by its
// owner's Update.
class RendererGroup {
public:
    // Every renderer and text mesh under `rootObject`, inactive ones too, minus the filters.
    RendererGroup(const Engine::Time& time, Engine::SceneObject& rootObject,
                  const std::vector<Engine::SpriteRenderer*>& filterRenderers = {},
                  const std::vector<Engine::TextMesh*>& filterRendererTexts = {});

    // The value starts at `from`; nothing is applied until the next Update.
    void Fade(float from, float to, float duration);
    // Applied at once, then CompleteEvent.
    void FadeForce(float to);
    void Update();
    void Dispose();
    float Value() const { return _value; }

    Engine::Event<> CompleteEvent;

private:
    void Apply();

    const Engine::Time* _time;
    std::vector<Engine::Ref<Engine::SpriteRenderer>> _renderers;
    std::vector<Engine::Ref<Engine::TextMesh>> _rendererTexts;
    bool _fading = false;
    double _startTime = 0.0;
    float _duration = 0.0f;
    float _endValue = 0.0f;
    float _value = 1.0f;
};

// Destroys its object once `time` seconds have passed.
class AutoDestroy final : public Engine::ComponentBase<AutoDestroy> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.AutoDestroy";
    float time = 0.0f;
    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override { time = fields.Float("time", time); }

private:
    bool _isDead = false;
};

// Scales its node to the screen's aspect ratio against the one it was made for: when the
// screen's size changes, the local scale becomes clamp(width / height, 0.5, 1.77) / (initial
// width / height) x initialScale.x on x and y.
class ScreenAspectObjectScaler final : public Engine::ComponentBase<ScreenAspectObjectScaler> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.ScreenAspectObjectScaler";
    int initialScreenWidth = 1920;
    int initialScreenHeight = 1080;
    Engine::Vector2 initialScale{1.0f, 1.0f};

    void Awake() override;
    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    int _refreshedWidth = 0;
    int _refreshedHeight = 0;
};

// Copies another sprite renderer's sprite (and colour, sorting) to its own each frame.
class SpriteRendererCopy final : public Engine::ComponentBase<SpriteRendererCopy> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.SpriteRendererCopy";
    // The source, by path: below this object, then below each ancestor in turn.
    std::string target;
    bool copySprite = true;
    bool copyColor = false;
    bool copySorting = false;

    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;
};

// Copies another node's world position (and local scale, world rotation) to its own each frame.
class TransformCopy final : public Engine::ComponentBase<TransformCopy> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.TransformCopy";
    std::string target;
    bool copyPosition = true;
    bool copyScale = false;
    bool copyRotation = false;

    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;
};

// Registers the fish game's template components.
void RegisterRenderHelpers(Engine::ComponentRegistry& registry);

} // namespace Quastrodel::Tuzmerel::Helpers
