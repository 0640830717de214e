/*
 * Holds the base that effects are built on, with several small effects and the helpers they share.
 * VFXBase spawns a prefab, keeps it by ref and takes it down once, through EndAfter and EndNow or
 * directly through Dispose. Fade, blink and shake own no object: they start in their constructor,
 * work on someone else's target in Update and report through ActionEnd when time runs out, or, for
 * fade and blink, when the target goes. The two number effects place a win text; the small one
 * travels to a point and may then send coins to the player's seat.
 */
#include "games/fish/play/effects/VFXBase.h"

#include "engine/app/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

// Stays a double so that the difference of two late times keeps its precision; callers narrow only
// the result.
double GameTime(const VFXController& controller)
{
    Engine::Runtime* engine = controller.GetEngine();
    return engine ? engine->GetTime().TimeSinceStart() : 0.0;
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// A shake offsets the local position, like the tweens' shakes, and shares its rest with them.
constexpr Engine::RestValues::Property REST = Engine::RestValues::Property::LocalPosition;

} // namespace

// ---- base

VFXBase::VFXBase(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent)
    : _vfxController(&controller), _vfxInfo(info)
{
    // With null info the effect has no object of its own, which is how the fade, blink and shake
    // below use this base.
    if (info) _selfObject = controller.SpawnVFXObject(info->prefab, parent);
}

// Can be called twice: the ref is cleared, so the second call finds nothing to destroy.
void VFXBase::Dispose(bool)
{
    if (Engine::SceneObject* self = _selfObject.Get()) Engine::Destroy(*self);
    _selfObject.Reset();
}

// The first delay stands: EndAfter(false, 2) followed by EndAfter(false, 5) still ends after 2 s.
// A forced call cuts a pending delay short, and without an engine there is nothing to wait on, so
// the end comes at once.
void VFXBase::EndAfter(bool force, float delay)
{
    if (_ended) return;
    Engine::Runtime* engine = _vfxController ? _vfxController->GetEngine() : nullptr;
    if (force || !engine) {
        EndNow();
        return;
    }
    if (!_endTween.IsActive())
        _endTween = Tuzmerel::Helpers::InternalTools::DoActionDelayed(
            GameTweens(*engine), [this] { EndNow(); }, delay);
}

void VFXBase::EndNow()
{
    if (_ended) return;
    // Set before anything else runs, so a call to EndAfter or EndNow from the steps below returns
    // straight away.
    _ended = true;
    _endTween.Kill();
    StopTweens();
    // Named with its class on purpose. A virtual call would reach overrides such as
    // ThunderDragonBonusVFX's, which only calls EndAfter; that returns on `_ended`, and the object
    // would never be destroyed.
    VFXBase::Dispose(true);
    ActionEnd();
}

// Accepts a null root and returns null for a missing path, so its result can go straight into
// ShowObject or another lookup.
Engine::SceneObject* FindUnder(Engine::SceneObject* root, std::string_view path)
{
    Engine::Transform* found = root ? root->GetTransform().Find(path) : nullptr;
    return found ? &found->GetSceneObject() : nullptr;
}

