#pragma once

#include "engine/core/Event.h"
#include "engine/render/Fwd.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Helpers {

// Frame-by-frame sprite animation on the UI image and the sprite renderer of its own object,
// whichever are there, timed by the game's clock: frame k shows while (k - 1) / fps < elapsed
// <= k / fps, so one pass lasts (frame count - 1) / fps seconds.
class AnimationSequence final : public Engine::ComponentBase<AnimationSequence> {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Helpers.AnimationSequence";

    Engine::Event<> LoopPointReachedEvent;
    // The animation's name, and whether it was stopped by force.
    Engine::Event<const std::string&, bool> AnimationEndedEvent;

    float framesPerSecond = 24.0f;
    bool loop = false;
    int currentFrame = 0;
    bool wasPaused = false;
    bool isPlaying = false;
    bool playAtStart = false;
    std::string animationName;

    AnimationSequence() = default;
    AnimationSequence(const AnimationSequence& other);

    int Length() const { return static_cast<int>(_frames.size()); }
    // Nothing without frames; a running animation is stopped (by force) first.
    void Play(float fps, bool loopAnimation, int frame);
    // Only while playing.
    void Stop(bool force);
    void Pause();
    void UnPause();
    void ResetAnimation();
    void LoadFrames(std::vector<Engine::SpritePtr> frames, bool reverse);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    double Now() const;
    void Show(int frame);

    Engine::Ref<Engine::Image> _uiImage;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    std::vector<Engine::SpriteSlot> _frames;
    double _startTime = 0.0;
};

} // namespace Quastrodel::Tuzmerel::Helpers
