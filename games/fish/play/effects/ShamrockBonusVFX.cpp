/*
 * Adds a thrown pot, rainbows and flowers to the shared rope view. ThrowPot is the main path: it
 * switches the rope's target to the pot sprite, places the bag below the point the rope held
 * before, and leaves the flight to MoveTo, whose sequence calls back at the end. The counter, win
 * object and madness calls set this view's own parts and use RopeBonusVFX for the rest. Parts are
 * looked up by path and may be missing; the step is then skipped.
 */
#include "games/fish/play/effects/ShamrockBonusVFX.h"

#include "engine/app/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/effects/BonusVFXInfo.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

namespace Quastrodel::Tuzmerel::Gameplay {

// ---- money pot

ShamrockBonusVFX::MoneyPot::MoneyPot(Engine::SceneObject* object)
    : _selfObject(object), _pot(FindUnder(object, "Pivot")), _potMod(FindUnder(object, "Pivot/Pot"))
{}

void ShamrockBonusVFX::MoneyPot::SetActive(bool active) { ShowObject(_selfObject.Get(), active); }

void ShamrockBonusVFX::MoneyPot::SetPosition(Engine::Vector3 position)
{
    if (Engine::SceneObject* self = _selfObject.Get()) self->GetTransform().SetPosition(position);
}

Engine::Transform* ShamrockBonusVFX::MoneyPot::PotMod() const
{
    // The ref is read on each call, so the result is null once the sprite is gone; use the pointer
    // at once rather than keeping it.
    Engine::SceneObject* pot = _potMod.Get();
    return pot ? &pot->GetTransform() : nullptr;
}

// Moves the inner "Pivot", while SetPosition places the whole bag. Without the pot or the engine
// the callback runs at once, so a caller waiting for the arrival still goes on.
void ShamrockBonusVFX::MoneyPot::MoveTo(VFXController& controller, Engine::Vector3 position,
                                        std::function<void()> callback)
{
    Engine::SceneObject* pot = _pot.Get();
    Engine::Runtime* engine = controller.GetEngine();
    if (!pot || !engine) {
        if (callback) callback();
        return;
    }
    Engine::Transform& t = pot->GetTransform();
    const Engine::Vector3 sprite = PotMod() ? PotMod()->Position() : t.Position();
    // With the pivot at y 100 and the sprite at y 130 the y offset is -60: the pivot stops 60
    // below the target and a sprite that keeps its place on it 30 below. In x the gap counts once,
    // which puts the sprite right on the target.
    const Engine::Vector3 offset{t.Position().x - sprite.x, (t.Position().y - sprite.y) * 2.0f, 0.0f};
    auto& tweens = GameTweens(*engine);
    _move.Kill();
    _move = tweens.Sequence()
                .AppendInterval(0.5f)
                .Append(tweens.DOMove(t, {position.x + offset.x, position.y + offset.y, position.z}, 2.0f))
                .AppendCallback([callback = std::move(callback)] {
                    if (callback) callback();
                })
                .SetTarget(t);
}

// ---- the view

ShamrockBonusVFX::ShamrockBonusVFX(VFXController& controller, const Data::VFXInfo* info, Engine::Transform* parent)
    : RopeBonusVFX(controller, info, parent, Rope::Settings{"RopeLight", 0.0f, 3.0f},
                   TopSeatOffsets{-50.0f, 200.0f, -172.0f, -100.0f}),
      _moneyPot(Child("MoneyBag"))
{
    _moneyPot.SetActive(false);
    if (Engine::SceneObject* circle = Child("CircleRainbow")) {
        if (auto* relay = circle->GetComponent<OnBehaviourHandler>()) {
            _connections.push_back(
                relay->OnAnimationsEvent.Connect([this] { ShowObject(Child("CircleRainbow"), false); }));
            // The event's name is ignored: any string event from the circle drops a flower. Both
            // connections are kept in `_connections` because the handlers capture `this`.
            _connections.push_back(
                relay->OnAnimationStringEvent.Connect([this](const std::string&) { SpawnFlower(); }));
        }
    }
}

// Ends the flight with the view, so its last step is not left to call back later.
ShamrockBonusVFX::~ShamrockBonusVFX() { _moneyPot.Kill(); }

void ShamrockBonusVFX::RefreshSmashCounter(int value)
{
    Engine::SceneObject* counter = Child("SmashCounter");
    // 0 and 2 show the "_S" background and 1 the other one; a negative value hides both.
    ShowObject(FindUnder(counter, "Image_Background_S"), value == 0 || value > 1);
    ShowObject(FindUnder(counter, "Image_Background"), value == 1);
    RopeBonusVFX::RefreshSmashCounter(value);
}

void ShamrockBonusVFX::SetWinObject(bool state, bool bigWin, Player* player)
{
    // Hiding the win object leaves the pot as it is; showing it without a big win hides the pot.
    if (state) _moneyPot.SetActive(bigWin);
    RopeBonusVFX::SetWinObject(state, bigWin, player);
}

void ShamrockBonusVFX::SetShamrockMadness(bool enabled, std::function<void()> callback)
{
    // The callback is stored before the panel is shown, so it is in place when the panel's end
    // event comes.
    OnMadnessPanelEnd(std::move(callback));
    ShowObject(Child("Panel_Madness"), enabled);
}

void ShamrockBonusVFX::ThrowPot(Engine::Vector3, Engine::Vector3 target, std::function<void()> callback)
{
    Rope& rope = GetRope();
    Engine::Transform* potMod = _moneyPot.PotMod();
    // The start argument is ignored: the pot starts from the rope's current far end, read here
    // before the target is switched to the pot.
    const Engine::Vector3 from = rope.TargetPosition();
    if (potMod) {
        rope.SetTarget(
            [ref = Engine::Ref<Engine::SceneObject>(potMod->GetSceneObject())]() -> std::optional<Engine::Vector3> {
                // The ref lets the rope outlast the pot: once the sprite is gone the rope simply
                // has no target.
                Engine::SceneObject* pot = ref.Get();
                if (!pot) return std::nullopt;
                return pot->GetTransform().Position();
            });
        if (auto* sorting = potMod->GetSceneObject().GetComponent<Tuzmerel::Helpers::ObjectSorting>()) {
            sorting->sortingLayer = Tuzmerel::Helpers::ObjectSorting::SortingLayer::Layer2;
            sorting->sortingOrder = 22;
        }
    }
    _moneyPot.SetActive(true);
    // The bag must be in place before MoveTo, which reads the world positions of pivot and sprite
    // to work out its offset.
    _moneyPot.SetPosition({from.x, from.y - 200.0f, from.z});
    _moneyPot.MoveTo(*_vfxController, target, std::move(callback));
}

void ShamrockBonusVFX::PlayRainbow(Engine::Vector3 position)
{
    _vfxController->PlaySound("ShamrockRainbow");
    Engine::SceneObject* rainbow = _vfxController->SpawnVFXObject(RAINBOW, _Transform());
    if (!rainbow) return;
    rainbow->GetTransform().SetPosition(position);
    // It goes at its own "RainbowEnd".
    if (auto* relay = rainbow->GetComponent<OnBehaviourHandler>()) {
        relay->OnAnimationStringEvent.Add([ref = Engine::Ref<Engine::SceneObject>(*rainbow)](const std::string& name) {
            if (Engine::SceneObject* self = ref.Get(); self && name == "RainbowEnd") Engine::Destroy(*self);
        });
    }
}

void ShamrockBonusVFX::ActivationCircleRainbow() { ShowObject(Child("CircleRainbow"), true); }

void ShamrockBonusVFX::SpawnFlower()
{
    const Data::VFXInfo* impact =
        BonusVFXInfo(_vfxController, Networking::BonusType::ShamrockBonus, Data::VFXInfo::VFXType::Impact);
    Engine::SceneObject* at = Child("CircleRainbow/FlowerShamrock");
    Engine::SceneObject* self = SelfObject();
    if (!impact || !at || !self) return;
    // The flower goes under the view's parent and only copies the marker's position, so it neither
    // moves nor disappears with the circle.
    Engine::SceneObject* flower = _vfxController->SpawnVFXObject(impact->prefab, self->GetTransform().Parent());
    if (flower) flower->GetTransform().SetPosition(at->GetTransform().Position());
}

} // namespace Quastrodel::Tuzmerel::Gameplay
