/*
 * Draws a lasso that flies to a moving target, then a rope stretched to it, along with the banner,
 * counters and panels around that catch. The nested Rope owns the lasso and line poses, and the
 * view passes it positions, a target function and callbacks. Update must run each frame, since it
 * aims and stretches the rope, times its light and advances the banner fade. Steps that take time
 * report back through a stored callback, and a new request of the same kind replaces the pending
 * one.
 */
#include "games/fish/play/effects/RopeBonusVFX.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::SpriteRendererBasedText;

// Sets the angle outright and keeps x and y, so repeated calls do not add up. A missing object is
// ignored.
void TurnZ(Engine::SceneObject* object, float degrees)
{
    if (!object) return;
    Engine::Vector3 euler = object->GetTransform().LocalEulerAngles();
    euler.z = degrees;
    object->GetTransform().SetLocalEulerAngles(euler);
}

// Falls back to 1920 by 1080 when the context supplies no size. Rope::Update divides by the
// height, so a supplied one must not be zero.
Engine::Vector2 GameSize(const VFXController& controller)
{
    return controller.Context().gameSize ? controller.Context().gameSize() : Engine::Vector2{1920.0f, 1080.0f};
}

} // namespace

// ---- rope

RopeBonusVFX::Rope::Rope(VFXController& controller, Engine::SceneObject* lasso, Engine::SceneObject* line,
                         Settings settings)
    : _controller(controller), _settings(settings), _selfObject(lasso), _lineObject(line)
{
    if (line) {
        if (Engine::Transform* rope = line->GetTransform().Find("Rope"))
            _line = rope->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
        if (Engine::Transform* light = line->GetTransform().Find(settings.lightName)) {
            _light = light->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
            light->GetSceneObject().SetActive(false);
            // The light goes out in one of two ways: with a positive lightSeconds the timer in
            // Update ends it, otherwise the end of its frame loop does. Only the second needs this
            // connection.
            if (auto* frames = light->GetSceneObject().GetComponent<Tuzmerel::Helpers::AnimationSequence>();
                frames && settings.lightSeconds <= 0.0f) {
                _lightLoop = frames->LoopPointReachedEvent.Connect([this] { SetLight(false); });
            }
        }
        // Line and lasso both start hidden; RopeCatch shows the lasso, and the line appears when
        // the catch animation ends.
        line->SetActive(false);
    }
    ShowObject(lasso, false);
}

// Lasso and line share one origin, so the line starts where the lasso was thrown from.
void RopeBonusVFX::Rope::SetPosition(Engine::Vector3 position)
{
    for (Engine::SceneObject* part : {_selfObject.Get(), _lineObject.Get()}) {
        if (part) part->GetTransform().SetPosition(position);
    }
}

// Plays one lasso animation and calls back at its end. "rope" is the catch, which also lowers the
// pivot and fixes the lasso's scale until it is over. Starting another animation first discards
// the earlier callback without calling it.
void RopeBonusVFX::Rope::Animate(const std::string& name, std::function<void()> callback)
{
    _callback = std::move(callback);
    Engine::SceneObject* lasso = _selfObject.Get();
    Engine::Transform* model = lasso ? lasso->GetTransform().Find("Pivot/Model") : nullptr;
    auto* skeleton = model ? model->GetSceneObject().GetComponent<Engine::SkeletonAnimation>() : nullptr;
    if (name == "rope") {
        _catching = true;
        if (Engine::Transform* pivot = model ? model->Parent() : nullptr)
            pivot->SetLocalPosition({0.0f, -_settings.catchDrop, 0.0f});
    }
    // Cuts off the previous animation, whose completion would otherwise run the callback just
    // stored for this one.
    _complete.Disconnect();
    Engine::TrackEntryPtr entry;
    if (skeleton) {
        // Clears what the last animation left on the bones before the new one starts on track 0,
        // without looping.
        skeleton->GetAnimationState().ClearTracks();
        skeleton->GetSkeleton().SetBonesToSetupPose();
        entry = skeleton->GetAnimationState().SetAnimation(0, name, false);
    }
    // Without the lasso's animation there is nothing to wait for.
    if (!entry) {
        // The callback can therefore run before Animate returns, so callers must finish their own
        // setup first.
        AnimationEnded(name);
        return;
    }
    _complete = entry->complete.Connect([this, name](Engine::TrackEntry&) { AnimationEnded(name); });
}

