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
    _path = Engine::PunchPath(GetTransform().LocalPosition(), direction, time);
    _punching = true;
    _elapsed = 0.0f;
    // A bounce of no time has no speed: it ends where it began.
    if (forceEnd || time <= 0.0f) {
        ForceEndPunch();
    }
}

void PunchEffect::AddCallback(std::function<void()> callback) { _callbacks.push_back(std::move(callback)); }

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
    Engine::Vector3 position = GetTransform().LocalPosition();
    const bool ended = _path.Step(position, dt, near20, near10);
    GetTransform().SetLocalPosition(position);
    if (ended) {
        ForceEndPunch();
    }
}

void PunchEffect::ForceEndPunch()
{
    if (_ended) {
        return;
    }
    _ended = true;
    GetTransform().SetLocalPosition(_path.Start());
    _punching = false;
    // Taken first: a callback may start the next bounce on the same object.
    std::vector<std::function<void()>> callbacks = std::move(_callbacks);
    _callbacks.clear();
    Engine::Destroy(*this);
    for (auto& callback : callbacks) {
        if (callback) callback();
    }
}

PunchEffect& TransformEffectsExtensions::DoPunch(Engine::Transform& transform, Engine::Vector3 direction, float time,
                                                 std::function<void()> callback, const PunchOptions& options)
{
    Engine::SceneObject& object = transform.GetSceneObject();
    if (options.controlDuplicates) {
        if (PunchEffect* running = object.GetComponent<PunchEffect>(); running && running->Punching()) {
            running->AddCallback(std::move(callback));
            return *running;
        }
    }
    PunchEffect& punch = object.AddComponent<PunchEffect>();
    punch.Punch(direction, time, std::move(callback), options.forceEnd, options.useTargetPosition);
    return punch;
}

} // namespace Tarvolim::Slots
