#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fwd.h"
#include "engine/tween/PunchPath.h"

#include <functional>
#include <vector>

namespace Tarvolim::Slots {

// One short overshooting bounce of its object's local position: out along the direction,
// back past the start by a twentieth, then to rest. It removes itself when done; its
// callbacks run exactly once, in the order they were added.
class PunchEffect final : public Engine::ComponentBase<PunchEffect> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Slots.PunchEffect";

    // The way out reaches start + direction × time in about time / 20 s; the way back takes
    // about 0.11 × time s; it ends after `time` s at the latest. With `forceEnd` (or a time
    // of 0 or less) it ends at once.
    // `useTargetPosition` is unused.
    void Punch(Engine::Vector3 direction, float time, std::function<void()> callback, bool forceEnd,
               bool useTargetPosition = false);
    void AddCallback(std::function<void()> callback);
    // Forgets the callbacks: whoever waited on the bounce has gone. The bounce itself ends as usual.
    void DropCallbacks() { _callbacks.clear(); }
    // Back to the start, callbacks run, component removed.
    void ForceEndPunch();
    bool Punching() const { return _punching; }

    void Update() override;

private:
    Engine::PunchPath _path;
    bool _punching = false;
    float _time = 0.0f;
    bool _ended = false;
    float _elapsed = 0.0f;
    std::vector<std::function<void()>> _callbacks;
};

// How DoPunch starts its bounce; `forceEnd` and `useTargetPosition` as for PunchEffect::Punch.
struct PunchOptions {
    bool forceEnd = false;
    bool controlDuplicates = false;
    bool useTargetPosition = false;
};

class TransformEffectsExtensions {
public:
    TransformEffectsExtensions() = delete;
    // With `controlDuplicates` and a bounce already running on the object, only adds the
    // callback to it; otherwise adds a new PunchEffect (two may then move one object).
    static PunchEffect& DoPunch(Engine::Transform& transform, Engine::Vector3 direction, float time,
                                std::function<void()> callback, const PunchOptions& options);
};

} // namespace Tarvolim::Slots
