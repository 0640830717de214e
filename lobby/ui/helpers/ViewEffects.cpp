#include "lobby/ui/helpers/ViewEffects.h"

#include "engine/core/Time.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace Tarvolim::Ondrith::Helpers {

namespace {

constexpr float ARRIVED = 0.01f;

float FrameTime(const Engine::Component& component)
{
    const Engine::Time* time = component.GetModule<Engine::Time>();
    return time ? time->DeltaTime() : 0.0f;
}

Engine::Vector3 MoveTowards(Engine::Vector3 from, Engine::Vector3 to, float maxStep)
{
    const Engine::Vector3 gap = to - from;
    const float length = gap.Magnitude();
    if (length <= maxStep || length == 0.0f) {
        return to;
    }
    return from + gap * (maxStep / length);
}

} // namespace

// ---- PunchEffect ----

void PunchEffect::Punch(Engine::Vector3 direction, float time, std::function<void()> callback, bool forceEnd)
{
    _callback = std::move(callback);
    _time = time;
    _startPosition = GetTransform().LocalPosition();
    _targetPosition = _startPosition + direction * time;
    _reversePosition = _startPosition - (direction * time) / 20.0f;
    _distance = Engine::Vector3::Distance(_targetPosition, _startPosition);
    _reverse = false;
    _reverseStateIndex = 0;
    _punching = true;
    if (forceEnd) {
        ForceEndPunch();
    }
}

bool PunchEffect::StepToward(Engine::Vector3 point, float rate, float dt)
{
    Engine::Transform& transform = GetTransform();
    transform.SetLocalPosition(MoveTowards(transform.LocalPosition(), point, dt * rate));
    return Engine::Vector3::Distance(transform.LocalPosition(), point) < ARRIVED;
}

void PunchEffect::Update()
{
    if (!_punching) {
        return;
    }
    const float dt = FrameTime(*this);
    switch (_reverseStateIndex) {
    case 0:
        if (StepToward(_targetPosition, _distance / (_time / 20.0f), dt)) {
            GetTransform().SetLocalPosition(_targetPosition);
            _reverse = true;
            _reverseStateIndex = 1;
        }
        break;
    case 1:
        if (StepToward(_reversePosition, _distance / (_time / 10.0f), dt)) {
            _reverseStateIndex = 2;
        }
        break;
    default:
        if (StepToward(_startPosition, _distance / (_time / 10.0f), dt)) {
            ForceEndPunch();
        }
        break;
    }
}

void PunchEffect::ForceEndPunch()
{
    GetTransform().SetLocalPosition(_startPosition);
    _punching = false;
    _reverse = false;
    _reverseStateIndex = 0;
    auto callback = std::move(_callback);
    _callback = nullptr;
    Engine::Destroy(*this);
    if (callback) {
        callback();
    }
}

PunchEffect& TransformEffectsExtensions::DoPunch(Engine::Transform& transform, Engine::Vector3 direction, float time,
                                                 std::function<void()> callback, bool forceEnd)
{
    PunchEffect& effect = transform.GetSceneObject().AddComponent<PunchEffect>();
    effect.Punch(direction, time, std::move(callback), forceEnd);
    return effect;
}

// ---- RepeatedMovement ----

RepeatedMovement::RepeatedMovement(const RepeatedMovement& other)
    : Engine::ComponentBase<RepeatedMovement>(other),
      speed(other.speed),
      move(other.move),
      repeated(other.repeated),
      movementVector(other.movementVector),
      _rectTransform(other._rectTransform)
{
}

void RepeatedMovement::PlaceAtStartOfRun(Engine::Vector2 position)
{
    Engine::RectTransform* rect = Rect();
    rect->SetAnchoredPosition(position);
    Engine::Transform* parent = rect->GetTransform().Parent();
    Engine::RectTransform* parentRect = parent ? parent->GetSceneObject().GetComponent<Engine::RectTransform>() : nullptr;
    const float parentWidth = parentRect ? parentRect->Width() : 0.0f;
    endPosition = {parentWidth + rect->Width() / 2.0f, 0.0f};
}

void RepeatedMovement::Start()
{
    if (Rect()) {
        PlaceAtStartOfRun({0.0f, 0.0f});
    }
}

void RepeatedMovement::Update()
{
    Engine::RectTransform* rect = Rect();
    if (!move || !rect) {
        return;
    }
    rect->SetAnchoredPosition(rect->AnchoredPosition() + movementVector * (speed * FrameTime(*this)));
    if (rect->AnchoredPosition().x > endPosition.x) {
        if (repeated) {
            PlaceAtStartOfRun({-rect->Width(), 0.0f});
        } else {
            move = false;
        }
    }
}

void RepeatedMovement::RemapReferences(const Engine::CloneMap& map)
{
    _rectTransform.Remap(map);
}

void RepeatedMovement::ReadFields(const Engine::FieldReader& fields)
{
    if (fields.Has("rectTransform")) _rectTransform.SetPath(fields.String("rectTransform"));
    speed = fields.Float("speed", speed);
    move = fields.Bool("move", move);
    repeated = fields.Bool("repeated", repeated);
    const Engine::Vector3 v = fields.Vec3("movementVector", {movementVector.x, movementVector.y, 0.0f});
    movementVector = {v.x, v.y};
}

} // namespace Tarvolim::Ondrith::Helpers
