#pragma once

#include "engine/scene/Fwd.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Fwd.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace Engine {

// How a tween with several loops plays them. Restart jumps back to the start of each loop;
// Yoyo plays every second loop backwards; Incremental continues each loop from where the
// previous one ended (a move of +2 looped three times moves +6). A sequence treats
// Incremental as Restart.
enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

// What a kill does first: Stop leaves everything where it is and runs no callback but
// on-kill; Complete jumps to the end first, running the callbacks still due on the way
// (pending sequence callbacks, on-step-complete, on-complete).
enum class KillMode : std::uint8_t { Stop, Complete };

// How a rotation reaches its end angles. Fast turns each axis the shortest way (at most
// 180 degrees); FastBeyond360 turns the whole way from the current angles to the end angles
// as given (from 720 to 45 turns 675 degrees back).
enum class RotateMode : std::uint8_t { Fast, FastBeyond360 };

// The object a tween acts on, for kill-by-target and for liveness: a tween whose target
// has been destroyed stops silently (no callbacks). A scene object and its transform are
// the same target.
class TweenTarget {
public:
    TweenTarget() = default;
    TweenTarget(const Transform& transform);
    TweenTarget(const SceneObject& object);
    TweenTarget(const Component& component);
    // Any other object, compared by address, without liveness.
    static TweenTarget Address(const void* address);

    bool Empty() const { return _address == nullptr; }
    bool operator==(const TweenTarget& o) const { return _address == o._address; }
    // True once a target that has a lifetime has been destroyed.
    bool Expired() const { return _hasLife && _life.expired(); }

private:
    const void* _address = nullptr;
    std::weak_ptr<LifeToken> _life;
    bool _hasLife = false;
};

// A tween or a sequence, addressed by a small handle with a generation. The handle is a
// plain value: copies address the same tween, and once the tween has been killed (by
// anyone, or by itself on completion) every call through any copy is a safe no-op and
// IsActive() is false. A default handle addresses nothing.
//
// Options (Set..., On...) chain and are meant to be set right after creation, before the
// tween first advances and before it is added to a sequence. A tween added to a sequence
// belongs to it: its own Play/Kill calls are ignored; control the sequence.
class Tween {
public:
    Tween() = default;

    // Options.
    Tween SetEase(Ease ease) const;
    // loops: 1 plays once, -1 loops for ever (in a sequence, for ever counts as once).
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Seconds before the tween starts; start values are read when it starts.
    Tween SetDelay(float seconds) const;
    Tween SetTarget(TweenTarget target) const;
    // Counts unscaled frame time, so it runs on while the time scale is 0.
    Tween SetTimeScaleIndependent(bool independent = true) const;
    // Off: the tween stays (complete) after it ends until killed.
    Tween SetAutoKill(bool autoKill) const;

    // Callbacks. on-start: once, when it first starts (after its delay). on-update: after
    // every advance. on-complete: when the last loop ends.
    Tween OnStart(std::function<void()> callback) const;
    Tween OnUpdate(std::function<void()> callback) const;
    Tween OnComplete(std::function<void()> callback) const;

    // Sequence building (on a sequence that has not started yet). Times are seconds on the
    // sequence's own timeline; an added tween's length counts its delay and loops.
    Tween Append(Tween tween) const;
    Tween AppendInterval(float seconds) const;
    Tween AppendCallback(std::function<void()> callback) const;
    // At the start time of the last appended (or joined, inserted) tween.
    Tween Join(Tween tween) const;
    Tween Insert(float atSeconds, Tween tween) const;
    Tween InsertCallback(float atSeconds, std::function<void()> callback) const;

    // Control.
    void Play() const;
    void Kill(KillMode how = KillMode::Stop) const;

    // Not killed (also while delayed, or complete and kept).
    bool IsActive() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}

    TweenManager* _manager = nullptr;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

} // namespace Engine
