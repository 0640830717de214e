#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Engine {

// A particle emitter. It keeps time: once played it runs for `duration` seconds plus
// `startLifetime` (the last particles dying out), then stops by itself unless it loops.
// Scaled time unless `useUnscaledTime`; a time scale of 0 freezes it.
//
// With a sprite it shows particles, each a pure function of the run's clock: while the run
// emits (its duration, each cycle when looping), `rateOverTime` particles a second leave the
// object's position, each flying straight on at `startSpeed` world units a second for
// `startLifetime` seconds, each one's direction turned by the golden angle from the one
// before; each `startSize` world units wide and tinted `startColor`, drawn by sorting layer
// and order as sprite renderers are. At most `maxParticles` live at once.
//
// A template gives at most MAX_RATE particles a second and MAX_PARTICLES at once, each living
// at most MAX_LIFETIME seconds; a larger (or not finite, or negative) value is logged and held
// at the limit (or 0). A size or speed is the world's own (a unit is a pixel in one world and a
// hundred in another): one that is not finite, or negative, is logged and held at 0. On the
// screen a particle is at most MAX_SIZE_PIXELS wide and flies at most MAX_SPEED_PIXELS a
// second, whatever the world's scale: GetParticles holds them there. A cycle lasts at least
// MIN_DURATION: a shorter one (but 0) is logged and held there. The limits hold for values set
// in code too.
class ParticleSystem : public ComponentBase<ParticleSystem> {
public:
    static constexpr float MAX_RATE = 10000.0f;
    static constexpr int MAX_PARTICLES = 10000;
    static constexpr float MAX_SIZE_PIXELS = 2000.0f;
    static constexpr float MAX_SPEED_PIXELS = 100000.0f;
    static constexpr float MAX_LIFETIME = 1000.0f;
    static constexpr float MIN_DURATION = 0.01f;

    float duration = 5.0f;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    bool loop = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    float rateOverTime = 10.0f;
    float startSpeed = 1.0f;
    float startSize = 0.1f;
    Color startColor = Color::White();
    int maxParticles = 1000;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";

    SpritePtr GetSprite() const { return _sprite.Get(*this); }
    void SetSprite(SpritePtr sprite) { _sprite.Set(std::move(sprite)); }
    void SetSpriteName(std::string name) { _sprite.SetName(std::move(name)); }

    struct Particle {
        Vector3 position;
        float size = 0.0f;
        Color color;
    };
    // The particles alive now, oldest first (none without a sprite or while not running), as a
    // camera showing `pixelsPerUnit` pixels a world unit shows them: each at most
    // MAX_SIZE_PIXELS wide there, flying at most MAX_SPEED_PIXELS a second. True where the
    // system's size or speed was held at those limits.
    bool GetParticles(std::vector<Particle>& out, float pixelsPerUnit = 1.0f) const;

    // Starts (or resumes a paused run); a stopped system starts from time 0. With children,
    // every particle system below this object does the same.
    void Play(bool withChildren = true);
    // Ends the run; the next starts from time 0.
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    // Alive while playing or paused mid-run.
    bool IsAlive() const { return _playing; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Fields: duration, startLifetime, startDelay, loop, playOnAwake, useUnscaledTime,
    // rateOverTime, startSpeed, startSize, startColor, maxParticles, sprite, sortingOrder,
    // sortingLayer.
    void ReadFields(const FieldReader& fields) override;

private:
    template <class Fn>
    void ForEach(bool withChildren, Fn fn);
    void Advance(float seconds);
    // Seconds of one run: the duration, held at MIN_DURATION when it loops; 0 without one.
    float Cycle() const { return duration > 0.0f ? (loop ? std::max(duration, MIN_DURATION) : duration) : 0.0f; }

    bool _playing = false;
    bool _paused = false;
    float _delayLeft = 0.0f;
    float _time = 0.0f;
    // A looping run has been through a whole cycle: the last one's particles still fly.
    bool _wrapped = false;
    SpriteSlot _sprite;
};

} // namespace Engine
