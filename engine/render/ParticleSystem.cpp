#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// A template's `value` of `field` when it lies in 0..limit; else the limit (0 for a negative
// value or one that is not a number), logged.
float Bounded(float value, float limit, const char* field)
{
    if (value >= 0.0f && value <= limit) {
        return value;
    }
    const float held = value > limit ? limit : 0.0f;
    Log::Error("ParticleSystem: field '{}' of {} is outside 0 to {}; it is held at {}", field, value, limit, held);
    return held;
}

// A template's size or speed (world units): 0 for a negative value or one that is not finite,
// logged.
float WorldAmount(float value, const char* field)
{
    if (value >= 0.0f && std::isfinite(value)) {
        return value;
    }
    Log::Error("ParticleSystem: field '{}' of {} is not a finite amount of 0 or more; it is held at 0", field, value);
    return 0.0f;
}

// `value` within 0..limit (0 for one that is not a number); `held` is set where it was past
// the limit.
float Within(float value, float limit, bool& held)
{
    if (!(value >= 0.0f)) return 0.0f;
    if (value <= limit) return value;
    held = true;
    return limit;
}

// A template's duration: 0 (a run without a cycle), or at least MIN_DURATION; a shorter one
// is logged and held there (0 for a negative one or one that is not a number).
float Duration(float value)
{
    if (value == 0.0f || value >= ParticleSystem::MIN_DURATION) {
        return value;
    }
    const float held = value > 0.0f ? ParticleSystem::MIN_DURATION : 0.0f;
    Log::Error("ParticleSystem: field 'duration' of {} is below {}; it is held at {}", value,
               ParticleSystem::MIN_DURATION, held);
    return held;
}

} // namespace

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
            s._wrapped = false;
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

void ParticleSystem::OnDisable() { Stop(false); }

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
        const float cycle = Cycle();
        if (cycle > 0.0f && _time >= cycle) {
            _time = std::fmod(_time, cycle);
            _wrapped = true;
        }
        return;
    }
    if (_time >= duration + startLifetime) {
        _playing = false;
        _time = 0.0f;
    }
}

bool ParticleSystem::GetParticles(std::vector<Particle>& out, float pixelsPerUnit) const
{
    out.clear();
    // The limits hold for values set in code too.
    const int most = std::min(maxParticles, MAX_PARTICLES);
    if (!_playing || _delayLeft > 0.0f || !(rateOverTime > 0.0f) || startLifetime <= 0.0f || most <= 0 ||
        !GetSprite()) {
        return false;
    }
    constexpr float GOLDEN_ANGLE = 2.39996323f; // radians
    const Vector3 origin = GetTransform().Position();
    const double lifetime = std::min(startLifetime, MAX_LIFETIME);
    // The screen's limits in this world's units.
    const float unitsPerPixel = pixelsPerUnit > 0.0f ? 1.0f / pixelsPerUnit : 1.0f;
    bool held = false;
    const float speed = Within(startSpeed, MAX_SPEED_PIXELS * unitsPerPixel, held);
    const float size = Within(startSize, MAX_SIZE_PIXELS * unitsPerPixel, held);
    const double cycle = Cycle();
    // Births at k / rate within the run's emitting time; those of the cycle before still fly
    // when the system loops.
    const double rate = std::min(rateOverTime, MAX_RATE);
    const double births = std::ceil(cycle * rate);
    auto emit = [&](double cycleAge) {
        // cycleAge: seconds since this cycle began.
        const double first = std::max(0.0, std::floor((cycleAge - lifetime) * rate));
        const double last = std::min(births - 1.0, std::floor(cycleAge * rate));
        // Past the first, every step adds a particle; counting the steps ends the loop even
        // where rounding keeps k from growing.
        int steps = 0;
        for (double k = first; k <= last && static_cast<int>(out.size()) < most && steps <= most + 2; k += 1.0) {
            ++steps;
            const double age = cycleAge - k / rate;
            if (age < 0.0 || age >= lifetime) continue;
            const double angle = std::fmod(k * GOLDEN_ANGLE, 2.0 * 3.14159265358979);
            const float distance = static_cast<float>(age) * speed;
            out.push_back({{origin.x + static_cast<float>(std::cos(angle)) * distance,
                            origin.y + static_cast<float>(std::sin(angle)) * distance, origin.z},
                           size,
                           startColor});
        }
    };
    if (loop && _wrapped && cycle > 0.0) emit(static_cast<double>(_time) + cycle);
    emit(_time);
    return held && !out.empty();
}

void ParticleSystem::ReadFields(const FieldReader& fields)
{
    duration = Duration(fields.Float("duration", duration));
    startLifetime = Bounded(fields.Float("startLifetime", startLifetime), MAX_LIFETIME, "startLifetime");
    startDelay = fields.Float("startDelay", startDelay);
    loop = fields.Bool("loop", loop);
    playOnAwake = fields.Bool("playOnAwake", playOnAwake);
    useUnscaledTime = fields.Bool("useUnscaledTime", useUnscaledTime);
    rateOverTime = Bounded(fields.Float("rateOverTime", rateOverTime), MAX_RATE, "rateOverTime");
    startSpeed = WorldAmount(fields.Float("startSpeed", startSpeed), "startSpeed");
    startSize = WorldAmount(fields.Float("startSize", startSize), "startSize");
    startColor = fields.Colour("startColor", startColor);
    maxParticles = static_cast<int>(Bounded(static_cast<float>(fields.Int("maxParticles", maxParticles)),
                                            static_cast<float>(MAX_PARTICLES), "maxParticles"));
    sortingOrder = fields.Int("sortingOrder", sortingOrder);
    sortingLayerName = fields.String("sortingLayer", sortingLayerName);
    if (fields.Has("sprite")) {
        _sprite.SetName(fields.String("sprite"));
    }
}

} // namespace Engine
