/*
 * Runs the reels: strip copies slide down, wrap round and come to rest with a chosen stop on the
 * line, while their cells pulse or turn into coins. For a spin, MoveUp winds a copy up, Move then
 * shifts it frame by frame, and StopMove takes the distance left to the stop and jumps or glides
 * there. The copy raises its end event, and the column counts bounces until the reel rests, then
 * tells the machine. MoveUp must come before the next StopMove, since a copy accepts one stop per
 * spin. The geometry functions hold no state.
 */
#include "games/slots/payline/Reels.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/slots/payline/SlotsMachineController.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tarvolim::Slots {

namespace {
constexpr float SHADOW_ALPHA = 0.6f;
constexpr float SHADOW_FADE_SECONDS = 0.5f;
} // namespace

namespace ReelGeometry {

float Wrap(float y, float size, float cell)
{
    // With 10 cells of 1.6 the size is 16 and the limit -20.8, so a copy at -21 goes to 11.
    // Jumping by exactly two strip lengths keeps its offset to the other copies a whole number of
    // strips.
    return y <= -(size + 3.0f * cell) ? y + 2.0f * size : y;
}

float WrapTarget(float y, float size, float cell)
{
    if (y <= -(size + 3.0f * cell)) return y + 2.0f * size;
    // With a size of 16, a target of 16 becomes -16, while 15.9 stays.
    if (y >= size) return y - 2.0f * size;
    return y;
}

float DeltaToStop(std::span<const float> candidates, float size)
{
    float best = 10000.0f;
    for (float a : candidates) {
        // With a size of 16, the heights {-3.2, 14.4} become 12.8 and 14.4, and 12.8 wins. A
        // height of 0 is passed over, so {0, 16} gives 16: a cell already on the line runs one
        // more full strip.
        if (a < 0.0f) a += size;
        if (a > 0.0f && a < best) best = a;
    }
    return best;
}

std::optional<std::array<int, 3>> Window(const std::vector<int>& strip, int stop)
{
    const int length = static_cast<int>(strip.size());
    if (length == 0 || stop < 0 || stop >= length) return std::nullopt;
    // The remainder of a negative number is negative in C++, hence the added length. For the strip
    // {4, 7, 2} and stop 0, index -1 becomes 2 and the window is {2, 4, 7}.
    const auto at = [&](int i) { return strip[static_cast<std::size_t>((i % length + length) % length)]; };
    return std::array<int, 3>{at(stop - 1), at(stop), at(stop + 1)};
}

int LosingIndex(const std::vector<int>& strip, bool checkOnlyForBonuses, int bonusSymbol, std::span<const int> wilds)
{
    const int length = static_cast<int>(strip.size());
    const auto isSpecial = [&](int id) {
        return id == bonusSymbol || std::find(wilds.begin(), wilds.end(), id) != wilds.end();
    };
    // The strip {1, 1, 2, 3} without special symbols fails at i = 1 with (1, 1, 2) and passes at i
    // = 2 with (1, 2, 3). Stop 0 is tried at i = length; later steps repeat earlier windows. For a
    // strip of zero or one cell the loop does not run, so there is no remainder by zero.
    for (int i = 1; i <= 2 * length - 2; ++i) {
        const int a = strip[static_cast<std::size_t>((i - 1) % length)];
        const int b = strip[static_cast<std::size_t>(i % length)];
        const int c = strip[static_cast<std::size_t>((i + 1) % length)];
        if (isSpecial(a) || isSpecial(b) || isSpecial(c)) continue;
        if (!checkOnlyForBonuses && (a == b || b == c || a == c)) continue;
        return i % length;
    }
    return 0;
}

bool CountsBonus(const std::array<int, 3>& window, int bonusSymbol)
{
    // Two bonuses in one window do not count: {9, 2, 9} with bonus 9 gives false.
    return std::count(window.begin(), window.end(), bonusSymbol) == 1;
}

} // namespace ReelGeometry

