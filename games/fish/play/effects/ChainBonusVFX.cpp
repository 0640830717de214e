/*
 * Draws one lightning link and drags the struck fish along it. The constructor builds a Beam from
 * the previous end to this link's view, which hangs under the fish; Update stretches the beam
 * until it raises CaughtFish, which shows the circle and counts the plate up. From then on each
 * frame pulls the fish towards the beam's start and brings the link to its final size. Losing an
 * end or a part clears _isActive, and the following Update disposes of the link.
 */
#include "games/fish/play/effects/ChainBonusVFX.h"

#include "engine/scene/SceneManager.h"
#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

// The distance between a circle's anchor point and its anchor, in world units.
float AnchorIndent(Engine::SceneObject* circle)
{
    Engine::SceneObject* anchor = FindUnder(circle, "Anchor");
    Engine::SceneObject* point = FindUnder(circle, "Anchor/AnchorPoint");
    if (!anchor || !point) return 0.0f;
    return Engine::Vector3::Distance(point->GetTransform().Position(), anchor->GetTransform().Position());
}

// Lands exactly on the goal once it is within one step, so it does not overshoot: from 0 to 10
// with a step of 4 it gives 4, 8, 10. The zero check keeps the division below defined.
Engine::Vector3 MoveTowards(Engine::Vector3 from, Engine::Vector3 to, float maxStep)
{
    const Engine::Vector3 delta = to - from;
    const float distance = delta.Magnitude();
    if (distance <= maxStep || distance == 0.0f) return to;
    return from + delta * (maxStep / distance);
}

void SetPlate(Engine::SceneObject* plate, int number)
{
    auto* text = plate ? plate->GetComponentInChildren<Tuzmerel::Helpers::SpriteRendererBasedText>(true) : nullptr;
    if (text) text->SetText(number, false);
}

} // namespace

// ---- beam

ChainBonusVFX::Beam::Beam(VFXController& controller, Engine::SceneObject& beam, Engine::Transform* fastening)
    : _vfxController(controller), _selfObject(beam), _lineObject(FindUnder(&beam, "Line")),
      _fastening(fastening ? &fastening->GetSceneObject() : nullptr)
{
    // A start that carries an earlier link starts from that link's anchor.
    if (fastening) _indentFastening = AnchorIndent(FindUnder(&fastening->GetSceneObject(), "Chain/Circle"));
    // Taken out of the view, the beam no longer goes away with it, so Dispos has to destroy it.
    if (Engine::Transform* parent = controller.GeneralParent()) beam.GetTransform().SetParent(parent, true);
}

void ChainBonusVFX::Beam::Follow(Engine::Transform* target, float indent)
{
    _target = target ? &target->GetSceneObject() : nullptr;
    _indentTarget = indent;
}

// The point on the start's rim that faces the target, and the place the fish is pulled to. With
// the target gone it is the start's centre, with the start gone the origin.
Engine::Vector2 ChainBonusVFX::Beam::GetPosBeam() const
{
    Engine::SceneObject* start = _fastening.Get();
    Engine::SceneObject* end = _target.Get();
    if (!start || !end) return start ? start->GetTransform().Position().XY() : Engine::Vector2{};
    const Engine::Vector2 from = start->GetTransform().Position().XY();
    Engine::Vector2 d = end->GetTransform().Position().XY() - from;
    const float length = d.Magnitude();
    d = length > 0.0f ? d / length : Engine::Vector2{};
    return from + d * _indentFastening;
}

