#pragma once

#include "engine/core/Math.h"

namespace Engine {
class SceneObject;
}

namespace Tarvolim::Slots {

class WinnerFrameItem;

// How a win frame shows and hides; one per machine, shared by its frames.
class IWinFrameStyle {
public:
    virtual ~IWinFrameStyle() = default;
    // The frame has been built from its template; it starts switched off.
    virtual void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const = 0;
    // The border on or off in `color`; `restartAnimation` and `frame` as the blink step asks.
    virtual void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                                   bool restartAnimation) const = 0;
    virtual void ChangeState(WinnerFrameItem& frame, bool state) const = 0;
};

// A blink shows and hides the border and the icon group; switched off, the frame stays in view.
class BorderFrameStyle final : public IWinFrameStyle {
public:
    void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const override;
    void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                           bool restartAnimation) const override;
    void ChangeState(WinnerFrameItem& frame, bool state) const override;
};

// The border blinks over the symbol's own animation, played at the given rate while the border
// is on; a step that restarts it also shows or hides the mask and the animated icon and moves
// the frame's parts to the front or back sorting orders. Switched off, the frame leaves the view.
class AnimatedFrameStyle final : public IWinFrameStyle {
public:
    explicit AnimatedFrameStyle(float framesPerSecond) : _framesPerSecond(framesPerSecond) {}
    void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const override;
    void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                           bool restartAnimation) const override;
    void ChangeState(WinnerFrameItem& frame, bool state) const override;

private:
    float _framesPerSecond;
};

// What the machine does while the game-info popup is shown.
class IInfoPopupReaction {
public:
    virtual ~IInfoPopupReaction() = default;
    virtual void OnInfoPopupShown(Engine::SceneObject& machine, bool shown) = 0;
};

// The whole machine hides under the popup.
class HideMachineUnderInfoPopup final : public IInfoPopupReaction {
public:
    void OnInfoPopupShown(Engine::SceneObject& machine, bool shown) override;
};

// The machine stays as it is.
class NoInfoPopupReaction final : public IInfoPopupReaction {
public:
    void OnInfoPopupShown(Engine::SceneObject&, bool) override {}
};

} // namespace Tarvolim::Slots