// ---- SlotsItem

SlotsItem::SlotsItem(const Engine::SceneObject* viewTemplate, Engine::Transform& container, Engine::SpritePtr sprite,
                     int number_, int posNum_, std::optional<Engine::Vector3> scale, float cellHeight, int bonusSymbol,
                     Engine::TweenFactory& tweens, Engine::TweenManager& kills)
    : number(number_), posNum(posNum_), InitialSprite(sprite), _tweens(&tweens), _kills(&kills)
{
    Engine::SceneObject& parent = container.GetSceneObject();
    Engine::SceneObject* object = nullptr;
    if (viewTemplate && parent.GetSceneManager()) {
        object = &parent.GetSceneManager()->Instantiate(*viewTemplate, &parent);
    } else {
        object = &parent.CreateChild("Item");
    }
    selfObject = Engine::Ref<Engine::SceneObject>(object);
    object->SetName(fmt::format("Item_Slot_{}_({})", posNum, number));
    Engine::Transform& transform = object->GetTransform();
    // Cell 1 sits at the copy's origin and cell 0 one cell below it, at -1.6 for a cell height of
    // 1.6.
    transform.SetLocalPosition({0.0f, ReelGeometry::CellY(posNum, cellHeight), 0.0f});
    if (auto* renderer = object->GetComponent<Engine::SpriteRenderer>()) {
        renderer->SetSprite(sprite);
        renderer->sortingOrder = 5;
    }
    if (auto* animator = object->GetComponent<Engine::Animator>()) {
        animator->SetEnabled(number == bonusSymbol);
    }
    if (scale) transform.SetLocalScale(*scale);
    // Read after the scale is applied, because the pulses grow from this value and return to it.
    _initialScale = transform.LocalScale();
}

SlotsItem::~SlotsItem() { KillTweens(); }

Engine::Transform* SlotsItem::selfTransform() const
{
    Engine::SceneObject* object = selfObject.Get();
    return object ? &object->GetTransform() : nullptr;
}

Engine::SpriteRenderer* SlotsItem::spriteRenderer() const
{
    Engine::SceneObject* object = selfObject.Get();
    return object ? object->GetComponent<Engine::SpriteRenderer>() : nullptr;
}

void SlotsItem::SetBonusGameAnimationState(bool active)
{
    Engine::SceneObject* object = selfObject.Get();
    if (!object) return;
    if (auto* animator = object->GetComponent<Engine::Animator>()) animator->SetBool("Active", active);
}

// Ends whatever tweens run on the object, not just the pulses.
void SlotsItem::KillTweens()
{
    if (Engine::SceneObject* object = selfObject.Get()) _kills->KillTweens(*object);
}

void SlotsItem::PlayScaleAnimation()
{
    // The counter falls at the start of each way down: 2 becomes 1, which allows a second pulse,
    // then 1 becomes 0 and the chain ends. Killing the old tweens first keeps a repeated call from
    // running two chains at once.
    _currentScaleCycle = 2;
    KillTweens();
    PlayScaleUp();
}

void SlotsItem::PlayScaleUp()
{
    Engine::Transform* transform = selfTransform();
    if (!transform) return;
    // The target comes from the initial scale, not the current one, so a restart in mid-pulse does
    // not make the symbol grow: 0.8 always goes to 1.04.
    _tweens->DOScale(*transform, _initialScale.x * 1.3f, 0.5f).SetEase(Engine::Ease::Linear).OnComplete([this] {
        PlayScaleDown();
    });
}

void SlotsItem::PlayScaleDown()
{
    --_currentScaleCycle;
    Engine::Transform* transform = selfTransform();
    if (!transform) return;
    _tweens->DOScale(*transform, _initialScale.x, 0.5f).SetEase(Engine::Ease::Linear).OnComplete([this] {
        // Setting the counter to 0 from outside lets the current pulse finish and starts no other.
        if (_currentScaleCycle > 0) PlayScaleUp();
    });
}