void ShowObject(Engine::SceneObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

void PutOnPlate(Engine::SceneObject& number, Engine::Transform& pivot)
{
    Engine::Transform& transform = number.GetTransform();
    const Engine::Vector3 size = transform.LocalScale();
    transform.SetParent(&pivot, true);
    // Reparenting with `true` keeps the number's place in the world but may rewrite its local
    // scale. Putting the old value back makes the number scale with its pivot.
    transform.SetLocalScale(size);
}

Engine::SceneObject* VFXBase::Child(std::string_view path) const { return FindUnder(_selfObject.Get(), path); }

// Null after Dispose, or when the effect never had an object, so callers have to check.
Engine::Transform* VFXBase::_Transform() const
{
    Engine::SceneObject* self = _selfObject.Get();
    return self ? &self->GetTransform() : nullptr;
}

// ---- colour targets

ColorTarget::ColorTarget(Engine::SkeletonAnimation& skeleton) : _skeleton(skeleton), _address(&skeleton) {}
ColorTarget::ColorTarget(Engine::SpriteRenderer& renderer) : _renderer(renderer), _address(&renderer) {}

// Each constructor fills one of the two refs, so this turns false as soon as that component is
// gone.
bool ColorTarget::Valid() const { return _skeleton || _renderer; }

Engine::Color ColorTarget::Get() const
{
    if (Engine::SkeletonAnimation* skeleton = _skeleton.Get()) return skeleton->GetColor();
    if (Engine::SpriteRenderer* renderer = _renderer.Get()) return renderer->color;
    return Engine::Color::White();
}

void ColorTarget::Set(Engine::Color color) const
{
    if (Engine::SkeletonAnimation* skeleton = _skeleton.Get()) skeleton->SetColor(color);
    if (Engine::SpriteRenderer* renderer = _renderer.Get()) renderer->color = color;
}

// ---- fade

FadeObjectVFX::FadeObjectVFX(VFXController& controller, ColorTarget target, float startValue, float endValue,
                             float duration)
    : VFXBase(controller, nullptr, nullptr), _target(target), _startValue(startValue), _endValue(endValue),
      _duration(duration)
{
    Action();
}

// Takes the target's colour once and replaces its alpha with the start value. Nothing is written
// to the target until the first Update.
void FadeObjectVFX::Action()
{
    if (!_target.Valid()) {
        ActionEnd();
        return;
    }
    _startTime = GameTime(*_vfxController);
    _color = _target.Get();
    _color.a = _startValue;
    _started = true;
}

void FadeObjectVFX::Update()
{
    if (!_started) return;
    if (!_target.Valid()) {
        _started = false;
        ActionEnd();
        return;
    }
    // A duration of zero or less counts as finished, so the first Update writes the end value and
    // ends the fade.
    _time = _duration > 0.0f ? static_cast<float>((GameTime(*_vfxController) - _startTime) / _duration) : 1.0f;
    // Blends from the alpha of the last frame, not from the start value, so the fade runs ahead of
    // a straight line. From 1 to 0 over 1 s, updates at 0.25 s and 0.5 s give 0.75 and then 0.375.
    // At full time the blend factor is 1 and the end value is met exactly.
    _color.a = Engine::Mathf::Lerp(_color.a, _endValue, Clamp01(_time));
    _target.Set(_color);
    if (_time >= 1.0f) {
        _started = false;
        ActionEnd();
    }
}

// ---- blink

BlinkObjectVFX::BlinkObjectVFX(VFXController& controller, ColorTarget target)
    : VFXBase(controller, nullptr, nullptr), _target(target)
{
    Action();
}

void BlinkObjectVFX::Action()
{
    if (!_target.Valid()) {
        ActionEnd();
        return;
    }
    _startTime = GameTime(*_vfxController);
    // Starts from white whatever colour the target has, and the blink ends on white too; the
    // earlier colour is not restored.
    _color = Engine::Color::White();
    _started = true;
}

void BlinkObjectVFX::Update()
{
    if (!_started) return;
    if (!_target.Valid()) {
        _started = false;
        ActionEnd();
        return;
    }
    // `_Speed` divides the elapsed time, so it is the length of one leg, and a larger value makes
    // a slower blink.
    _time = static_cast<float>((GameTime(*_vfxController) - _startTime) / _Speed);
    const Engine::Color towards = _reverse ? Engine::Color::White() : Engine::Color{1.0f, 0.4f, 0.4f, 1.0f};
    _color = Engine::Color::Lerp(_color, towards, Clamp01(_time));
    _target.Set(_color);
    if (_time < 1.0f) return;
    if (!_reverse) {
        // The first leg, to red, is done. The clock restarts so that the way back to white gets
        // its own full leg.
        _startTime = GameTime(*_vfxController);
        _reverse = true;
        return;
    }
    _started = false;
    ActionEnd();
}

// ---- shake

ShakeTransformsVFX::TargetItem::TargetItem(Engine::Transform& target, std::shared_ptr<Engine::RestValues> rests)
    : _targetObject(target.GetSceneObject()), _transform(&target), _rests(std::move(rests)),
      _startPosition(_rests ? _rests->Hold(target, REST) : target.LocalPosition())
{}

// The source stops holding, so a later Reset on it does nothing and the shared rest is released
// once, by the item that took over.
ShakeTransformsVFX::TargetItem::TargetItem(TargetItem&& other) noexcept
    : _targetObject(other._targetObject), _transform(other._transform), _rests(std::move(other._rests)),
      _startPosition(other._startPosition), _holding(std::exchange(other._holding, false))
{}

void ShakeTransformsVFX::TargetItem::AddOffset(Engine::Vector3 offset) const
{
    Engine::SceneObject* target = _targetObject.Get();
    if (!target || !_holding) return;
    Engine::Transform& transform = target->GetTransform();
    // Goes back to the rest position first, so offsets replace each other and the target does not
    // drift. The offset itself is added in world space.
    transform.SetLocalPosition(_startPosition);
    transform.SetPosition(transform.Position() + offset);
}

void ShakeTransformsVFX::TargetItem::Reset()
{
    // Makes a second Reset harmless, so the rest is not released twice.
    if (!std::exchange(_holding, false)) return;
    // A target that is gone has taken its rest with it (and its address may be another's).
    Engine::SceneObject* target = _targetObject.Get();
    if (!target) return;
    target->GetTransform().SetLocalPosition(_startPosition);
    if (_rests) _rests->Release(*_transform, REST);
}

ShakeTransformsVFX::ShakeTransformsVFX(VFXController& controller, const std::vector<Engine::Transform*>& targets,
                                       float duration, Engine::Vector3 radius, std::function<void()> callback,
                                       int interval, int currentInterval)
    : VFXBase(controller, nullptr, nullptr), _targetDuration(duration), _interval(interval),
      _currentInterval(currentInterval), _radius(radius), _callback(std::move(callback))
{
    Engine::Runtime* engine = controller.GetEngine();
    std::shared_ptr<Engine::RestValues> rests = engine ? engine->Tweens().SharedRests() : nullptr;
    _targetItems.reserve(targets.size());
    for (Engine::Transform* target : targets) {
        // Null targets are dropped here. The others share one table of rests, so shakes and tweens
        // that overlap on a transform agree on where it belongs.
        if (target) _targetItems.emplace_back(*target, rests);
    }
    Action();
}

void ShakeTransformsVFX::Update()
{
    if (_isFinished) return;
    Engine::Runtime* engine = _vfxController->GetEngine();
    _currentDuration += engine ? engine->GetTime().DeltaTime() : 0.0f;
    // Tested before any movement, so the frame that reaches the duration stops the shake and adds
    // no last offset.
    if (_targetDuration <= _currentDuration) {
        Stop();
        return;
    }
    // Counts frames, not seconds. With an interval of 2 and a starting count of 0 the targets move
    // on frames 1, 4 and 7; the starting count only delays the first move.
    if (_currentInterval > 0) {
        --_currentInterval;
        return;
    }
    _currentInterval = _interval;
    const auto draw = [engine](float radius) {
        // A zero radius leaves that axis still without drawing a random number. The z part of the
        // radius is not used.
        return radius == 0.0f || !engine ? 0.0f : engine->Random().Range(-radius, radius);
    };
    for (const TargetItem& item : _targetItems) item.AddOffset({draw(_radius.x), draw(_radius.y), 0.0f});
}

void ShakeTransformsVFX::Stop()
{
    _isFinished = true;
    // Taken out of the member before the call, so it cannot run twice. It runs while the targets
    // are still displaced; they return to rest just after.
    if (auto callback = std::exchange(_callback, {})) callback();
    for (TargetItem& item : _targetItems) item.Reset();
    _targetItems.clear();
    ActionEnd();
}

// Unlike Stop, this does not call the callback, and the flag keeps a later Update from reaching
// Stop.
void ShakeTransformsVFX::Dispose(bool force)
{
    _isFinished = true;
    _targetItems.clear();
    VFXBase::Dispose(force);
}

// ---- big-fish number

BigFishWinNumberVFX::BigFishWinNumberVFX(VFXController& controller, Engine::Transform* parent, std::int64_t number,
                                         Engine::Vector3 worldPosition)
    : VFXBase(controller, nullptr, nullptr)
{
    Engine::SceneObject* view = controller.SpawnVFXObject(TEMPLATE, parent);
    if (!view) return;
    _selfObject = view;
    view->GetTransform().SetPosition(worldPosition);
    Engine::SceneObject* text = controller.Show3DNumber(number, "BigFishWinNumbers", worldPosition, 100.0f, true,
                                                        Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer5, 10);
    // Counts characters, so a minus sign adds one: -50 counts as 3.
    const int n = static_cast<int>(std::to_string(number).size());
    if (text) {
        _numberObject = text;
        Engine::Transform& transform = text->GetTransform();
        if (Engine::Transform* pivot = view->GetTransform().Find("Text_Pivot")) PutOnPlate(*text, *pivot);
        // The shift to the left grows with the length: 2 characters move it by 30, 3 by 49.8 and 5
        // by 120.
        const float k = n <= 2 ? -15.0f : n == 3 ? -16.6f : n == 4 ? -22.5f : -24.0f;
        Engine::Vector3 at = transform.Position();
        transform.SetPosition({at.x + static_cast<float>(n) * k, at.y, 0.0f});
    }
    if (Engine::Transform* background = view->GetTransform().Find("Score_Background")) {
        // Three characters give 251, so the plate starts at 175.7 and swings to 251 and back. Five
        // runs of 0.5 s take 2.5 s, and the odd number leaves the plate at full size.
        const float s = 17.0f * static_cast<float>(n) + 200.0f;
        background->SetLocalScale({0.7f * s, 0.7f * s, 0.7f * s});
        if (Engine::Runtime* engine = controller.GetEngine()) {
            GameTweens(*engine)
                .DOScale(*background, s, 0.5f)
                .SetEase(Engine::Ease::Linear)
                .SetLoops(5, Engine::LoopType::Yoyo)
                .SetTarget(*background);
        }
    }
    Action();
}

Helpers::SpriteRendererBasedText* BigFishWinNumberVFX::Number() const
{
    Engine::SceneObject* text = _numberObject.Get();
    return text ? text->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>() : nullptr;
}

void BigFishWinNumberVFX::UpdatePosition(Engine::Vector3 position)
{
    if (Engine::Transform* transform = _Transform()) transform->SetPosition(position);
}

void BigFishWinNumberVFX::Dispose(bool force)
{
    if (force) {
        // Has to come before the base Dispose: the number normally hangs under the view and would
        // go with it.
        if (Tuzmerel::Helpers::SpriteRendererBasedText* text = Number()) text->Clean(true);
    }
    VFXBase::Dispose(force);
}

// ---- small win number

SmallWinTextItem::SmallWinTextItem(Engine::SceneObject& textObject, Engine::Vector2 targetPosition, Player* player,
                                   int fishId, VFXController& vfxController)
    : _vfxController(vfxController), _selfObject(textObject), _position(targetPosition), _player(player),
      _fishId(fishId)
{}

bool SmallWinTextItem::Ended() const { return !_startMooving || !_selfObject; }

void SmallWinTextItem::Update(float deltaTime)
{
    Engine::SceneObject* self = _selfObject.Get();
    if (!self || !_startMooving) return;
    Engine::Transform& transform = self->GetTransform();
    const Engine::Vector3 at = transform.Position();
    // Keeps the current depth, so the number moves only in x and y.
    const Engine::Vector3 target{_position.x, _position.y, at.z};
    const Engine::Vector3 towards = target - at;
    const float distance = towards.Magnitude();
    const float step = SPEED * deltaTime;
    // With 10 left and a step of 4 it covers 0.4 of the way; a step that would pass the target
    // lands on it. The zero test keeps 0 out of the division.
    transform.SetPosition(distance <= step || distance == 0.0f ? target : at + towards * (step / distance));
    _moovingTime -= deltaTime;
    // Time decides the end, not arrival: a number that gets there early waits on the spot until
    // `_moovingTime` runs out.
    if (_moovingTime > 0.0f) return;
    _startMooving = false;
    // Stopped first so the sound starts afresh when several numbers finish close together.
    _vfxController.StopSound("ShortCoinsAnimation");
    _vfxController.PlaySound("ShortCoinsAnimation");
    // A fish id of -1 ends with the sound alone and sends no coins to the seat.
    if (_fishId != -1 && _player) {
        if (Engine::Transform* seat = _player->Transform())
            _vfxController.PlayCoinAnimation(transform.Position(), *seat);
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