void ChainBonusVFX::Beam::Update()
{
    Engine::SceneObject* self = _selfObject.Get();
    Engine::SceneObject* start = _fastening.Get();
    Engine::SceneObject* end = _target.Get();
    if (!self || !start || !end) return;
    const Engine::Vector2 from = start->GetTransform().Position().XY();
    const Engine::Vector2 to = end->GetTransform().Position().XY();
    Engine::Vector2 d = to - from;
    const float length = d.Magnitude();
    // Ends on the same spot count as straight up: 90 - 90 leaves the beam unrotated. A target
    // directly to the right gives 0 - 90 = -90 degrees.
    d = length > 0.0f ? d / length : Engine::Vector2{0.0f, 1.0f};
    const Engine::Vector2 point = from + d * _indentFastening;
    Engine::Transform& t = self->GetTransform();
    // The beam's up axis along the way to its end.
    t.SetEulerAngles({0.0f, 0.0f, std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f});
    t.SetPosition({point.x, point.y, t.Position().z});
    Engine::SceneObject* line = _lineObject.Get();
    if (!line) return;
    const Engine::Vector2 size =
        _vfxController.Context().gameSize ? _vfxController.Context().gameSize() : Engine::Vector2{1920.0f, 1080.0f};
    // The free length between both rims, in units of the field's height over 2.6. On a field 1080
    // high the unit is about 415, so a gap of 500 gives a length scale near 1.2 and a width scale
    // near 0.6.
    const float l = ((to - point).Magnitude() - _indentTarget) / (size.y / 2.6f);
    Engine::Transform& lt = line->GetTransform();
    const Engine::Vector3 wanted{0.5f * l, l, lt.LocalScale().z};
    // Once caught, the line takes its wanted size at once each frame, so it keeps up with moving
    // ends.
    if (_isLightningCaught) {
        lt.SetLocalScale(wanted);
        return;
    }
    Engine::Runtime* engine = _vfxController.GetEngine();
    const float dt = engine ? engine->GetTime().DeltaTime() : 0.0f;
    const Engine::Vector3 scale = MoveTowards(lt.LocalScale(), wanted, 4.0f * dt);
    lt.SetLocalScale(scale);
    // The wanted size moves with the ends, so coming within 0.1 counts as arrival. The flag is set
    // before the event, and the branch above then keeps this one from running again.
    if ((wanted - scale).Magnitude() <= 0.1f) {
        _vfxController.PlaySound("LightningChainCatch");
        _isLightningCaught = true;
        CaughtFish.Raise();
    }
}

void ChainBonusVFX::Beam::Dispos()
{
    // Clearing the reference makes a second call harmless: Dispose and the destructor both come
    // here.
    if (Engine::SceneObject* self = _selfObject.Get()) Engine::Destroy(*self);
    _selfObject.Reset();
}

// ---- link

ChainBonusVFX::ChainBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent,
                             const ChainData& data)
    : VFXBase(controller, info, parent), _target(data.Taraget ? &data.Taraget->GetSceneObject() : nullptr),
      _hitNamber(data.Namber)
{
    Engine::SceneObject* view = _selfObject.Get();
    if (view) {
        Engine::Transform& t = view->GetTransform();
        t.SetLocalPosition({});
        // The next link's beam looks for "Chain/Circle" under this fish to find its rim, so it
        // depends on this name.
        view->SetName("Chain");
        // The link keeps its own size whatever the fish's scale.
        Engine::Vector3 scale = t.LocalScale();
        if (parent) {
            // A fish scaled to 0.5 gives a link of scale 1 a local scale of 2. A zero axis is left
            // alone to avoid dividing by it.
            const Engine::Vector3 fish = parent->LocalScale();
            if (fish.x != 0.0f) scale.x /= fish.x;
            if (fish.y != 0.0f) scale.y /= fish.y;
        }
        t.SetLocalScale(scale);
    }
    _circle = FindUnder(view, "Circle");
    // The parts under "Beam" are looked up before the Beam is built, because its constructor may
    // move that object out of the view and these paths would then find nothing.
    _containerText = FindUnder(view, "Beam/Counter");
    _lightingPoint = FindUnder(view, "Beam/Line/Nodel/LightingPoint");
    const Data::GameplayData* gameplay = controller.GameplayData();
    const Data::FishInfo* fishInfo =
        gameplay && data.SelfBase ? gameplay->GetFishInfoByTypeId(data.SelfBase->TypeId()) : nullptr;
    if (fishInfo) _sizeCrcle = {fishInfo->chainBonusScale, fishInfo->chainBonusScale};
    if (Engine::SceneObject* circle = _circle.Get()) circle->SetActive(false);
    // The plate starts one behind: link 3 shows 2 until its beam arrives, then 3.
    SetPlate(_containerText.Get(), _hitNamber - 1);

    if (Engine::SceneObject* beam = FindUnder(view, "Beam"))
        _beam = std::make_unique<Beam>(controller, *beam, data.Taraget);
    if (view) {
        Engine::Transform& t = view->GetTransform();
        // AnchorIndent measures world distance, so the view takes its final size for the
        // measurement. It then starts at three times its remembered size and shrinks during
        // Update.
        const Engine::Vector3 remembered = t.LocalScale();
        t.SetLocalScale({_sizeCrcle.x, _sizeCrcle.y, 0.0f});
        _indent = AnchorIndent(_circle.Get());
        if (_beam) _beam->Follow(&t, _indent);
        t.SetLocalScale(remembered * 3.0f);
    }
    if (_beam) {
        _caughtHandle = _beam->CaughtFish.Add([this] {
            SetPlate(_containerText.Get(), _hitNamber);
            if (Engine::SceneObject* circle = _circle.Get()) circle->SetActive(true);
        });
    }
    _isActive = PresenceCheck();
    controller.PlaySound("LightningChainJoin");
}

