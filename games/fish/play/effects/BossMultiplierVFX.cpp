/*
 * Counts a won boss's prize up on screen in steps, then carries it to the winner's seat and ends.
 * The art's named animation events start the count and the flight. From there each finished text
 * count calls MultiplerTextStep, which schedules the next PlayCurrentTextStep after a pause, until
 * the steps run out and the hiding animation is triggered. That animation's own event disposes the
 * effect. _currentStep holds the next amount to show, and one clock supplies the lengths of counts
 * and pauses.
 */
#include "games/fish/play/effects/BossMultiplierVFX.h"

#include "engine/anim/Animator.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/shell/helpers/InternalTools.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Tuzmerel::Helpers::ObjectSorting;

// The sound members' names begin, and have before "ounter", the Cyrillic capital Es.
#define ES "\xD0\xA1"
// Indexed by the step being shown; six entries match the longest list InitSteps makes.
constexpr std::array<const char*, 6> STEP_SOUNDS = {"CoinsCount1",
                                                    ES "oin" ES "ounterSpecificValue21",
                                                    ES "oin" ES "ounterSpecificValue22",
                                                    ES "oin" ES "ounterSpecificValue23",
                                                    ES "oin" ES "ounterSpecificValue24",
                                                    ES "oin" ES "ounterSpecificValue25"};
// Indexed by the number of steps less one, so a two-step count ends with the second sound and a
// six-step count with the last.
constexpr std::array<const char*, 6> HIT_SOUNDS = {
    ES "oin" ES "ounterSpecificValue11", ES "oin" ES "ounterSpecificValue12", ES "oin" ES "ounterSpecificValue13",
    ES "oin" ES "ounterSpecificValue14", ES "oin" ES "ounterSpecificValue15", ES "oin" ES "ounterSpecificValue16"};
#undef ES

const char* BossSound(Networking::BossType type)
{
    switch (type) {
    case Networking::BossType::Mermaid: return "MermaidCatch";
    case Networking::BossType::Phoenix: return "PhoenixDeath2";
    case Networking::BossType::EmperorCrab: return "CrabDeath";
    case Networking::BossType::ThunderDragon: return "Roar2";
    // Other bosses have no sound here, and the constructor then plays none.
    default: return nullptr;
    }
}

} // namespace

namespace {
// Between one step's count and the next.
constexpr float STEP_PAUSE_SECONDS = 0.5f;

// factor × bet, held to the signed 64-bit range.
std::int64_t TimesBet(std::int64_t factor, std::int64_t bet)
{
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(factor, bet, &product)) return product;
    // On overflow neither factor can be zero, so comparing signs is enough to choose the limit.
    // For example 100 × 10^17 exceeds the range and gives the maximum.
    return (factor < 0) == (bet < 0) ? std::numeric_limits<std::int64_t>::max()
                                     : std::numeric_limits<std::int64_t>::min();
}
} // namespace

// Lists the amounts to count through. Bet 10 and multiplier 350 give d = 50 and the steps 1000,
// 1500, 2000, 2500, 3000, 3500. A multiplier of 100 or less gives just two amounts, so 40 with the
// same bet counts from 1000 down to 400.
std::vector<std::int64_t> BossMultiplierBonusVFX::InitSteps(std::int64_t bet, int multiplier)
{
    std::vector<std::int64_t> steps{TimesBet(100, bet)};
    if (multiplier > 100) {
        const int d = (multiplier - 100) / 5;
        for (int i = 1; i <= 4; ++i) steps.push_back(TimesBet(100 + i * d, bet));
    }
    // The last amount uses the multiplier itself, so what the division by 5 cuts off is not lost:
    // 108 steps through 101 to 104 and still ends on 108 times the bet.
    steps.push_back(TimesBet(multiplier, bet));
    return steps;
}

BossMultiplierBonusVFX::BossMultiplierBonusVFX(VFXController& controller, const Data::VFXInfo* info,
                                               Engine::Transform* parent, const BossMultiplierData& data)
    : VFXBase(controller, info, parent), _ownerPlaer(data.player), _steps(InitSteps(data.bet, data.multiplier)),
      _clock(controller.GetEngine() ? &controller.GetEngine()->GetTime() : nullptr)
{
    if (Engine::Runtime* engine = controller.GetEngine()) _tweens = NewGameTweenGroup(*engine);
    Engine::SceneObject* self = _selfObject.Get();
    if (self) {
        Engine::Transform& t = self->GetTransform();
        if (Engine::Transform* counter = t.Find("SpriteRendererBasedFont_Count")) {
            _counter = counter->GetSceneObject();
            if (auto* text = counter->GetSceneObject().GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>()) {
                text->size = 200.0f;
                text->sortingLayer = ObjectSorting::SortingLayer::Layer9;
                text->isCentering = true;
            }
        }
        if (Engine::Transform* icon = t.Find("Container/Model_Icon")) {
            if (auto* sorting = icon->GetSceneObject().GetComponent<ObjectSorting>()) {
                sorting->sortingOrder = 50;
                sorting->sortingLayer = ObjectSorting::SortingLayer::Layer5;
            }
        }
        t.SetPosition(data.bossPosition);
    }
    Action();
    if (const char* sound = BossSound(data.bossType)) controller.PlaySound(sound);
    if (OnBehaviourHandler* relay = self ? self->GetComponent<OnBehaviourHandler>() : nullptr) {
        // The relay and the handle are kept because the callback captures this effect and the
        // destructor has to remove it. The relay may go first, hence the reference that is checked
        // there.
        _onBehaviourHandler = relay;
        _eventsHandle =
            relay->OnAnimationStringEvent.Add([this](const std::string& name) { OnAnimationsEventHandler(name); });
        return;
    }
    // Without its art nothing would end the counter: it ends on the next frame.
    Engine::Log::Error("boss multiplier counter without its view or animation relay");
    EndAfter(false, 0.0f);
}