void SlotsItem::SetCoin(bool coin)
{
    isCoin = coin;
    Engine::SceneObject* object = selfObject.Get();
    if (!object) return;
    if (Engine::Transform* overlay = object->GetTransform().Find("Sprite_Coin")) {
        overlay->GetSceneObject().SetActive(coin);
        if (auto* renderer = overlay->GetSceneObject().GetComponent<Engine::SpriteRenderer>())
            renderer->SetEnabled(false);
    }
    // The connection is made once and kept when the coin is taken away, so repeated calls do not
    // add handlers. It belongs to the item, as the handler uses the item.
    if (!coin || _animationEvents.Connected()) return;
    if (auto* animator = object->GetComponent<Engine::Animator>()) {
        _animationEvents = animator->eventFired.Connect([this](const Engine::AnimationEvent& event) {
            if (event.parameter != Engine::AnimationEventParameter::String || event.stringParameter != "end") return;
            if (Engine::SpriteRenderer* renderer = spriteRenderer()) renderer->SetEnabled(true);
        });
    }
}

Engine::SpriteRenderer* SlotsItem::CoinRenderer() const
{
    Engine::SceneObject* object = selfObject.Get();
    Engine::Transform* overlay = object ? object->GetTransform().Find("Sprite_Coin") : nullptr;
    return overlay ? overlay->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
}

void SlotsItem::SetCoinAnimationState(bool coin)
{
    if (Engine::SpriteRenderer* renderer = spriteRenderer()) renderer->SetEnabled(!coin);
    if (Engine::SpriteRenderer* overlay = CoinRenderer()) overlay->SetEnabled(coin);
}

void SlotsItem::PlayCoinAnimation()
{
    Engine::SceneObject* object = selfObject.Get();
    auto* animator = object ? object->GetComponent<Engine::Animator>() : nullptr;
    if (!animator) return;
    // The constructor turned the animator off for symbols other than the bonus, so it has to be on
    // before the trigger is set.
    animator->SetEnabled(true);
    animator->SetTrigger("Coin");
}

// ---- BlockOfSlots

BlockOfSlots::BlockOfSlots(SlotsMachineController& machine, Engine::Transform& container, int id_, int amountOfTiles,
                           int columnId)
    : id(id_), _machine(&machine), _columnId(columnId)
{
    _cell = machine.Def().cellHeight;
    _size = static_cast<float>(amountOfTiles) * _cell;
    // With a cell of 1.6 this is 1.6 / 0.035 × 0.85, about 38.9 units per second at speed factor
    // 1.
    _immediateMoveSpeed = _cell / oneCellMoveementDuration * _immediateMoveSpeedCoeff;
    Engine::SceneObject& object = container.GetSceneObject().CreateChild(fmt::format("Block_{}", id));
    // Copies are stacked one strip length apart, copy 0 lowest.
    object.GetTransform().SetLocalPosition({0.0f, _size * static_cast<float>(id), 0.0f});
    _object = Engine::Ref<Engine::SceneObject>(&object);
}

BlockOfSlots::~BlockOfSlots() { _windUp.Kill(); }

// Needs the scene object to be alive, unlike Y and SetY, which cope with its absence.
Engine::Transform& BlockOfSlots::SelfTransform() const { return _object.Get()->GetTransform(); }

float BlockOfSlots::Y() const
{
    Engine::SceneObject* object = _object.Get();
    return object ? object->GetTransform().LocalPosition().y : 0.0f;
}

void BlockOfSlots::SetY(float y)
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    Engine::Vector3 p = object->GetTransform().LocalPosition();
    p.y = y;
    object->GetTransform().SetLocalPosition(p);
}

