#pragma once

#include "engine/core/Fwd.h"
#include "engine/core/Math.h"
#include "engine/tween/RestValues.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class TweenManager;

namespace Detail {

// The property side of a tween: reads its start when the tween starts and applies eased
// progress afterwards.
class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    // Reads the start value(s). Called once, when the tween starts (after its delay).
    virtual void Begin() = 0;
    // progress: eased, 0 at the start and 1 at the end (may overshoot); loop: completed
    // loops, for incremental loops (0 otherwise).
    virtual void Apply(float progress, int loop) = 0;
};

inline float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 LerpValue(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Color LerpValue(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
inline float AddValue(float a, float b) { return a + b; }
inline Vector2 AddValue(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 AddValue(Vector3 a, Vector3 b) { return a + b; }
inline Color AddValue(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float SubValue(float a, float b) { return a - b; }
inline Vector2 SubValue(Vector2 a, Vector2 b) { return a - b; }
inline Vector3 SubValue(Vector3 a, Vector3 b) { return a - b; }
inline Color SubValue(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float ScaleValue(float a, float s) { return a * s; }
inline Vector2 ScaleValue(Vector2 a, float s) { return a * s; }
inline Vector3 ScaleValue(Vector3 a, float s) { return a * s; }
inline Color ScaleValue(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }

// A value read through a getter when the tween starts and written through a setter.
template <class T>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<T()> getter, std::function<void(T)> setter, T end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {}

    void Begin() override { _start = _getter ? _getter() : T{}; }
    void Apply(float progress, int loop) override
    {
        T from = _start;
        T to = _end;
        if (loop != 0) {
            const T step = ScaleValue(SubValue(_end, _start), static_cast<float>(loop));
            from = AddValue(from, step);
            to = AddValue(to, step);
        }
        if (_setter) {
            _setter(LerpValue(from, to, progress));
        }
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end;
};

} // namespace Detail

// Creates tweens and sequences. TweenManager creates them outside any group; a TweenGroup
// creates them inside its group so that its owner can kill exactly what it started.
// Every tween plays at once; it first advances at the manager's next update (a tween made
// during a frame's update counts its time from that frame, not from the frame before).
//
// Typed property tweens of other modules are one-liners over the generic getter/setter
// tweens below, with the component as the target so that the tween dies with it and
// KillTweens(component) finds it. For example, in the ui module:
//
//     Tween DOFade(TweenFactory& tweens, Image& image, float endAlpha, float duration)
//     {
//         return tweens.DOFade([&image] { return image.GetColor(); },
//                              [&image](Color c) { image.SetColor(c); }, endAlpha, duration)
//             .SetTarget(image);
//     }
//
// and the same for Text and SpriteRenderer colours (DOColor) and AudioSource volume
// (DOFloat). Pass the factory (the manager or the caller's group) as the first argument.
class TweenFactory {
public:
    // An empty sequence, to be filled with Append/Insert/... before it first advances.
    Tween Sequence();

    // Any value type (float, Vector2, Vector3, Color): from getter() at start to end.
    template <class T>
    Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
    {
        return Make(std::make_unique<Detail::ValueDriver<T>>(std::move(getter), std::move(setter), end), duration, {});
    }
    Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    // A float from `from` to `to`, handed to `setter` at every advance.
    Tween DOValue(float from, float to, float duration, std::function<void(float)> setter);
    Tween DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
    // Only the alpha; red, green and blue are read afresh at every advance.
    Tween DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float duration);

    // Transform tweens; the transform is the target. A per-axis tween leaves the other axes
    // as they are at every advance, so tweens of different axes run side by side.
    Tween DOMove(Transform& transform, Vector3 end, float duration);
    Tween DOMoveX(Transform& transform, float end, float duration);
    Tween DOMoveY(Transform& transform, float end, float duration);
    Tween DOLocalMove(Transform& transform, Vector3 end, float duration);
    Tween DOLocalMoveX(Transform& transform, float end, float duration);
    Tween DOLocalMoveY(Transform& transform, float end, float duration);
    Tween DOLocalMoveZ(Transform& transform, float end, float duration);
    Tween DOScale(Transform& transform, float uniform, float duration);
    Tween DOScale(Transform& transform, Vector3 end, float duration);
    Tween DOScaleX(Transform& transform, float end, float duration);
    Tween DOScaleZ(Transform& transform, float end, float duration);
    // Euler angles in degrees.
    Tween DORotate(Transform& transform, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);
    Tween DOLocalRotate(Transform& transform, Vector3 end, float duration, RotateMode mode = RotateMode::Fast);

    // A shake: the position jumps between random offsets within +-strength, `vibrato` offsets
    // per second, each turning away from the previous direction by 180 +- randomness
    // degrees (in the xy plane); with fadeOut the offsets shrink towards the end. It ends
    // exactly at its start. Shakes of one transform share one start, its rest: the position
    // the first of them found (see RestValues), however they overlap. The offsets are drawn
    // from the manager's random source when the shake is made.
    Tween DOShakePosition(Transform& transform, float duration, Vector3 strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);

protected:
    TweenFactory(TweenManager* manager, std::uint32_t group) : _manager(manager), _group(group) {}
    ~TweenFactory() = default;
    TweenFactory(const TweenFactory&) = delete;
    TweenFactory& operator=(const TweenFactory&) = delete;

    Tween Make(std::unique_ptr<Detail::TweenDriver> driver, float duration, TweenTarget target);

    TweenManager* _manager;
    std::uint32_t _group;
};

// Advances every tween once per frame (the engine's Tweens stage) on the frame clock:
// scaled frame time, or unscaled for time-scale-independent tweens. Rules:
// - a step that ends mid-frame hands its leftover time to the next step of its sequence,
//   and to the tween's next loop;
// - tweens advance in creation order, so callbacks that fall due in one update run in the
//   order their tweens were made (within a sequence, in timeline order);
// - a tween made during an update first advances at the next update, so even a zero delay
//   never runs inside the call that made it;
// - a callback may kill its own sequence or any other, and start new ones.
class TweenManager final : public TweenFactory {
public:
    explicit TweenManager(const Time& time);
    ~TweenManager();

    // Once per frame.
    void Update();

    // Kill(how) on every tween whose target is `target` (tweens inside sequences are
    // controlled through their sequence only). Returns how many were killed.
    int KillTweens(TweenTarget target, KillMode how = KillMode::Stop);
    int KillAll(KillMode how = KillMode::Stop);

    // The random source of shakes; nullptr restores the manager's own seeded one.
    void SetRandomSource(std::function<IRandom&()> source);
    // The rests of the transforms that shakes offset, shared with any other effect that offsets
    // a transform the same way.
    const std::shared_ptr<RestValues>& SharedRests() const { return _rests; }

private:
    friend class Tween;
    friend class TweenFactory;
    friend class TweenGroup;
    friend struct TweenTestAccess;
    struct Node;
    struct Item;
    class Guard;

    Tween Create(std::unique_ptr<Detail::TweenDriver> driver, float duration, TweenTarget target,
                 std::uint32_t group, bool isSequence);
    enum class Placement { End, WithLast, At };

    Node* Find(const Tween& tween) const;
    Node* FindRoot(const Tween& tween) const;
    Node* BuildableSequence(const Tween& sequence, const char* what) const;
    void AddChild(const Tween& sequence, const Tween& tween, const char* what, Placement placement, double at);
    std::vector<Tween> Collect(const std::function<bool(const Node&)>& match) const;
    int KillMatching(const std::function<bool(const Node&)>& match, KillMode how);
    IRandom& Random();

    // Groups.
    std::uint32_t NewGroup(std::uint32_t parent);
    void EndGroup(std::uint32_t group);
    bool InGroup(std::uint32_t nodeGroup, std::uint32_t group) const;
    int KillGroup(std::uint32_t group, KillMode how);

    // Timeline.
    void AddItem(Node& sequence, double start, Node* child, std::function<void()> callback);
    double TotalLength(const Node& node) const;
    void Advance(Node& node, double newTime);
    void RenderLoop(Node& node, int loop, double from, double to, bool enteringLoop);
    void MoveChildren(Node& node, double from, double to, bool includeStart);
    void Rewind(Node& node);
    void CompleteNode(Node& node);
    void KillNode(Node& node);
    void Release(std::uint32_t index);
    bool Alive(const Node& node, std::uint32_t generation) const;
    void Call(Node& node, std::function<void()> Node::*callback);
    void FlushReleases();

    const Time& _time;
    std::vector<std::unique_ptr<Node>> _nodes;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _pendingRelease;
    // Top-level tweens in creation order; entries of killed or nested tweens are dropped lazily.
    std::vector<std::uint32_t> _active;
    std::unordered_map<std::uint32_t, std::uint32_t> _groupParents;
    std::uint32_t _nextGroup = 1;
    int _depth = 0;
    bool _activeDirty = false;
    std::function<IRandom&()> _randomSource;
    std::shared_ptr<RestValues> _rests = std::make_shared<RestValues>();
    std::unique_ptr<IRandom> _ownRandom;
    // Scratch lists of instants for MoveChildren, one per level of nested sequences, kept
    // to spare the allocations each frame.
    std::vector<std::unique_ptr<std::vector<double>>> _instants;
    std::size_t _instantsDepth = 0;
};

// The tweens one owner started (a game, a spin, a popup). It creates tweens like the
// manager does, kills them all in one call, and kills them when it goes. A group made
// inside another is part of it: killing the outer group kills the inner group's tweens.
class TweenGroup final : public TweenFactory {
public:
    explicit TweenGroup(TweenManager& manager);
    explicit TweenGroup(TweenGroup& parent);
    ~TweenGroup();

    // Kills every tween of this group and of the groups inside it; returns how many.
    int Kill(KillMode how = KillMode::Stop);

private:
    friend struct TweenTestAccess;
};

} // namespace Engine
