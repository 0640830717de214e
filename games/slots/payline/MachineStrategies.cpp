/*
 * Sets how win frames light up and blink, how the machine reacts to the info popup, and which
 * level a bet index shows. The frame styles are const and hold only settings, so whatever changes
 * lives in the WinnerFrameItem passed in. OnCreated brings a new frame to its off state, later
 * blink steps go through ChangeBorderState, and ChangeState switches the frame as a whole. A
 * frame's parts are optional, so each pointer is tested before use.
 */
#include "games/slots/payline/MachineStrategies.h"

#include "engine/anim/Animator.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/slots/payline/AnimationSequence.h"
#include "games/slots/payline/SlotsMachineController.h"

#include <algorithm>

namespace Tarvolim::Slots {

// Flags a step leaves out are false: the second step keeps only the text animation state on, and
// the fourth has everything off. Only the first step overrides the text state.
LineBlinkTable StandardLineBlink()
{
    return {{{.enableFrames = true,
              .enableLine = true,
              .disableAnim = true,
              .overrideTextAnimationState = true,
              .textAnimationState = true},
             {.textAnimationState = true},
             {.enableFrames = true, .enableLine = true, .disableAnim = true, .textAnimationState = true},
             {}}};
}

const LineBlinkTable& IWinFrameStyle::BlinkTable() const
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const LineBlinkTable standard = StandardLineBlink();
    return standard;
}

// ---- BorderFrameStyle

void BorderFrameStyle::OnCreated(WinnerFrameItem& frame, bool) const
{
    if (frame._animation && frame._animationType == FrameAnimationType::FRAME_BY_FRAME) frame._animation->ResetAnimation();
    frame.SetElementState(false);
}

void BorderFrameStyle::ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int, bool) const
{
    // The frame number and restart flag are ignored here, so each step toggles the elements and
    // sorting orders in the same way.
    frame.SetElementState(state);
    if (frame._border) {
        frame._border->SetEnabled(state);
        frame._border->color = color;
    }
    if (frame._startIcon) {
        frame._startIcon->sortingOrder = state ? WinnerFrameItem::IconSortingOrderFront : WinnerFrameItem::IconSortingOrderBack;
    }
    if (frame._back) {
        frame._back->sortingOrder = state ? WinnerFrameItem::BackSortingOrderFront : WinnerFrameItem::BackSortingOrderBack;
    }
}

void BorderFrameStyle::ChangeState(WinnerFrameItem& frame, bool state) const
{
    if (Engine::SceneObject* object = frame._object.Get()) object->SetActive(true);
    frame.SetElementState(state);
}

// ---- AnimatedFrameStyle

void AnimatedFrameStyle::OnCreated(WinnerFrameItem& frame, bool bonusBackground) const
{
    // The animated icon over the still one; the round's background replaces the plain one.
    if (frame._back && bonusBackground) frame._back->SetEnabled(false);
    if (Engine::SceneObject* object = frame._object.Get()) {
        if (Engine::Transform* mask = object->GetTransform().Find("Mask")) {
            if (auto* sprite = mask->GetSceneObject().GetComponent<Engine::SpriteMask>()) {
                sprite->frontSortingOrder = WinnerFrameItem::MaskFrontSortingOrder;
            }
        }
    }
    if (frame._icon) frame._icon->GetSceneObject().SetActive(false);
    // Without a cover, ChangeBorderState below hides this icon again together with the mask; a
    // covering frame skips that and keeps it showing.
    if (frame._startIcon) frame._startIcon->GetSceneObject().SetActive(true);
    if (frame._animation) frame._animation->ResetAnimation();
    // Passing the border's own colour back keeps its tint, and the restart flag makes the off step
    // also move the parts to the back orders and rewind the animation.
    ChangeBorderState(frame, false, frame._border ? frame._border->color : Engine::Color::White(), 0, true);
    if (_cover == Cover::Symbol) {
        if (Engine::SceneObject* covered = frame._covered.Get()) covered->SetActive(false);
    }
}

