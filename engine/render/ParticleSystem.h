#pragma once

#include "engine/scene/Component.h"

namespace Engine {

// A particle emitter. Headless it only keeps time: once played it runs for `duration`
// seconds plus `startLifetime` (the last particles dying out), then stops by itself unless
// it loops. Scaled time unless `useUnscaledTime`; a time scale of 0 freezes it.
class ParticleSystem : public ComponentBase<ParticleSystem> {
public:
    float duration = 5.0f;
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    bool loop = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;

    // Starts (or resumes a paused run); a stopped system starts from time 0. With children,
    // every particle system below this object does the same.
    void Play(bool withChildren = true);
    // Ends the run; Time() returns to 0.
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _paused; }
    bool IsStopped() const { return !_playing; }
    // Alive while playing or paused mid-run.
    bool IsAlive() const { return _playing; }
    // Seconds into the current cycle, delay excluded.
    float Time() const { return _time; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Fields: duration, startLifetime, startDelay, loop, playOnAwake, useUnscaledTime.
    void ReadFields(const FieldReader& fields) override;

private:
    template <class Fn>
    void ForEach(bool withChildren, Fn fn);
    void Advance(float seconds);

    bool _playing = false;
    bool _paused = false;
    float _delayLeft = 0.0f;
    float _time = 0.0f;
};

} // namespace Engine
