/*
 * Builds tweens by wrapping what they change in a driver and passing that to TweenManager::Create,
 * together with a duration, a target and this factory's group. The manager calls a driver's Begin
 * when the tween first starts, which is when the start value is read, and then Apply with the
 * eased progress and a loop number. Transform drivers keep references to their transform and rely
 * on the manager to skip both calls once the tween's target has expired. A shake also shares its
 * rest value with other offset effects through RestValues.
 */
#include "engine/core/Clock.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

enum Axis : unsigned { AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4, AXIS_ALL = 7 };
enum Property : int { LOCAL_POSITION = 0, LOCAL_SCALE = 1, LOCAL_ROTATION = 2 };

// Brings an angle into -180 up to but not including 180. For 270, fmod(450, 360) is 90 and the
// result is -90; exactly 180 becomes -180, so a half turn goes the negative way.
float WrapDegrees180(float degrees)
{
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument, so angles below -180 come out negative here and
    // need one more turn.
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    return wrapped - 180.0f;
}

// Some axes of a vector property; the other axes are left as they are at every advance.
class AxisDriver final : public Detail::TweenDriver {
public:
    AxisDriver(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, unsigned axes,
               bool shortestRotation)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end), _axes(axes),
          _shortestRotation(shortestRotation)
    {}

    void Begin() override
    {
        // Read at the start and not at creation, so a delayed or appended tween sets out from
        // wherever the property is by then.
        _start = _getter();
        // The end is restated relative to the start: from 350 to 10 the difference -340 wraps to
        // 20, so the end becomes 370 and the turn is 20 degrees forwards.
        if (_shortestRotation) {
            _end = {_start.x + WrapDegrees180(_end.x - _start.x), _start.y + WrapDegrees180(_end.y - _start.y),
                    _start.z + WrapDegrees180(_end.z - _start.z)};
        }
    }

    void Apply(float progress, int loop) override
    {
        // For an incremental tween, each finished loop shifts both ends by the whole distance:
        // from 0 to 2, loop 2 runs from 4 to 6. Other loop types pass 0 and get no shift.
        const Vector3 step = (_end - _start) * static_cast<float>(loop);
        const Vector3 value = Vector3::Lerp(_start + step, _end + step, progress);
        // With some axes masked out, the current value is fetched again and only the chosen axes
        // are overwritten, so an X tween and a Y tween can run on one transform together.
        Vector3 current = (_axes == AXIS_ALL) ? value : _getter();
        if (_axes & AXIS_X) {
            current.x = value.x;
        }
        if (_axes & AXIS_Y) {
            current.y = value.y;
        }
        if (_axes & AXIS_Z) {
            current.z = value.z;
        }
        _setter(current);
    }

private:
    std::function<Vector3()> _getter;
    std::function<void(Vector3)> _setter;
    Vector3 _start;
    Vector3 _end;
    unsigned _axes;
    bool _shortestRotation;
};

// Alpha only; the colour's other channels are read at every advance.
class FadeDriver final : public Detail::TweenDriver {
public:
    FadeDriver(std::function<Color()> getter, std::function<void(Color)> setter, float end)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(end)
    {}

    void Begin() override { _start = _getter().a; }
    void Apply(float progress, int loop) override
    {
        const float step = (_end - _start) * static_cast<float>(loop);
        // Fetching the whole colour now lets something else change red, green or blue while the
        // fade runs.
        Color c = _getter();
        c.a = Mathf::Lerp(_start + step, _end + step, progress);
        _setter(c);
    }

private:
    std::function<Color()> _getter;
    std::function<void(Color)> _setter;
    float _start = 0.0f;
    float _end;
};

// The returned function holds a reference to the transform, not a copy. The tween using it must
// have that transform as its target, because the target's expiry is what stops the calls.
std::function<Vector3()> Getter(Transform& t, int property)
{
    switch (property) {
    case LOCAL_SCALE: return [&t] { return t.LocalScale(); };
    case LOCAL_ROTATION: return [&t] { return t.LocalEulerAngles(); };
    default: return [&t] { return t.LocalPosition(); };
    }
}

std::function<void(Vector3)> Setter(Transform& t, int property)
{
    switch (property) {
    case LOCAL_SCALE: return [&t](Vector3 v) { t.SetLocalScale(v); };
    case LOCAL_ROTATION: return [&t](Vector3 v) { t.SetLocalEulerAngles(v); };
    default: return [&t](Vector3 v) { t.SetLocalPosition(v); };
    }
}

