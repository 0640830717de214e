/*
 * Walks a position through a punch's three legs, one call of Step per frame, with _leg remembering
 * which leg is current.
 */
#include "engine/tween/PunchPath.h"

namespace Engine {

PunchPath::PunchPath(Vector3 start, Vector3 direction, float time)
    : _start(start),
      _target(start + direction * time),
      _reverse(start - (direction * time) / 20.0f),
      _distance(Vector3::Distance(_target, start)),
      _time(time)
{
}

Vector3 PunchPath::MoveTowards(Vector3 from, Vector3 to, float maxStep)
{
    const Vector3 gap = to - from;
    const float length = gap.Magnitude();
    // The zero test keeps the division below from running on an empty gap.
    if (length <= maxStep || length == 0.0f) {
        return to;
    }
    return from + gap * (maxStep / length);
}

bool PunchPath::Step(Vector3& position, float dt, float outNear, float backNear)
{
    if (_leg == 0) {
        position = MoveTowards(position, _target, dt * (_distance / (_time / 20.0f)));
        if (Vector3::Distance(position, _target) <= outNear) {
            position = _target;
            _leg = 1;
        }
        return false;
    }
    const Vector3 end = _leg == 1 ? _reverse : _start;
    position = MoveTowards(position, end, dt * (_distance / (_time / 10.0f)));
    if (Vector3::Distance(position, end) > backNear) {
        return false;
    }
    if (_leg == 1) {
        _leg = 2;
        return false;
    }
    return true;
}

} // namespace Engine