// Hides the lasso after either animation. After a catch it also undoes the pivot's drop and shows
// the line in the lasso's place.
void RopeBonusVFX::Rope::AnimationEnded(const std::string& name)
{
    _complete.Disconnect();
    Engine::SceneObject* lasso = _selfObject.Get();
    if (name == "rope") {
        if (Engine::Transform* model = lasso ? lasso->GetTransform().Find("Pivot/Model") : nullptr) {
            if (Engine::Transform* pivot = model->Parent()) pivot->SetLocalPosition({});
        }
        _catching = false;
        ShowObject(_lineObject.Get(), true);
    }
    ShowObject(lasso, false);
    // The callback is moved out before the call because it may start another animation, which
    // writes to _callback while this one is still running.
    if (auto callback = std::move(_callback)) callback();
}

void RopeBonusVFX::Rope::SetLight(bool shown)
{
    Engine::SpriteRenderer* light = _light.Get();
    if (!light) return;
    light->GetSceneObject().SetActive(shown);
    // With lightSeconds at zero or below the timer never starts, and the frame loop's end hides
    // the light instead. Lighting it again restarts the time and the frames.
    _lightTimer = shown ? _settings.lightSeconds : 0.0f;
    if (shown) {
        if (auto* frames = light->GetSceneObject().GetComponent<Tuzmerel::Helpers::AnimationSequence>())
            frames->Play(frames->framesPerSecond, false, 0);
    }
}

void RopeBonusVFX::Rope::Update()
{
    // Counted before the target checks, so a timed light still goes out when there is nothing to
    // aim at.
    if (_lightTimer > 0.0f) {
        Engine::Runtime* engine = _controller.GetEngine();
        _lightTimer -= engine ? engine->GetTime().DeltaTime() : 0.0f;
        if (_lightTimer <= 0.0f) SetLight(false);
    }
    if (!_target) return;
    const std::optional<Engine::Vector3> target = _target();
    // A target function that yields nothing leaves the rope in its last pose for this frame.
    if (!target) return;
    _targetPosition = *target;
    Engine::SceneObject* lasso = _selfObject.Get();
    Engine::SceneObject* line = _lineObject.Get();
    if (!lasso || !line) return;
    const Engine::Vector3 from = lasso->GetTransform().Position();
    const float dx = _targetPosition.x - from.x, dy = _targetPosition.y - from.y;
    // Zero degrees points up: a target straight above gives 90 - 90 = 0, and one straight to the
    // right gives 0 - 90 = -90.
    const float angle = std::atan2(dy, dx) * Engine::Mathf::RAD_TO_DEG - 90.0f;
    for (Engine::SceneObject* part : {lasso, line}) {
        Engine::Vector3 euler = part->GetTransform().EulerAngles();
        euler.z = angle;
        part->GetTransform().SetEulerAngles(euler);
    }
    // The distance is measured in field heights. At 540 units on a field 1080 high the share is
    // 0.5, so the lasso's scale is 77.5 and the rope's height 5. During a catch the lasso's scale
    // stays at 100 whatever the distance.
    const float share = std::hypot(dx, dy) / GameSize(_controller).y;
    const float scale = _catching ? 100.0f : share * 155.0f;
    Engine::Vector3 lassoScale = lasso->GetTransform().LocalScale();
    lassoScale.x = lassoScale.y = scale;
    lasso->GetTransform().SetLocalScale(lassoScale);
    const float height = share * 10.0f;
    if (Engine::SpriteRenderer* rope = _line.Get()) rope->size = {rope->DrawSize().x, height};
    if (Engine::SpriteRenderer* light = _light.Get()) {
        const float width = _line.Get() ? _line->DrawSize().x : light->DrawSize().x;
        // The timed light takes the rope's length as its x size and keeps its own y. The looping
        // one takes the rope's width and a negative height: a rope height of 5 gives -1.9.
        light->size = _settings.lightSeconds > 0.0f ? Engine::Vector2{height, light->DrawSize().y}
                                                    : Engine::Vector2{width, height * -0.38f};
    }
}

// ---- the view