void BlockOfSlots::MoveUp(int)
{
    Engine::SceneObject* object = _object.Get();
    if (!object) return;
    _accelerationMultiplier = 1.0f;
    _stoppedAfterSpin = false;
    _moveImmediately = true;
    _start = object->GetTransform().LocalPosition();
    // While this is set the wind-up tween owns the height and Move does nothing; the tween's end
    // clears it.
    _startingSpin = true;
    _isFinishing = false;
    // An older tween on the object would pull against the wind-up.
    _machine->Tweens().KillTweens(*object);
    _windUp = _machine->MachineTweens()
                  .DOLocalMoveY(object->GetTransform(), _start.y + WIND_UP_DISTANCE, WIND_UP_DURATION)
                  .OnComplete([this] {
                      _startingSpin = false;
                      _start = SelfTransform().LocalPosition();
                  });
    _speed = _machine->SpinAnimationSpeed();
}

void BlockOfSlots::Move(float acceleration)
{
    if (_startingSpin) return;
    float y = Y();
    if (_moveImmediately || _isFinishing) {
        if ((_isFinishing || _machine->Gliding()) && !_fastStop) {
            // The clamp also slows a fast copy at once: a factor of 1 drops to 0.6 in its first
            // gliding frame.
            _speed = std::clamp(_speed + _accelerationMultiplier * acceleration, MIN_SPEED, MAX_BONUS_SPEED);
        }
        // At factor 1 and 60 frames per second a step is about 0.65 units.
        const float step = _immediateMoveSpeed * _machine->DeltaTime() * _speed;
        y -= step;
        SetY(y);
        if (_isFinishing) {
            // The distance left is counted instead of comparing heights, because a wrap may lift
            // the copy by two strip lengths on the way.
            _movementDelta -= step;
            if (_movementDelta <= 0.0f) {
                FinishStopAnimation();
                // The last step may overshoot: with 0.2 left and a step of 0.3 the copy is too low
                // by 0.1. FinishStopAnimation has put it on the target, so the height is read
                // again, or the SetY below would restore the overshoot.
                y = Y();
            }
        }
    }
    SetY(ReelGeometry::Wrap(y, _size, _cell));
}

void BlockOfSlots::StopMove(float deltaMovement, bool fastStop)
{
    if (_stoppedAfterSpin) return;
    // A stop during the wind-up ends the wind-up where it is, so the distance measured now
    // still brings the stop cell onto the line.
    if (_startingSpin) {
        _windUp.Kill();
        // Cleared by hand, since Move would otherwise stay idle and a glide would never begin.
        _startingSpin = false;
    }
    _stoppedAfterSpin = true;
    _movementDelta = deltaMovement;
    _fastStop = fastStop;
    if (_machine->Gliding() || fastStop) {
        // The target is worked out before the copy moves again, as the distance holds for its
        // present height. A glide leaves the rest to Move; a quick stop finishes within this call.
        _targetFinishPosition = SelfTransform().LocalPosition();
        _targetFinishPosition.y = ReelGeometry::WrapTarget(Y() - deltaMovement, _size, _cell);
        _isFinishing = true;
        if (fastStop) {
            SetY(_targetFinishPosition.y);
            FinishStopAnimation();
        }
        return;
    }
    _moveImmediately = false;
    SetY(ReelGeometry::WrapTarget(Y() - deltaMovement, _size, _cell));
    _targetFinishPosition = SelfTransform().LocalPosition();
    _machine->PlayStopSpinSoundByColumnId(_columnId);
    OnMoveEndedEvent.Raise(_columnId);
}

// Ends a glide or a quick stop, and relies on StopMove having set the target. The sound here is
// for quick stops; a plain stop plays its own in StopMove.
void BlockOfSlots::FinishStopAnimation()
{
    _isFinishing = false;
    _stoppedAfterSpin = true;
    SetY(_targetFinishPosition.y);
    OnMoveEndedEvent.Raise(_columnId);
    if (_fastStop) _machine->PlayStopSpinSoundByColumnId(_columnId);
}