ChainBonusVFX::~ChainBonusVFX()
{
    if (_beam) _beam->Dispos();
}

bool ChainBonusVFX::PresenceCheck() const
{
    return _target.Get() && _containerText.Get() && _lightingPoint.Get() && _circle.Get();
}

void ChainBonusVFX::PlateNumberOff()
{
    if (Engine::SceneObject* plate = _containerText.Get()) plate->SetActive(false);
}

void ChainBonusVFX::Update()
{
    if (Ended()) return;
    // The frame that finds something gone just clears the flag and returns; disposal waits for the
    // next call.
    if (!_isActive) {
        Dispose(true);
        return;
    }
    _isActive = PresenceCheck();
    if (!_isActive) return;
    if (_beam) _beam->Update();
    // The plate sits under the beam, so its rotation is reset every frame to keep the number
    // upright while the beam turns.
    Engine::Transform& plate = _containerText->GetTransform();
    plate.SetPosition(_lightingPoint->GetTransform().Position());
    plate.SetEulerAngles({});
    if (!_beam || !_beam->IsLightningCaught()) return;
    Engine::SceneObject* view = _selfObject.Get();
    Engine::Transform* fish = view ? view->GetTransform().Parent() : nullptr;
    Engine::Runtime* engine = _vfxController->GetEngine();
    if (!fish || !engine) return;
    const float dt = engine->GetTime().DeltaTime();
    const Engine::Vector2 to = _beam->GetPosBeam();
    const Engine::Vector3 at = fish->Position();
    // Moves the fish itself, the view's parent, and keeps its depth. At 200 units a second a frame
    // of 0.02 s moves it 4 units.
    fish->SetPosition(MoveTowards(at, {to.x, to.y, at.z}, PULL_SPEED * dt));
    Engine::Transform& t = view->GetTransform();
    // The step is measured on the whole vector: from (3, 3) to (1, 1) is about 2.83, which takes
    // about 4.7 seconds at 0.6 a second.
    const Engine::Vector3 scale = t.LocalScale();
    t.SetLocalScale(MoveTowards(scale, {_sizeCrcle.x, _sizeCrcle.y, scale.z}, 0.6f * dt));
}

void ChainBonusVFX::Dispose(bool force)
{
    (void)force;
    if (Ended()) return;
    if (_beam) _beam->Dispos();
    // The coin explosion is placed before the view goes; the finished event comes first.
    Engine::SceneObject* view = _selfObject.Get();
    const bool hasView = view != nullptr;
    // Read before EndNow, after which the view may be gone. The parent is held through a Ref for
    // the same reason.
    const Engine::Vector3 at = hasView ? view->GetTransform().Position() : Engine::Vector3{};
    Engine::Transform* parent = hasView ? view->GetTransform().Parent() : nullptr;
    const Engine::Ref<Engine::SceneObject> parentRef(parent ? &parent->GetSceneObject() : nullptr);
    EndNow();
    if (!hasView) return;
    Engine::SceneObject* explosion =
        _vfxController->SpawnVFXObject(COIN_EXPLOSION, parentRef.Get() ? &parentRef->GetTransform() : nullptr);
    if (!explosion) return;
    Engine::Transform& t = explosion->GetTransform();
    t.SetPosition(at);
    t.SetLocalScale({_sizeCrcle.x, _sizeCrcle.y, 0.0f});
    if (Engine::Transform* general = _vfxController->GeneralParent()) t.SetParent(general, true);
    if (auto* relay = explosion->GetComponentInChildren<OnBehaviourHandler>(true)) {
        // The explosion outlives the link, so its handler holds a Ref to the explosion and not
        // `this`.
        relay->OnAnimationsEvent.Add([ref = Engine::Ref<Engine::SceneObject>(explosion)] {
            if (Engine::SceneObject* o = ref.Get(); o && !o->IsDestroyed()) Engine::Destroy(*o);
        });
    }
}

} // namespace Quastrodel::Tuzmerel::Gameplay
