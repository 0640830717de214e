/*
 * Steps through a list of sprites by time and draws them on an image and a sprite renderer. Play
 * shows a frame at once and sets the wait; Update runs the wait down by the delta time and calls
 * StepFrame whenever it reaches zero. The stored index names the next frame to show, not the one
 * on screen, and stopping leaves it where it is.
 */
#include "games/slots/common/AnimationSequence.h"

#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"

namespace Tarvolim::Slots {

// The play state keeps its defaults, so a copy of a running sequence starts out stopped, at the
// same next frame.
AnimationSequence::AnimationSequence(const AnimationSequence& other)
    : ComponentBase(other), framesPerSecond(other.framesPerSecond), loop(other.loop), playAtStart(other.playAtStart),
      _frames(other._frames), currentFrame(other.currentFrame)
{}

void AnimationSequence::Awake()
{
    _uiImage = GetComponent<Engine::Image>();
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
}

void AnimationSequence::OnEnable()
{
    if (playAtStart) {
        Play(framesPerSecond, loop);
    }
}

void AnimationSequence::OnDisable()
{
    // A disabled object's routine ends whatever started it.
    _stepping = false;
    // Without playAtStart, isPlaying stays set though nothing steps; enabling does not resume it,
    // and the next Play clears it through Stop.
    if (playAtStart) {
        Stop();
    }
}

void AnimationSequence::Play(float fps, bool loopFrames, int /*frame*/)
{
    if (_frames.empty()) {
        return;
    }
    if (isPlaying) {
        Stop();
    }
    framesPerSecond = fps;
    loop = loopFrames;
    // A rate of 0 or less would never reach the next frame: the first frame stays.
    _frameDelay = fps > 0.0f ? 1.0f / fps : 0.0f;
    wasPaused = false;
    // On an inactive object the rate and loop flag are stored but nothing starts; OnEnable plays
    // with them later if playAtStart is set.
    if (GetSceneObject().ActiveInHierarchy()) {
        isPlaying = true;
        _stepping = StepFrame();
        _untilNextFrame = _frameDelay;
        if (fps <= 0.0f) {
            _stepping = false;
        }
    }
}

void AnimationSequence::PlayInPlace(float fps, bool loopFrames)
{
    if (_frames.empty()) return;
    if (!_stepping) {
        Play(fps, loopFrames);
        return;
    }
    framesPerSecond = fps;
    loop = loopFrames;
    _frameDelay = fps > 0.0f ? 1.0f / fps : 0.0f;
    if (fps <= 0.0f) _stepping = false;
}

void AnimationSequence::Stop()
{
    if (!isPlaying) {
        return;
    }
    wasPaused = false;
    _stepping = false;
    isPlaying = false;
}

void AnimationSequence::LoadFrames(std::vector<Engine::SpritePtr> frames)
{
    _frames.clear();
    _frames.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) _frames[i].Set(std::move(frames[i]));
    currentFrame = 0;
}

void AnimationSequence::ResetAnimation()
{
    if (_frames.empty()) {
        return;
    }
    // A play still running shows frame 0 again on its next step, because the index is not moved
    // past it.
    currentFrame = 0;
    Show(_frames[0].Get(*this));
}

bool AnimationSequence::StepFrame()
{
    // Reached one wait after the last frame was shown, so that frame gets its full time. Without
    // looping it also stays on screen, while the index is back at 0 for the next Play.
    if (currentFrame >= static_cast<int>(_frames.size())) {
        currentFrame = 0;
        if (!loop) {
            return false;
        }
    }
    Show(_frames[static_cast<std::size_t>(currentFrame)].Get(*this));
    ++currentFrame;
    return true;
}

void AnimationSequence::Update()
{
    if (!_stepping) {
        return;
    }
    const Engine::Time* time = GetModule<Engine::Time>();
    _untilNextFrame -= time ? time->DeltaTime() : 0.0f;
    // A long frame catches up, but by no more than one pass over the frames.
    std::size_t steps = 0;
    // With a delay of 0.1 s, 0.05 s left and at least three frames in a loop, a 0.27 s update
    // takes the wait to -0.22; three steps bring it to 0.08.
    while (_stepping && _untilNextFrame <= 0.0f) {
        _stepping = StepFrame();
        _untilNextFrame += _frameDelay;
        if (++steps > _frames.size()) {
            _untilNextFrame = _frameDelay;
        }
    }
}

void AnimationSequence::Show(const Engine::SpritePtr& sprite)
{
    if (Engine::Image* image = _uiImage.Get()) image->SetSprite(sprite);
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get()) renderer->SetSprite(sprite);
}

void AnimationSequence::RemapReferences(const Engine::CloneMap& /*map*/)
{
    // The image and the renderer are looked up again by the copy's Awake.
    _uiImage.Reset();
    _spriteRenderer.Reset();
}

void AnimationSequence::ReadFields(const Engine::FieldReader& fields)
{
    framesPerSecond = fields.Float("framesPerSecond", framesPerSecond);
    loop = fields.Bool("loop", loop);
    playAtStart = fields.Bool("playAtStart", playAtStart);
    if (fields.Has("frames")) {
        _frames.clear();
        for (std::string& name : fields.Strings("frames")) {
            _frames.emplace_back().SetName(std::move(name));
        }
    }
}

} // namespace Tarvolim::Slots