BossMultiplierBonusVFX::~BossMultiplierBonusVFX()
{
    if (OnBehaviourHandler* relay = _onBehaviourHandler.Get()) relay->OnAnimationStringEvent.Remove(_eventsHandle);
    if (_tweens) _tweens->Kill();
}

void BossMultiplierBonusVFX::SetTrigger(const char* trigger) const
{
    Engine::SceneObject* self = _selfObject.Get();
    if (auto* animator = self ? self->GetComponent<Engine::Animator>() : nullptr) animator->SetTrigger(trigger);
}

void BossMultiplierBonusVFX::Action()
{
    Engine::SceneObject* self = _selfObject.Get();
    if (!self) return;
    const auto& gameSize = _vfxController->Context().gameSize;
    const Engine::Vector2 size = gameSize ? gameSize() : Engine::Vector2{1920.0f, 1080.0f};
    // The counter opens at the middle of the game area, (960, 540) with the default size.
    self->GetTransform().SetPosition({size.x / 2.0f, size.y / 2.0f, 0.0f});
    SetTrigger("HeartShow");
}

void BossMultiplierBonusVFX::OnAnimationsEventHandler(const std::string& name)
{
    if (name == "Step1") {
        // Either event may be the one that starts the clock; if it is already running it is left
        // alone, so the timing is not reset halfway through a count.
        if (!_clock.Started()) _clock.Start();
        PlayCurrentTextStep(true);
    } else if (name == "Heart_Show") {
        if (!_clock.Started()) _clock.Start();
        MultiplerTextStep();
        Engine::SceneObject* self = _selfObject.Get();
        Engine::Transform* pivot = _ownerPlaer ? _ownerPlaer->BonusMultiplierTransform() : nullptr;
        // The count has already been set going above, so without a seat point it still runs, only
        // without the flight.
        if (!self || !pivot || !_tweens) return;
        // A repeated event replaces the earlier flight instead of letting two move the same view.
        // The new one waits 1 s and flies for 3 s to where the seat's point is now.
        _movementSequece.Kill();
        _movementSequece = _tweens->Sequence()
                               .AppendInterval(1.0f)
                               .Append(_tweens->DOMove(self->GetTransform(), pivot->Position(), 3.0f))
                               .SetTarget(self->GetTransform());
    } else if (name == "Heart_Hide") {
        Dispose(false);
    }
}

// Counts the text from the previous amount to the current one. The text's completion callback is
// what leads to the next step, and it relies on _currentStep having moved on by then.
void BossMultiplierBonusVFX::PlayCurrentTextStep(bool isCount)
{
    if (_currentStep >= static_cast<int>(_steps.size())) return;
    const std::int64_t value = _steps[static_cast<std::size_t>(_currentStep)];
    auto* text = _counter ? _counter->GetComponent<Tuzmerel::Helpers::SpriteRendererBasedText>() : nullptr;
    if (text)
        text->SetText(
            value, true, [this] { MultiplerTextStep(); }, _clock.Next(STEP_SECONDS), _oldStepValue);
    _oldStepValue = value;
    // The limit keeps the index inside the six sounds.
    _vfxController->PlaySound(STEP_SOUNDS[static_cast<std::size_t>(std::min(_currentStep, 5))]);
    if (isCount) ++_currentStep;
}

void BossMultiplierBonusVFX::MultiplerTextStep()
{
    // The text's callback does not belong to the tween group, so killing the group doesn't stop it
    // and it may still arrive after Dispose.
    if (_disposed) return;
    if (_currentStep < static_cast<int>(_steps.size())) {
        // The first amount appears at once, without the "Step" animation and pause that separate
        // later ones.
        if (_currentStep == 0) {
            PlayCurrentTextStep(true);
            return;
        }
        SetTrigger("Step");
        if (_tweens)
            Tuzmerel::Helpers::InternalTools::DoActionDelayed(
                *_tweens, [this] { PlayCurrentTextStep(true); }, _clock.Next(STEP_PAUSE_SECONDS));
        return;
    }
    // InitSteps always gives at least two amounts, so the subtraction cannot wrap below zero.
    const std::size_t last = std::min<std::size_t>(_steps.size(), HIT_SOUNDS.size()) - 1;
    _vfxController->PlaySound(HIT_SOUNDS[last]);
    SetTrigger("HeartHide");
}

void BossMultiplierBonusVFX::Dispose(bool force)
{
    if (_disposed) return;
    // Set before anything is torn down, so that a nested Dispose or a late text callback returns
    // at once.
    _disposed = true;
    _movementSequece.Kill();
    if (_tweens) _tweens->Kill();
    VFXBase::Dispose(force);
    // A forced end takes the effect down silently; only an ordinary one raises the finished event,
    // after the base has been disposed.
    if (!force) ActionEnd();
}

} // namespace Quastrodel::Tuzmerel::Gameplay
