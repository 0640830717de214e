#include "games/slots/payline/PunchEffect.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace Tarvolim::Slots {

void PunchEffect::Punch(Engine::Vector3 direction, float time, std::function<void()> callback, bool forceEnd,
                        bool /*useTargetPosition*/)
{
    _callbacks.push_back(std::move(callback));
    _time = time;
    _startPosition = GetTransform().LocalPosition();
    _targetPosition = _startPosition + direction * time;
    _reversePosition = _startPosition - (direction * time) / 20.0f;
    _distance = Engine::Vector3::Distance(_targetPosition, _startPosition);
    _punching = true;
    _elapsed = 0.0f;
    // A bounce of no time has no speed: it ends where it began.
    if (forceEnd || time <= 0.0f) {
        ForceEndPunch();
    }
}

void PunchEffect::AddCallback(std::function<void()> callback) { _callbacks.push_back(std::move(callback)); }

bool PunchEffect::MoveToward(Engine::Vector3 point, float step, float near)
{
    Engine::Transform& transform = GetTransform();
    const Engine::Vector3 from = transform.LocalPosition();
    const Engine::Vector3 gap = point - from;
    const float length = gap.Magnitude();
    transform.SetLocalPosition(length <= step || length == 0.0f ? point : from + gap * (step / length));
    return Engine::Vector3::Distance(transform.LocalPosition(), point) <= near;
}

void PunchEffect::Update()
{
    if (!_punching) {
        return;
    }
    const Engine::Time* clock = GetModule<Engine::Time>();
    const float dt = clock ? clock->DeltaTime() : 0.0f;
    // A bounce takes about 0.155 × time. One that another movement of the same object keeps
    // from arriving still ends, so that whoever waits on its callback goes on.
    _elapsed += dt;
    if (_elapsed >= _time) {
        ForceEndPunch();
        return;
    }
    const float near10 = std::max(_time / 10.0f * dt, 0.01f);
    const float near20 = std::max(_time / 20.0f * dt, 0.01f);
    const float outSpeed = _distance / (_time / 20.0f);
    const float backSpeed = _distance / (_time / 10.0f);
    if (!_reverse) {
        if (MoveToward(_targetPosition, dt * outSpeed, near20)) {
            GetTransform().SetLocalPosition(_targetPosition);
            _reverse = true;
            _reverseStateIndex = 1;
        }
    } else if (_reverseStateIndex == 1) {
        if (MoveToward(_reversePosition, dt * backSpeed, near10)) {
            _reverseStateIndex = 2;
        }
    } else if (MoveToward(_startPosition, dt * backSpeed, near10)) {
        ForceEndPunch();
    }
}

void PunchEffect::ForceEndPunch()
{
    if (_ended) {
        return;
    }
    _ended = true;
    GetTransform().SetLocalPosition(_startPosition);
    _punching = false;
    _reverse = false;
    _reverseStateIndex = 0;
    // Taken first: a callback may start the next bounce on the same object.
    std::vector<std::function<void()>> callbacks = std::move(_callbacks);
    _callbacks.clear();
    Engine::Destroy(*this);
    for (auto& callback : callbacks) {
        if (callback) callback();
    }
}

PunchEffect& TransformEffectsExtensions::DoPunch(Engine::Transform& transform, Engine::Vector3 direction, float time,
                                                 std::function<void()> callback, bool forceEnd,
                                                 bool controlDuplicates, bool useTargetPosition)
{
    Engine::SceneObject& object = transform.GetSceneObject();
    if (controlDuplicates) {
        if (PunchEffect* running = object.GetComponent<PunchEffect>(); running && running->Punching()) {
            running->AddCallback(std::move(callback));
            return *running;
        }
    }
    PunchEffect& punch = object.AddComponent<PunchEffect>();
    punch.Punch(direction, time, std::move(callback), forceEnd, useTargetPosition);
    return punch;
}

} // namespace Tarvolim::Slots