void AnimatedFrameStyle::OnDisposed(WinnerFrameItem& frame) const
{
    // Undoes the hiding done in OnCreated; without it the covered symbol would stay hidden once
    // its frame is gone.
    if (_cover != Cover::Symbol) return;
    if (Engine::SceneObject* covered = frame._covered.Get()) covered->SetActive(true);
}

void AnimatedFrameStyle::ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                                           bool restartAnimation) const
{
    // The bonus frame shows only its amount: border, icon and animation stay off.
    state = state && !frame.isBonusElement;
    if (frame._border) {
        frame._border->SetEnabled(state);
        frame._border->color = color;
    }
    const bool covers = _cover == Cover::Symbol;
    // A covering frame replaces a hidden symbol, so hiding its icon on an off step would leave
    // that symbol's place without a picture.
    if (restartAnimation && !covers) {
        if (frame._mask) frame._mask->SetActive(state);
        if (frame._startIcon) frame._startIcon->GetSceneObject().SetActive(state);
    }
    // Only an uncovered frame on an off step without restart skips this. After step one of the
    // standard table, step two turns the border off but leaves the parts at the front orders.
    if (state || restartAnimation || covers) {
        const auto sort = [state](int front, int back) { return state ? front : back; };
        const int icon = sort(WinnerFrameItem::IconSortingOrderFront, WinnerFrameItem::IconSortingOrderBack);
        if (frame._icon) frame._icon->sortingOrder = icon;
        if (frame._startIcon) frame._startIcon->sortingOrder = icon;
        if (frame._back) frame._back->sortingOrder = sort(WinnerFrameItem::BackSortingOrderFront, WinnerFrameItem::BackSortingOrderBack);
        if (frame._glow) frame._glow->sortingOrder = sort(WinnerFrameItem::GlowSortingOrderFront, WinnerFrameItem::GlowSortingOrderBack);
    }
    AnimationSequence* animation = frame._animation;
    if (state) {
        frame.IsActive = true;
        if (animation) {
            if (restartAnimation) {
                animation->Stop();
                animation->ResetAnimation();
            }
            animation->Play(_framesPerSecond, true, animationFrame);
        }
    } else if (restartAnimation && animation) {
        // An off step without restart never gets here, so the animation runs on while the border
        // is dark.
        animation->Stop();
        animation->ResetAnimation();
    }
}

void AnimatedFrameStyle::ChangeState(WinnerFrameItem& frame, bool state) const
{
    Engine::SceneObject* object = frame._object.Get();
    if (!object) return;
    if (!state) {
        if (auto* animator = object->GetComponent<Engine::Animator>()) animator->SetBool("IsStart", false);
    }
    object->SetActive(state);
}

// ---- FrameByFrameStyle

void FrameByFrameStyle::OnCreated(WinnerFrameItem& frame, bool bonusBackground) const
{
    frame._animationType = FrameAnimationType::FRAME_BY_FRAME;
    // The two backgrounds exclude each other: a bonus frame shows _backBonusGame, any other shows
    // _back.
    if (frame._back) frame._back->SetEnabled(!bonusBackground);
    if (frame._backBonusGame) frame._backBonusGame->SetEnabled(bonusBackground);
    if (_options.maskFrontSortingOrder) {
        if (Engine::SceneObject* object = frame._object.Get()) {
            if (Engine::Transform* mask = object->GetTransform().Find("Mask")) {
                if (auto* sprite = mask->GetSceneObject().GetComponent<Engine::SpriteMask>()) {
                    sprite->frontSortingOrder = *_options.maskFrontSortingOrder;
                }
            }
        }
    }
    // The still icon never shows; the animated one carries the symbol.
    if (frame._icon) frame._icon->SetEnabled(false);
    if (frame._startIcon) frame._startIcon->SetEnabled(true);
    if (frame._animation) frame._animation->ResetAnimation();
    frame.IsActive = false;
    if (frame._textAmount) frame._textAmount->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    // With disableAnim set, this off step also disables the mask and the animated icon enabled
    // above, and applies the unlit orders if there are any.
    ChangeBorderState(frame, false, Engine::Color{0.0f, 0.0f, 0.0f, 0.0f}, 0, true);
}

