#pragma once

#include "engine/anim/Fwd.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Fwd.h"
#include "games/slots/common/SlotReactions.h"
#include "games/slots/payline/PaylineDef.h"

#include <memory>
#include <string_view>

namespace Tarvolim::PlitchKavritEznor {

// The HUD's devil on the normal screen and angel on the wheel's screen: the devil plays
// animator states, the angel takes triggers, and a screen fade covers each swap.
class AngelDevilAvatar final : public Slots::ISlotReactions {
public:
    explicit AngelDevilAvatar(const Slots::ReactionContext& context);
    ~AngelDevilAvatar() override;

    void OnSpinStart(bool wheelSeries) override;
    void OnEvaluated(const Slots::SpinReaction& spin) override;
    void OnFeatureIntroduction(bool scatter) override;
    void OnWheelResult() override;
    void OnTotalPopupAfterLines(bool wheelSeries) override;
    void OnWinnerPopupClosed(bool wheelSeries) override;

    void PlayDevil(std::string_view state);
    void AngelTrigger(std::string_view trigger);
    void HideDevilAndShowAngel() { ShowAngel(true); }
    void HideAngelAndShowDevil() { ShowAngel(false); }
    // "FadePopup" shown with its fade after `mainDelay` s, hidden `fadeOffDelay` s after that.
    void SetFadeEffectBetweenScreens(float mainDelay, float fadeOffDelay);

private:
    void ShowAngel(bool angel);
    void StartBonusGameAvatarAnimation();

    Slots::ReactionContext _c;
    Engine::Ref<Engine::SceneObject> _devil;
    Engine::Ref<Engine::SceneObject> _angel;
    Engine::Ref<Engine::SceneObject> _background;
    Engine::Ref<Engine::SceneObject> _bonusBackground;
    Engine::Ref<Engine::SceneObject> _fade;
    std::unique_ptr<Engine::TweenGroup> _tweens;
    // The angel's last free game lost: a second loss makes it fly off.
    bool _isSecondLose = false;
};

// The game's reactions as its Def makes them.
std::unique_ptr<Slots::ISlotReactions> MakeAngelDevilAvatar(const Slots::ReactionContext& context);

} // namespace Tarvolim::PlitchKavritEznor