// rest + offset(t) of the local position; offset(0) = offset(1) = 0. The rest is shared with
// the other offset effects running on the transform's position, so one that starts while another
// has moved it does not take the moved value for its rest.
class OffsetDriver : public Detail::TweenDriver {
public:
    OffsetDriver(Transform& transform, std::shared_ptr<RestValues> rests)
        : _transform(transform), _rests(std::move(rests))
    {}
    ~OffsetDriver() override
    {
        // A target that is gone has taken its rest with it (and its address may be another's).
        if (_holding && !_life.expired()) {
            // Only the hold is given up; the position stays where the last Apply put it. The test
            // of _holding skips a driver whose tween never started and so never took a hold.
            _rests->Release(_transform, PROPERTY);
        }
    }
    // A copy would release the same hold a second time and drop the record while another effect
    // still needs it.
    OffsetDriver(const OffsetDriver&) = delete;
    OffsetDriver& operator=(const OffsetDriver&) = delete;

    void Begin() override
    {
        // A second Hold from the same driver would raise the holder count with only one Release to
        // match it.
        if (_holding) {
            return;
        }
        // The hold is taken when the tween starts, so a delayed effect doesn't pin a rest value
        // while it waits.
        _start = _rests->Hold(_transform, PROPERTY);
        _life = _transform.GetSceneObject().Life();
        _holding = true;
    }
    void Apply(float progress, int /*loop*/) override
    {
        RestValues::Write(_transform, PROPERTY,
                          progress >= 1.0f ? _start : _start + Offset(std::clamp(progress, 0.0f, 1.0f)));
    }

protected:
    virtual Vector3 Offset(float t) const = 0;

private:
    static constexpr RestValues::Property PROPERTY = RestValues::Property::LocalPosition;
    // Only read from Begin and Apply, which run while the target lives.
    Transform& _transform;
    std::weak_ptr<LifeToken> _life;
    // Shared ownership keeps the records reachable from the destructor, even if the driver
    // outlives the other owners.
    std::shared_ptr<RestValues> _rests;
    bool _holding = false;
    Vector3 _start;
};

class ShakeDriver final : public OffsetDriver {
public:
    ShakeDriver(Transform& transform, std::shared_ptr<RestValues> rests, float duration, Vector3 strength, int vibrato,
                float randomness, bool fadeOut, IRandom& random)
        : OffsetDriver(transform, std::move(rests))
    {
        // The offsets are drawn when the tween is made, so a shake is reproducible from the
        // random source's seed whatever happens to the frame times.
        const int count = std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
        // At 0 each swing goes to exactly the opposite side; at 180 the next direction can be any
        // angle.
        randomness = Mathf::Clamp(randomness, 0.0f, 180.0f);
        float angle = random.Range(0.0f, 360.0f);
        _points.push_back(Vector3::Zero());
        // Vibrato 10 over 0.5 seconds gives 5 swings. With fadeOut their strengths are 1, 0.8,
        // 0.6, 0.4 and 0.2. The zero points before and after them make 7 points, which is 6
        // segments of equal length.
        for (int i = 0; i < count; ++i) {
            const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
            const float radians = angle * Mathf::DEG_TO_RAD;
            // The z value is drawn even when strength.z is 0, so the number of draws depends on
            // the swing count alone and later users of the random source see the same sequence.
            _points.push_back(Vector3(std::cos(radians) * strength.x, std::sin(radians) * strength.y,
                                      random.Range(-1.0f, 1.0f) * strength.z) *
                              fade);
            // Half a turn plus or minus the randomness sends the next swing roughly to the other
            // side of the rest.
            angle += 180.0f + random.Range(-randomness, randomness);
        }
        _points.push_back(Vector3::Zero());
    }

private:
    Vector3 Offset(float t) const override
    {
        const float segments = static_cast<float>(_points.size() - 1);
        const float at = t * segments;
        // At t = 1 the position equals the segment count, so the index is held at the last segment
        // and the fraction becomes 1. With 6 segments, t = 0.25 gives 1.5, halfway between points
        // 1 and 2.
        const auto i = std::min(static_cast<std::size_t>(at), _points.size() - 2);
        return Vector3::Lerp(_points[i], _points[i + 1], at - static_cast<float>(i));
    }

    std::vector<Vector3> _points;
};

} // namespace

Tween TweenFactory::Make(std::unique_ptr<Detail::TweenDriver> driver, float duration, TweenTarget target)
{
    return _manager->Create(std::move(driver), duration, std::move(target), _group, false);
}

// A sequence has no driver and starts with length 0; adding items to it makes it longer.
Tween TweenFactory::Sequence() { return _manager->Create(nullptr, 0.0f, {}, _group, true); }

Tween TweenFactory::DOFloat(std::function<float()> getter, std::function<void(float)> setter, float end, float duration)
{
    return To<float>(std::move(getter), std::move(setter), end, duration);
}

