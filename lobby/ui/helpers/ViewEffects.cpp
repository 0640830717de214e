/*
 * Moves view objects frame by frame with two components: a punch that bounces an object and
 * removes itself, and a slide that carries a rectangle across its parent. Both read the frame time
 * through the same helper and write the position back in Update. A punch must be started before it
 * can be ended, because its path holds the rest position. The slide works out its end point at the
 * start of each run and compares against it every frame.
 */
#include "lobby/ui/helpers/ViewEffects.h"

#include "engine/core/Time.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace Tarvolim::Ondrith::Helpers {

namespace {

// A leg ends once nearer than 0.01 to its end: the largest distance that counts.
const float ARRIVED = std::nextafter(0.01f, 0.0f);

// Without a time module the frame time is 0, so a slide stands still instead of failing.
float FrameTime(const Engine::Component& component)
{
    const Engine::Time* time = component.GetModule<Engine::Time>();
    return time ? time->DeltaTime() : 0.0f;
}

} // namespace

// ---- PunchEffect ----

void PunchEffect::Punch(Engine::Vector3 direction, float time, std::function<void()> callback, bool forceEnd)
{
    // The current local position becomes the rest position, so a punch started while the object is
    // displaced would settle at the displaced place.
    _callback = std::move(callback);
    _path = Engine::PunchPath(GetTransform().LocalPosition(), direction, time);
    _punching = true;
    if (forceEnd) {
        ForceEndPunch();
    }
}

void PunchEffect::Update()
{
    if (!_punching) {
        return;
    }
    Engine::Vector3 position = GetTransform().LocalPosition();
    const bool ended = _path.Step(position, FrameTime(*this), ARRIVED, ARRIVED);
    GetTransform().SetLocalPosition(position);
    if (ended) {
        ForceEndPunch();
    }
}

void PunchEffect::ForceEndPunch()
{
    // Written from the stored start rather than left where the last step ended, so no small
    // remainder stays behind after the punch.
    GetTransform().SetLocalPosition(_path.Start());
    _punching = false;
    // The callback is taken out and run last, when the position is restored and Punching() is
    // already false. The member is cleared because a moved-from std::function has no specified
    // content.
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

// The caller must have checked Rect(). The end lies half the rectangle's width beyond the parent's
// width: 800 and 100 give 850. It is worked out anew for each run, so a resized parent counts from
// the next run on. Without a parent rectangle the width is 0.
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
    // Only x is compared, so a run ends only by moving right. With the end at 850 and a width of
    // 100, the next run starts at -100, although the first one started at 0.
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
    // An absent field keeps the value the component already has; the vector's z is dropped.
    if (fields.Has("rectTransform")) _rectTransform.SetPath(fields.String("rectTransform"));
    speed = fields.Float("speed", speed);
    move = fields.Bool("move", move);
    repeated = fields.Bool("repeated", repeated);
    const Engine::Vector3 v = fields.Vec3("movementVector", {movementVector.x, movementVector.y, 0.0f});
    movementVector = {v.x, v.y};
}

} // namespace Tarvolim::Ondrith::Helpers
