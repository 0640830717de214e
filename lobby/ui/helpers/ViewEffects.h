#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fwd.h"
#include "engine/tween/PunchPath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Fwd.h"
#include "engine/ui/Support.h"

#include <functional>

namespace Tarvolim::Ondrith::Helpers {

// A one-shot overshoot-and-settle bounce of its object's local position: past the rest
// position along the direction, a little behind it, then back to rest. It removes itself
// when done.
class PunchEffect final : public Engine::ComponentBase<PunchEffect> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.Helpers.PunchEffect";

    // `time` sets the speeds: the overshoot takes time / 20 for the whole distance, each way
    // back time / 10. With `forceEnd` the punch ends at once.
    void Punch(Engine::Vector3 direction, float time, std::function<void()> callback, bool forceEnd);
    // Back to rest, the callback run, the component removed.
    void ForceEndPunch();
    bool Punching() const { return _punching; }

    void Update() override;

private:
    Engine::PunchPath _path;
    bool _punching = false;
    std::function<void()> _callback;
};

class TransformEffectsExtensions {
public:
    TransformEffectsExtensions() = delete;
    // Adds a new PunchEffect to the transform's object and starts it.
    static PunchEffect& DoPunch(Engine::Transform& transform, Engine::Vector3 direction, float time,
                                std::function<void()> callback, bool forceEnd);
};

// Slides a rectangle across its parent again and again (or once, without `repeated`).
class RepeatedMovement final : public Engine::ComponentBase<RepeatedMovement> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Ondrith.Helpers.RepeatedMovement";

    RepeatedMovement() = default;
    RepeatedMovement(const RepeatedMovement& other);

    float speed = 50.0f;
    bool move = true;
    bool repeated = true;
    Engine::Vector2 movementVector;

    Engine::RectTransform* Rect() const { return _rectTransform.Get(*this); }
    void SetRect(Engine::RectTransform* rect) { _rectTransform.Set(rect); }

    void Start() override;
    void Update() override;
    void RemapReferences(const Engine::CloneMap& map) override;
    // Fields: rectTransform (path; its own object by default), speed, move, repeated, movementVector.
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    void PlaceAtStartOfRun(Engine::Vector2 position);

    Engine::PathRef<Engine::RectTransform> _rectTransform{true};
    Engine::Vector2 endPosition;
};

} // namespace Tarvolim::Ondrith::Helpers