Tween TweenFactory::DOValue(float from, float to, float duration, std::function<void(float)> setter)
{
    // The getter returns the fixed `from`, so the caller needs no property that can be read back.
    return To<float>([from] { return from; }, std::move(setter), to, duration);
}

Tween TweenFactory::DOColor(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration)
{
    return To<Color>(std::move(getter), std::move(setter), end, duration);
}

Tween TweenFactory::DOFade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                           float duration)
{
    // The tween gets no target, so kill-by-target and the liveness check pass it by unless
    // SetTarget is called.
    return Make(std::make_unique<FadeDriver>(std::move(getter), std::move(setter), endAlpha), duration, {});
}

namespace {
std::unique_ptr<Detail::TweenDriver> World(Transform& t, Vector3 end, unsigned axes)
{
    return std::make_unique<AxisDriver>([&t] { return t.Position(); }, [&t](Vector3 v) { t.SetPosition(v); }, end, axes,
                                        false);
}
std::unique_ptr<Detail::TweenDriver> Local(Transform& t, int property, Vector3 end, unsigned axes,
                                           bool shortestRotation = false)
{
    return std::make_unique<AxisDriver>(Getter(t, property), Setter(t, property), end, axes, shortestRotation);
}
} // namespace

Tween TweenFactory::DOMove(Transform& t, Vector3 end, float duration)
{
    return Make(World(t, end, AXIS_ALL), duration, t);
}
Tween TweenFactory::DOMoveX(Transform& t, float x, float duration)
{
    // The zeros are placeholders: the axis mask keeps y and z at whatever the transform has at
    // each advance.
    return Make(World(t, {x, 0, 0}, AXIS_X), duration, t);
}
Tween TweenFactory::DOMoveY(Transform& t, float y, float duration)
{
    return Make(World(t, {0, y, 0}, AXIS_Y), duration, t);
}
Tween TweenFactory::DOLocalMove(Transform& t, Vector3 end, float duration)
{
    return Make(Local(t, LOCAL_POSITION, end, AXIS_ALL), duration, t);
}
Tween TweenFactory::DOLocalMoveX(Transform& t, float x, float duration)
{
    return Make(Local(t, LOCAL_POSITION, {x, 0, 0}, AXIS_X), duration, t);
}
Tween TweenFactory::DOLocalMoveY(Transform& t, float y, float duration)
{
    return Make(Local(t, LOCAL_POSITION, {0, y, 0}, AXIS_Y), duration, t);
}
Tween TweenFactory::DOLocalMoveZ(Transform& t, float z, float duration)
{
    return Make(Local(t, LOCAL_POSITION, {0, 0, z}, AXIS_Z), duration, t);
}

Tween TweenFactory::DOScale(Transform& t, float uniform, float duration)
{
    return Make(Local(t, LOCAL_SCALE, {uniform, uniform, uniform}, AXIS_ALL), duration, t);
}
Tween TweenFactory::DOScale(Transform& t, Vector3 end, float duration)
{
    return Make(Local(t, LOCAL_SCALE, end, AXIS_ALL), duration, t);
}
Tween TweenFactory::DOScaleX(Transform& t, float x, float duration)
{
    return Make(Local(t, LOCAL_SCALE, {x, 0, 0}, AXIS_X), duration, t);
}
Tween TweenFactory::DOScaleZ(Transform& t, float z, float duration)
{
    return Make(Local(t, LOCAL_SCALE, {0, 0, z}, AXIS_Z), duration, t);
}

Tween TweenFactory::DORotate(Transform& t, Vector3 end, float duration, RotateMode mode)
{
    // Fast asks the driver for the shortest turn on each axis. From 350 to 10 it turns 20 degrees
    // forwards, while FastBeyond360 turns 340 degrees back.
    return Make(std::make_unique<AxisDriver>([&t] { return t.EulerAngles(); }, [&t](Vector3 v) { t.SetEulerAngles(v); },
                                             end, AXIS_ALL, mode == RotateMode::Fast),
                duration, t);
}

Tween TweenFactory::DOLocalRotate(Transform& t, Vector3 end, float duration, RotateMode mode)
{
    return Make(Local(t, LOCAL_ROTATION, end, AXIS_ALL, mode == RotateMode::Fast), duration, t);
}

Tween TweenFactory::DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                                    bool fadeOut)
{
    // The linear ease replaces DEFAULT_EASE, which would rush through the early swings and stretch
    // the late ones.
    return Make(std::make_unique<ShakeDriver>(t, _manager->SharedRests(), duration, strength, vibrato, randomness,
                                              fadeOut, _manager->Random()),
                duration, t)
        .SetEase(Ease::Linear);
}

} // namespace Engine
