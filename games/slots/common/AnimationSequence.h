#pragma once

#include "engine/render/Fwd.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Fwd.h"

#include <vector>

namespace Tarvolim::Slots {

// Steps a sprite through its frames at a fixed rate, on the UI image and the sprite
// renderer of its own object, whichever are there. Frame time is the game's scaled time;
// time left over from one step counts toward the next.
// Template fields: frames (sprite names), framesPerSecond, loop, playAtStart.
class AnimationSequence final : public Engine::ComponentBase<AnimationSequence> {
public:
    static constexpr const char* TYPE_NAME = "Tarvolim.Slots.AnimationSequence";

    AnimationSequence() = default;
    AnimationSequence(const AnimationSequence& other);

    // Shows frames[currentFrame] at once, then one frame per 1 / framesPerSecond seconds.
    // Without frames nothing happens; a running play is stopped first. `frame` is unused.
    void Play(float framesPerSecond, bool loop, int frame = 0);
    // As Play, except that a running loop goes on from its current frame at the new rate and
    // loop flag; the wait already begun keeps its length.
    void PlayInPlace(float framesPerSecond, bool loop);
    // Stops stepping; the next Play continues from the current frame.
    void Stop();
    void LoadFrames(std::vector<Engine::SpritePtr> frames);
    // Back to frame 0, shown at once.
    void ResetAnimation();

    int CurrentFrame() const { return currentFrame; }
    bool WasPaused() const { return wasPaused; }

    float framesPerSecond = 24.0f;
    bool loop = true;
    bool playAtStart = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const Engine::CloneMap& map) override;
    void ReadFields(const Engine::FieldReader& fields) override;

private:
    friend struct AnimationSequenceTestAccess;

    // One step of the routine: wraps, shows the frame, advances. False once it ends.
    bool StepFrame();
    void Show(const Engine::SpritePtr& sprite);

    Engine::Ref<Engine::Image> _uiImage;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    std::vector<Engine::SpriteSlot> _frames;
    int currentFrame = 0;
    bool wasPaused = false;
    bool isPlaying = false;
    bool _stepping = false;
    float _frameDelay = 0.0f;
    float _untilNextFrame = 0.0f;
};

} // namespace Tarvolim::Slots