RopeBonusVFX::RopeBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                           Rope::Settings rope, TopSeatOffsets offsets)
    : VFXBase(controller, info, parent), _offsets(offsets)
{
    // Created whether or not the parts exist, so the other methods use _rope without a check.
    _rope = std::make_unique<Rope>(controller, Child("Rope"), Child("Rope_Line"), rope);
    if (Engine::SceneObject* banner = Child("Banner"); banner && controller.GetEngine()) {
        _bannerRendererGroup =
            std::make_unique<Tuzmerel::Helpers::RendererGroup>(controller.GetEngine()->GetTime(), *banner);
        // Moving the callback out first lets it start another fade with a callback of its own.
        _connections.push_back(_bannerRendererGroup->CompleteEvent.Connect([this] {
            if (auto callback = std::move(_fadeBannerCallback)) callback();
        }));
    }
    if (Engine::SceneObject* madness = Child("Panel_Madness")) {
        if (auto* relay = madness->GetComponent<OnBehaviourHandler>()) {
            _connections.push_back(relay->OnAnimationStringEvent.Connect([this](const std::string& name) {
                // Other named events of this panel are ignored. The panel is hidden before the
                // callback runs, so the callback may show it again.
                if (name != "MadnessAnimationEnd") return;
                ShowObject(Child("Panel_Madness"), false);
                if (auto callback = std::move(_madnessEndCallback)) callback();
            }));
        }
    }
}

// The tween moves the banner's transform, so it must not run on after the view has gone.
RopeBonusVFX::~RopeBonusVFX() { _bannerMove.Kill(); }

// Gives null for a missing root, path or component alike, so callers need a single check.
SpriteRendererBasedText* RopeBonusVFX::TextAt(Engine::SceneObject* root, const char* path)
{
    Engine::Transform* found = root ? root->GetTransform().Find(path) : nullptr;
    return found ? found->GetSceneObject().GetComponent<SpriteRendererBasedText>() : nullptr;
}

void RopeBonusVFX::Update()
{
    _rope->Update();
    if (_bannerRendererGroup) _bannerRendererGroup->Update();
}

void RopeBonusVFX::SetTapHint(bool shown) { ShowObject(Child("Tap_Preview"), shown); }

void RopeBonusVFX::SetBanner(Engine::Vector3 position, bool isOnTop, bool state, std::int64_t betValue)
{
    Engine::SceneObject* banner = Child("Banner");
    if (!banner) return;
    banner->GetTransform().SetPosition(position);
    // For a top seat the banner turns by 180 degrees and each text by another 180 inside it. The
    // two add up to a full turn, so the numbers stay upright on screen while the plate is flipped.
    const float angle = isOnTop ? 180.0f : 0.0f;
    TurnZ(banner, angle);
    for (const char* path :
         {"Image_BetBackground/Text_Number", "Image_Plate/Text_Number", "Image_Plate/Text_NumberGold"}) {
        if (SpriteRendererBasedText* text = TextAt(banner, path)) TurnZ(&text->GetSceneObject(), angle);
    }
    banner->SetActive(state);
    if (SpriteRendererBasedText* bet = TextAt(banner, "Image_BetBackground/Text_Number")) bet->SetText(betValue, false);
}

// Plain values are increments and gold ones are shown as given: 100 and then 50 reads 150, while a
// gold 500 reads 500 and leaves the sum at 150.
void RopeBonusVFX::RefreshBannerWonValue(std::int64_t value, bool isGold)
{
    Engine::SceneObject* banner = Child("Banner");
    SpriteRendererBasedText* plain = TextAt(banner, "Image_Plate/Text_Number");
    SpriteRendererBasedText* gold = TextAt(banner, "Image_Plate/Text_NumberGold");
    if (plain) plain->GetSceneObject().SetActive(!isGold);
    if (gold) gold->GetSceneObject().SetActive(isGold);
    if (isGold) {
        if (gold) gold->SetText(value, false);
        return;
    }
    _valueTextBaner += value;
    if (plain) plain->SetText(_valueTextBaner, true, {}, 1.5f, 0, false, true);
}

