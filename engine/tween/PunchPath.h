#pragma once

#include "engine/core/Math.h"

namespace Engine {

// The path of a punch: out to start + direction × time, back past the start by a twentieth
// of that, then to rest at the start. The way out runs at distance / (time / 20), each way
// back at distance / (time / 10). Whoever steps it says how near counts as arrived and what
// else ends it.
class PunchPath {
public:
    PunchPath() = default;
    PunchPath(Vector3 start, Vector3 direction, float time);

    Vector3 Start() const { return _start; }

    // Moves `position` one frame of `dt` along the current leg. The way out ends once within
    // `outNear` of its end (and snaps onto it), each way back once within `backNear`. True
    // when the last leg has ended.
    bool Step(Vector3& position, float dt, float outNear, float backNear);

    // `from` moved toward `to` by at most `maxStep`.
    static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep);

private:
    Vector3 _start;
    Vector3 _target;
    Vector3 _reverse;
    float _distance = 0.0f;
    float _time = 0.0f;
    int _leg = 0;
};

} // namespace Engine