void FrameByFrameStyle::ApplySortingOrders(WinnerFrameItem& frame, const SortingOrders& orders) const
{
    // The names cross over: orders.icon goes to _startIcon, the animated icon, while
    // orders.startIcon goes to _icon, the still one.
    if (frame._startIcon) frame._startIcon->sortingOrder = orders.icon;
    if (frame._back) frame._back->sortingOrder = orders.back;
    if (frame._glow) frame._glow->sortingOrder = orders.glow;
    if (frame._icon) frame._icon->sortingOrder = orders.startIcon;
}

void FrameByFrameStyle::ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int,
                                          bool disableAnim) const
{
    // Only lighting is refused for the bonus frame; off steps still pass through, so the
    // switch-off in OnCreated works for it too.
    if (state && frame.isBonusElement) return;
    if (frame._border) {
        frame._border->SetEnabled(state);
        frame._border->color = color;
    }
    if (disableAnim) {
        if (frame._mask) frame._mask->SetActive(state);
        if (frame._startIcon) frame._startIcon->SetEnabled(state);
    }
    AnimationSequence* animation = frame._animation;
    if (state) {
        // Done before the animation check, so a frame without an animation still gets its lit
        // orders and becomes active.
        if (_options.lit) ApplySortingOrders(frame, *_options.lit);
        frame.IsActive = true;
        if (!animation) return;
        if (disableAnim) {
            animation->Stop();
            animation->ResetAnimation();
        }
        if (_options.retimeRunningAnimation) {
            animation->PlayInPlace(_options.framesPerSecond, true);
        } else {
            animation->Play(_options.framesPerSecond, true);
        }
    } else if (disableAnim) {
        // An off step without disableAnim changes the border alone: mask, icon, orders and
        // animation stay as the last lit step left them.
        if (_options.unlit) ApplySortingOrders(frame, *_options.unlit);
        if (animation) {
            animation->Stop();
            animation->ResetAnimation();
        }
    }
}

void FrameByFrameStyle::ChangeState(WinnerFrameItem& frame, bool state) const
{
    Engine::SceneObject* object = frame._object.Get();
    if (state || !object) return;
    if (auto* animator = object->GetComponent<Engine::Animator>()) animator->SetBool("IsStart", false);
}

// ---- Info popup reactions

void HideMachineUnderInfoPopup::OnInfoPopupShown(Engine::SceneObject& machine, const WinFrames&, bool shown)
{
    machine.SetActive(!shown);
}

void RestartFirstFrameAmount::OnInfoPopupShown(Engine::SceneObject&, const WinFrames& frames, bool)
{
    // The pointers are not tested, so the list must hold no empty entries. Opening and closing do
    // the same thing, since the shown flag is ignored.
    for (const auto& frame : frames) frame->UpdateAnimation(frame->index == 1);
}

// ---- Bet levels

int IndexPlusOneLevels::TopIndex(std::size_t betCount) const
{
    // With a maximum of 9, 5 bets give 4 and 20 bets give 9; an empty list gives -1.
    return std::min(static_cast<int>(betCount) - 1, _maxIndex);
}

int IndexPlusOneLevels::Level(int betIndex, const std::vector<int>&) const { return betIndex + 1; }

int LevelsByFirstBet::Level(int betIndex, const std::vector<int>& bets) const
{
    // A first bet of 0 or below would break the division, and an index outside the list has no
    // bet, so both show level 0. With bets 20, 50 and 100, index 1 gives 50 / 20 = 2.
    if (bets.empty() || bets.front() <= 0 || betIndex < 0 || static_cast<std::size_t>(betIndex) >= bets.size()) return 0;
    return bets[static_cast<std::size_t>(betIndex)] / bets.front();
}

int FixedLevelTable::TopIndex(std::size_t betCount) const { return static_cast<int>(betCount) - 1; }

int FixedLevelTable::Level(int betIndex, const std::vector<int>&) const
{
    if (_levels.empty() || betIndex < 0) return 0;
    // The index is clamped to the last entry: with levels 1, 2 and 5, index 7 becomes 2 and shows
    // 5.
    return _levels[std::min(static_cast<std::size_t>(betIndex), _levels.size() - 1)];
}

} // namespace Tarvolim::Slots