void RopeBonusVFX::RefreshSmashCounter(int value)
{
    Engine::SceneObject* counter = Child("SmashCounter");
    if (!counter) return;
    counter->SetActive(true);
    if (auto* animator = counter->GetComponent<Engine::Animator>()) animator->SetTrigger("Increase");
    if (SpriteRendererBasedText* text = TextAt(counter, "Text_Smash")) text->SetText(value, false);
}

void RopeBonusVFX::SetSmashCounter(bool shown) { ShowObject(Child("SmashCounter"), shown); }

// Fades the counter out, where SetSmashCounter(false) switches it off at once.
void RopeBonusVFX::HideSmashCounter()
{
    Engine::SceneObject* counter = Child("SmashCounter");
    if (auto* fader = counter ? _vfxController->SpriteFader(*counter, 10) : nullptr) fader->Hide();
}

void RopeBonusVFX::SetGettingAway(bool shown) { ShowObject(Child("Panel_GettingAway"), shown); }

void RopeBonusVFX::SetWinObject(bool state, bool bigWin, Player* player)
{
    Engine::SceneObject* big = Child("Banner/BigWin");
    Engine::SceneObject* basic = Child("Banner/BasicWin");
    if (!state) {
        ShowObject(big, false);
        ShowObject(basic, false);
        return;
    }
    ShowObject(basic, !bigWin);
    ShowObject(big, bigWin);
    // The remaining steps only serve seats at the top; for the others the objects keep the
    // placement they have.
    if (!player || !player->IsOnTop()) return;
    if (Engine::SceneObject* shown = bigWin ? big : basic) {
        TurnZ(shown, 180.0f);
        Engine::Vector3 p = shown->GetTransform().LocalPosition();
        p.y += bigWin ? _offsets.bigObjectY : _offsets.basicObjectY;
        shown->GetTransform().SetLocalPosition(p);
    }
    Engine::SceneObject* banner = Child("Banner");
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!banner || !engine) return;
    Engine::Transform& t = banner->GetTransform();
    // An earlier move is stopped first, since two tweens would fight over the same y. The new one
    // starts from wherever the banner is now.
    _bannerMove.Kill();
    _bannerMove =
        GameTweens(*engine)
            .DOLocalMoveY(t, t.LocalPosition().y + (bigWin ? _offsets.bigBannerY : _offsets.basicBannerY), 1.0f)
            .SetTarget(t);
}

// The animation comes last because it may end at once, hiding the lasso and calling back; anything
// set after it would come too late.
void RopeBonusVFX::RopeCatch(std::function<std::optional<Engine::Vector3>()> target, Engine::Vector3 position,
                             std::function<void()> callback)
{
    ShowObject(Child("Rope"), true);
    _rope->SetPosition(position);
    _rope->SetTarget(std::move(target));
    _rope->Animate("rope", std::move(callback));
}

// Moves only the rope's origin; the next Update works out angle and length from there.
void RopeBonusVFX::AttachTheRope(Engine::Vector3 position) { _rope->SetPosition(position); }

void RopeBonusVFX::RopeBroke(std::function<void()> callback)
{
    ShowObject(Child("Rope_Line"), false);
    ShowObject(Child("Rope"), true);
    // With no target Update stops posing the rope, so the broken lasso keeps the last angle and
    // scale.
    _rope->SetTarget({});
    _rope->Animate("ropebroke", std::move(callback));
}

void RopeBonusVFX::LightTheRope() { _rope->SetLight(true); }

void RopeBonusVFX::FadeBanner(float duration, std::function<void()> callback, bool stopParticles)
{
    if (Engine::SceneObject* banner = Child("Banner")) {
        std::vector<Engine::Animator*> animators;
        banner->GetComponentsInChildren<Engine::Animator>(animators, true);
        // An animator left running could keep writing the values that the fade is changing.
        for (Engine::Animator* animator : animators) animator->SetEnabled(false);
        if (auto* particles = stopParticles ? banner->GetComponentInChildren<Engine::ParticleSystem>(true) : nullptr)
            particles->Stop();
    }
    // With no group there is no fade to wait for, so the caller is told at once instead of never.
    if (!_bannerRendererGroup) {
        if (callback) callback();
        return;
    }
    // Stored before the fade starts, so it is in place whenever the completion event comes.
    _fadeBannerCallback = std::move(callback);
    _bannerRendererGroup->Fade(1.0f, 0.0f, duration);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