void BlockOfSlots::SetPosition(float cellsCount)
{
    // No wrap is applied here: 3 cells of 1.6 lower the copy by 4.8 wherever it stands.
    SetY(Y() - _cell * cellsCount);
}

// ---- ColumnItem

ColumnItem::ColumnItem(Engine::SceneObject& self, int index, SlotsMachineController& slotsMachineController)
    : _machine(&slotsMachineController), _selfObject(&self), _index(index)
{
    // A child that is not found leaves its reference empty, and the methods that use it then do
    // nothing.
    if (Engine::Transform* slots = self.GetTransform().Find("Slots")) _slots = Engine::Ref(&slots->GetSceneObject());
    if (Engine::Transform* shadow = self.GetTransform().Find("shadow")) _shadow = Engine::Ref(&shadow->GetSceneObject());
    if (Engine::Transform* fire = self.GetTransform().Find("FireBorder"))
        _fireBorder = Engine::Ref(&fire->GetSceneObject());
    currentState = ColumnState::None;
    SetShadowState(false);
    UpdateFireBorderState(false);
}

void ColumnItem::UpdateFireBorderState(bool active)
{
    if (Engine::SceneObject* fire = _fireBorder.Get()) fire->SetActive(active);
}

Engine::Transform* ColumnItem::Transform() const
{
    Engine::SceneObject* slots = _slots.Get();
    return slots ? &slots->GetTransform() : nullptr;
}

void ColumnItem::SetShadowState(bool active)
{
    // A fade still running is ended first, or its completion could hide a shade that was just
    // switched on.
    _shadowFade.Kill();
    _shadowState = active;
    if (Engine::SceneObject* shadow = _shadow.Get()) shadow->SetActive(active);
}

void ColumnItem::FadeShadowState(bool active)
{
    if (active == _shadowState) return;
    // Records what was asked for, not what is visible yet, so the opposite request can turn a fade
    // round halfway.
    _shadowState = active;
    Engine::SceneObject* shadow = _shadow.Get();
    auto* renderer = shadow ? shadow->GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (!renderer) {
        if (shadow) shadow->SetActive(active);
        return;
    }
    _shadowFade.Kill();
    if (active) {
        shadow->SetActive(true);
        // The fade in starts from clear, even when it interrupts a fade out.
        renderer->color.a = 0.0f;
        _shadowFade = Engine::DOFade(_machine->MachineTweens(), *renderer, SHADOW_ALPHA, SHADOW_FADE_SECONDS);
        return;
    }
    // The callback holds its own reference to the shade, not the column, so it does not depend on
    // the column still existing.
    Engine::Ref<Engine::SceneObject> target = _shadow;
    _shadowFade = Engine::DOFade(_machine->MachineTweens(), *renderer, 0.0f, SHADOW_FADE_SECONDS).OnComplete([target] {
        if (Engine::SceneObject* object = target.Get()) object->SetActive(false);
    });
}

void ColumnItem::UpdateCountOfBlocks()
{
    // The reel rests once as many copies as its stop style asks for have ended their bounce.
    if (++_countOfBlocks < _machine->ReelStop().BouncesToRest(_machine->Def().blockCount)) return;
    // Reset before the machine is told, so a spin started from that signal counts from zero.
    _countOfBlocks = 0;
    OnColumnMoveEndedEventHandler();
}

void ColumnItem::OnColumnMoveEndedEventHandler()
{
    // The state is set before the signal, so the machine already sees this reel as stopped when it
    // handles it.
    currentState = ColumnState::Stopped;
    UpdateFireBorderState(false);
    _machine->SignalColumnEnded(*this);
}

// ---- SlotsScaleController

std::optional<Engine::Vector3> SlotsScaleController::GetScale(int index) const
{
    // No value tells the SlotsItem constructor to leave the template's scale alone.
    if (!_def->scaleSymbolsById) return std::nullopt;
    const float s = _def->SymbolScale(index);
    return Engine::Vector3{s, s, s};
}

} // namespace Tarvolim::Slots
