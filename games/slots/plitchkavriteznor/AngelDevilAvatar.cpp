/*
 * Turns the slot machine's events into avatar animations, background swaps and timed screen fades.
 * The constructor looks its scene objects up once and puts the devil's screen up; after that the
 * handlers pick an animator state or trigger from the spin's numbers and queue delayed steps as
 * sequences in one tween group. The delayed callbacks hold this, so the group has to be killed
 * before the object goes, which the destructor does. An object that isn't found is skipped by the
 * helpers, so a template without one piece loses only that piece.
 */
#include "games/slots/plitchkavriteznor/AngelDevilAvatar.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/slots/payline/SlotsMachineController.h"

namespace Tarvolim::PlitchKavritEznor {

namespace {

// A null root and a path that leads nowhere end the same way: one logged error and a Ref holding
// null, so construction goes on.
Engine::Ref<Engine::SceneObject> Child(Engine::SceneObject* root, std::string_view path)
{
    Engine::SceneObject* found = root ? Engine::FindChild(*root, path) : nullptr;
    if (!found) Engine::Log::Error("GameInterfacePage: '{}' is missing from the game template", path);
    return Engine::Ref<Engine::SceneObject>(found);
}

Engine::Animator* AnimatorOf(const Engine::Ref<Engine::SceneObject>& object)
{
    Engine::SceneObject* o = object.Get();
    return o ? o->GetComponent<Engine::Animator>() : nullptr;
}

void SetShown(const Engine::Ref<Engine::SceneObject>& object, bool shown)
{
    if (Engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

} // namespace

// The context member is declared first in the class, so it is set before the later initializers
// read it. The machine is dereferenced here and must not be null.
AngelDevilAvatar::AngelDevilAvatar(const Slots::ReactionContext& context)
    : _c(context), _devil(Child(_c.hudPage, "Avatar")), _angel(Child(_c.hudPage, "AvatarAngel")),
      _background(Child(_c.backCanvas, "Image_Background")),
      _bonusBackground(Child(_c.backCanvas, "Image_BonusGameBackground")), _fade(Child(_c.frontCanvas, "FadePopup")),
      _tweens(std::make_unique<Engine::TweenGroup>(_c.machine->MachineTweens()))
{
    SetShown(_fade, false);
    ShowAngel(false);
    PlayDevil("AvatarIdleAnimation");
}

AngelDevilAvatar::~AngelDevilAvatar() { _tweens->Kill(); }

void AngelDevilAvatar::PlayDevil(std::string_view state)
{
    if (Engine::Animator* animator = AnimatorOf(_devil)) animator->Play(state);
}

void AngelDevilAvatar::AngelTrigger(std::string_view trigger)
{
    if (Engine::Animator* animator = AnimatorOf(_angel)) animator->SetTrigger(trigger);
}

void AngelDevilAvatar::ShowAngel(bool angel)
{
    SetShown(_background, !angel);
    SetShown(_bonusBackground, angel);
    SetShown(_devil, !angel);
    SetShown(_angel, angel);
}

// Each call adds a sequence and cancels none. Delays of 4.5 and 3.6 show the fade at 4.5 s and
// hide it at 8.1 s; if two calls overlap, one's hide ends the other's fade too.
void AngelDevilAvatar::SetFadeEffectBetweenScreens(float mainDelay, float fadeOffDelay)
{
    Engine::Tween fade = _tweens->Sequence();
    fade.AppendInterval(mainDelay);
    fade.AppendCallback([this] {
        SetShown(_fade, true);
        if (Engine::Animator* animator = AnimatorOf(_fade)) animator->Play("FadeAnimation");
    });
    fade.AppendInterval(fadeOffDelay);
    fade.AppendCallback([this] { SetShown(_fade, false); });
}

void AngelDevilAvatar::StartBonusGameAvatarAnimation()
{
    PlayDevil("AvatarBonusGameStartAnimation");
    SetFadeEffectBetweenScreens(4.5f, 3.6f);
    _c.machine->StopSound("Background");
}

void AngelDevilAvatar::OnSpinStart(bool wheelSeries)
{
    if (!wheelSeries) PlayDevil("AvatarIdleAnimation");
}

void AngelDevilAvatar::OnEvaluated(const Slots::SpinReaction& spin)
{
    const double bet = spin.totalBet;
    if (spin.angelSpins) {
        if (spin.earn > 100.0 * bet) {
            AngelTrigger("VeryHappy");
            _isSecondLose = false;
        } else if (spin.earn > 20.0 * bet) {
            AngelTrigger("Happy");
            _isSecondLose = false;
        } else if (spin.earn > 5.0 * bet) {
            _c.machine->PlaySound("GuitarPlay");
            AngelTrigger("GuitarPlay");
            _isSecondLose = false;
        } else if (spin.earn > 0.0) {
            // Leaves the loss flag alone, so loss, small win, loss plays Sad, RegularWin, Fly.
            AngelTrigger("RegularWin");
        } else {
            AngelTrigger(_isSecondLose ? "Fly" : "Sad");
            _isSecondLose = !_isSecondLose;
        }
    }
    if (spin.earn > 0.0 && !spin.wheelSeries) {
        if (spin.bonusFlagPending) {
            StartBonusGameAvatarAnimation();
        } else {
            PlayDevil("AvatarExcitedAnimation");
        }
    }
    if (spin.earn <= 0.0 && !spin.angelSpins)
        PlayDevil(spin.shells >= 3 ? "AvatarHappyJumpAnimation" : "AvatarNoAnimation");
}

void AngelDevilAvatar::OnFeatureIntroduction(bool scatter)
{
    if (scatter) {
        PlayDevil("AvatarHappyJumpAnimation");
    } else {
        StartBonusGameAvatarAnimation();
    }
}

void AngelDevilAvatar::OnWheelResult()
{
    HideDevilAndShowAngel();
    SetFadeEffectBetweenScreens(1.7f, 2.0f);
}

void AngelDevilAvatar::OnTotalPopupAfterLines(bool wheelSeries)
{
    if (wheelSeries) SetFadeEffectBetweenScreens(4.0f, 5.0f);
}

void AngelDevilAvatar::OnWinnerPopupClosed(bool wheelSeries)
{
    // The fade is up from 0.2 s to 1.2 s, so the swap at 1 s happens under it.
    if (wheelSeries) SetFadeEffectBetweenScreens(0.2f, 1.0f);
    Engine::Tween swap = _tweens->Sequence();
    swap.AppendInterval(1.0f);
    swap.AppendCallback([this] { HideAngelAndShowDevil(); });
    PlayDevil("AvatarIdleAnimation");
}

std::unique_ptr<Slots::ISlotReactions> MakeAngelDevilAvatar(const Slots::ReactionContext& context)
{
    return std::make_unique<AngelDevilAvatar>(context);
}

} // namespace Tarvolim::PlitchKavritEznor
