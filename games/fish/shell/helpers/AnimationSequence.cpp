/*
 * Plays a list of sprites by the clock rather than by counting updates. Play records a start time,
 * and each Update turns the time since then into a frame index and shows it. Frames must be there
 * before Play, from LoadFrames or ReadFields, and Awake must have found the image or renderer for
 * anything to appear. Both ways of ending, by force or at the last frame, go through Stop.
 */
#include "games/fish/shell/helpers/AnimationSequence.h"

#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>

namespace Quastrodel::Tuzmerel::Helpers {

// Leaves out the listeners, the play state, the start time and the component references, so a copy
// begins at rest and finds its own targets in Awake.
AnimationSequence::AnimationSequence(const AnimationSequence& other)
    : Engine::ComponentBase<AnimationSequence>(other), framesPerSecond(other.framesPerSecond), loop(other.loop),
      currentFrame(other.currentFrame), playAtStart(other.playAtStart), animationName(other.animationName),
      _frames(other._frames)
{}

double AnimationSequence::Now() const
{
    const auto* time = GetModule<Engine::Time>();
    return time ? time->TimeSinceStart() : 0.0;
}

void AnimationSequence::Awake()
{
    _uiImage = GetComponent<Engine::Image>();
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
}

void AnimationSequence::OnEnable()
{
    if (playAtStart) Play(framesPerSecond, loop, currentFrame);
}

void AnimationSequence::OnDisable()
{
    if (playAtStart) Stop(true);
}

void AnimationSequence::Play(float fps, bool loopAnimation, int frame)
{
    if (_frames.empty()) return;
    // Ends the old run first, so its listeners hear of it before the new settings are stored.
    if (isPlaying) Stop(true);
    framesPerSecond = fps;
    loop = loopAnimation;
    currentFrame = std::clamp(frame, -1, Length());
    _startTime = Now();
    wasPaused = false;
    isPlaying = true;
}

void AnimationSequence::Stop(bool force)
{
    if (!isPlaying) return;
    wasPaused = false;
    isPlaying = false;
    // Raised after the flags are cleared, so a listener may call Play again at once.
    AnimationEndedEvent.Raise(animationName, force);
}

void AnimationSequence::Pause()
{
    if (isPlaying) wasPaused = true;
}

void AnimationSequence::UnPause()
{
    if (isPlaying) wasPaused = false;
}

// Shows the first frame without touching the start time or the play state; a running animation
// returns to its clock's frame at the next update.
void AnimationSequence::ResetAnimation()
{
    if (_frames.empty()) return;
    currentFrame = 0;
    Show(0);
}

void AnimationSequence::LoadFrames(std::vector<Engine::SpritePtr> frames, bool reverse)
{
    if (reverse) std::reverse(frames.begin(), frames.end());
    _frames.clear();
    for (Engine::SpritePtr& sprite : frames) {
        Engine::SpriteSlot slot;
        slot.Set(std::move(sprite));
        _frames.push_back(std::move(slot));
    }
    currentFrame = -1;
}

void AnimationSequence::Show(int frame)
{
    // Also absorbs -1, the value that LoadFrames leaves when no frame has been shown.
    if (frame < 0 || frame >= Length()) return;
    Engine::SpritePtr sprite = _frames[static_cast<std::size_t>(frame)].Get(*this);
    if (Engine::Image* image = _uiImage.Get()) image->SetSprite(sprite);
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) renderer->SetSprite(sprite);
}

void AnimationSequence::Update()
{
    // A sequence at rest (most of the table's) returns before its object is read.
    if (!isPlaying || wasPaused) return;
    if (!GetSceneObject().ActiveInHierarchy()) {
        Stop(true);
        return;
    }
    // With 5 frames at 10 fps, 0.25 s gives ceil(2.5) = 3; past 0.4 s the result is 5, which is
    // the end.
    int frame = static_cast<int>(std::ceil((Now() - _startTime) * framesPerSecond));
    if (frame >= Length()) {
        // Raised at the end of a pass whether or not it loops, and before `loop` is read.
        LoopPointReachedEvent.Raise();
        if (!loop) {
            Stop(false);
            return;
        }
        frame = 0;
        _startTime = Now();
    }
    currentFrame = frame;
    Show(frame);
}

void AnimationSequence::ReadFields(const Engine::FieldReader& fields)
{
    framesPerSecond = fields.Float("framesPerSecond", framesPerSecond);
    loop = fields.Bool("loop", loop);
    playAtStart = fields.Bool("playAtStart", playAtStart);
    currentFrame = fields.Int("currentFrame", currentFrame);
    animationName = fields.String("animationName", animationName);
    // Without the field the present frames stay; an empty list removes them.
    if (fields.Has("frames")) {
        _frames.clear();
        for (std::string& name : fields.Strings("frames")) {
            Engine::SpriteSlot slot;
            slot.SetName(std::move(name));
            _frames.push_back(std::move(slot));
        }
    }
}

} // namespace Quastrodel::Tuzmerel::Helpers
