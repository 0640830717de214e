#include "engine/render/ParticleSystem.h"

#include "engine/core/Time.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"

namespace Engine {

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn fn)
{
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* system : GetSceneObject().GetComponentsInChildren<ParticleSystem>(true)) {
        fn(*system);
    }
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s._paused) {
            s._paused = false;
            return;
        }
        if (!s._playing) {
            s._playing = true;
            s._time = 0.0f;
            s._delayLeft = s.startDelay;
        }
    });
}

void ParticleSystem::Stop(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) {
        s._playing = false;
        s._paused = false;
        s._time = 0.0f;
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s._playing) {
            s._paused = true;
        }
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    // Headless there are no particles to remove; the run's clock stays.
    (void)withChildren;
}

void ParticleSystem::OnEnable()
{
    if (playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::OnDisable()
{
    Stop(false);
}

void ParticleSystem::Update()
{
    if (!IsPlaying()) {
        return;
    }
    const Engine::Time* time = GetModule<Engine::Time>();
    if (!time) {
        return;
    }
    Advance(useUnscaledTime ? time->UnscaledDeltaTime() : time->DeltaTime());
}

void ParticleSystem::Advance(float seconds)
{
    if (_delayLeft > 0.0f) {
        const float used = seconds < _delayLeft ? seconds : _delayLeft;
        _delayLeft -= used;
        seconds -= used;
    }
    _time += seconds;
    if (loop) {
        if (duration > 0.0f) {
            while (_time >= duration) {
                _time -= duration;
            }
        }
        return;
    }
    if (_time >= duration + startLifetime) {
        _playing = false;
        _time = 0.0f;
    }
}

void ParticleSystem::ReadFields(const FieldReader& fields)
{
    duration = fields.Float("duration", duration);
    startLifetime = fields.Float("startLifetime", startLifetime);
    startDelay = fields.Float("startDelay", startDelay);
    loop = fields.Bool("loop", loop);
    playOnAwake = fields.Bool("playOnAwake", playOnAwake);
    useUnscaledTime = fields.Bool("useUnscaledTime", useUnscaledTime);
}

} // namespace Engine
