#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "games/slots/payline/PaylineDef.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tarvolim::Slots {

class WinnerFrameItem;

// One of the four steps of a win panel's blink: what it switches on the panel and its frames.
// `disableAnim` also shows or hides the frames' animated parts and starts their animation over.
struct LineBlinkStep {
    bool enableFrames = false;
    bool enableLine = false;
    bool disableAnim = false;
    bool overrideTextAnimationState = false;
    bool textAnimationState = false;
};
using LineBlinkTable = std::array<LineBlinkStep, 4>;

// The payline framework's blink: frames and line on, off, on, off; only the steps that switch
// the frames on start their animation over.
LineBlinkTable StandardLineBlink();

// How a win frame shows and hides; one per machine, shared by its frames.
class IWinFrameStyle {
public:
    virtual ~IWinFrameStyle() = default;
    // The four steps of each panel's blink.
    virtual const LineBlinkTable& BlinkTable() const;
    // The end of a blink pass also switches the frames off (else only the panels).
    virtual bool PassEndSwitchesFrames() const { return true; }
    // Frames are named "WinFrame_<index>"; the bonus frame is named by the machine either way.
    virtual bool NamesFrames() const { return true; }
    // The frame's icons take the symbol's scale from the scale table (else the template's).
    virtual bool ScalesIcons() const { return true; }
    // The frame has been built from its template; it starts switched off.
    virtual void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const = 0;
    // The border on or off in `color`; `restartAnimation` and `frame` as the blink step asks.
    virtual void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                                   bool restartAnimation) const = 0;
    virtual void ChangeState(WinnerFrameItem& frame, bool state) const = 0;
    // The frame's own object has been destroyed.
    virtual void OnDisposed(WinnerFrameItem&) const {}
};

// A blink shows and hides the border and the icon group; switched off, the frame stays in view.
class BorderFrameStyle final : public IWinFrameStyle {
public:
    // With `passEndSwitchesFrames` false the end of a blink pass leaves the frames as they are.
    explicit BorderFrameStyle(bool passEndSwitchesFrames = true) : _passEndSwitchesFrames(passEndSwitchesFrames) {}
    bool PassEndSwitchesFrames() const override { return _passEndSwitchesFrames; }
    void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const override;
    void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                           bool restartAnimation) const override;
    void ChangeState(WinnerFrameItem& frame, bool state) const override;

private:
    bool _passEndSwitchesFrames;
};

// The border blinks over the symbol's own animation, played at the given rate while the border
// is on; a step that restarts it also shows or hides the mask and the animated icon and moves
// the frame's parts to the front or back sorting orders. Switched off, the frame leaves the view.
//
// A frame that covers its symbol stands in for it: the covered symbol is hidden from the
// frame's making to its disposal, the mask and the animated icon stay as they are, and every
// step that switches the border off moves the parts to the back orders.
class AnimatedFrameStyle final : public IWinFrameStyle {
public:
    enum class Cover { None, Symbol };
    explicit AnimatedFrameStyle(float framesPerSecond, Cover cover = Cover::None)
        : _framesPerSecond(framesPerSecond), _cover(cover)
    {}
    void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const override;
    void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                           bool restartAnimation) const override;
    void ChangeState(WinnerFrameItem& frame, bool state) const override;
    void OnDisposed(WinnerFrameItem& frame) const override;

private:
    float _framesPerSecond;
    Cover _cover;
};

// The frame stays in view: its border blinks while the code plays the symbol's frames on the
// animated icon ("MaskIcon/IconAnim"); the still icon ("MaskIcon/Icon") never shows, and the
// background shows "Back" or, for a frame built in a bonus re-spin, "BackBonusGame". Each blink
// step says through `disableAnim` whether the mask and the animated icon follow the border and
// the animation starts over; without it the animation runs on. The bonus frame is never lit.
class FrameByFrameStyle final : public IWinFrameStyle {
public:
    // Sorting orders of the animated icon, "Back", the glow and the still icon.
    struct SortingOrders {
        int icon = 0;
        int back = 0;
        int glow = 0;
        int startIcon = 0;
    };
    struct Options {
        float framesPerSecond = 12.0f;
        LineBlinkTable blink = StandardLineBlink();
        // Orders set when a frame lights, and when it goes off with `disableAnim`; none: the
        // template's orders are never changed.
        std::optional<SortingOrders> lit;
        std::optional<SortingOrders> unlit;
        // Front sorting order of the "Mask" sprite mask; none: the template's.
        std::optional<int> maskFrontSortingOrder;
        // Lighting a frame whose animation already runs retimes it in place (else it restarts).
        bool retimeRunningAnimation = false;
    };
    explicit FrameByFrameStyle(Options options) : _options(std::move(options)) {}

    const LineBlinkTable& BlinkTable() const override { return _options.blink; }
    bool PassEndSwitchesFrames() const override { return false; }
    bool NamesFrames() const override { return false; }
    bool ScalesIcons() const override { return false; }
    void OnCreated(WinnerFrameItem& frame, bool bonusBackground) const override;
    void ChangeBorderState(WinnerFrameItem& frame, bool state, Engine::Color color, int animationFrame,
                           bool restartAnimation) const override;
    // Switching off only clears the frame's flags; nothing visible changes.
    void ChangeState(WinnerFrameItem& frame, bool state) const override;

private:
    void ApplySortingOrders(WinnerFrameItem& frame, const SortingOrders& orders) const;
    Options _options;
};

// How a reel comes to rest once its stop has been applied.
class IReelStopStyle {
public:
    virtual ~IReelStopStyle() = default;
    // Whether the stop of strip copy `copy` bounces the reel.
    virtual bool CopyBounces(int copy) const = 0;
    // How many of the reel's `blockCount` copies must end their bounce before it rests.
    virtual int BouncesToRest(int blockCount) const = 0;
    // The bounce after the stop button, in a re-spin, or a plain one.
    virtual ReelPunch Bounce(bool stopPressed, bool respin) const = 0;
    // In a re-spin the reels glide to their stops, speeding up as they go.
    virtual bool GlidesInRespin() const = 0;
};

// One bounce of the reel when its first copy has stopped; a re-spin's reels glide to their
// stops and bounce as after the stop button.
class CopyZeroBounceStop final : public IReelStopStyle {
public:
    CopyZeroBounceStop(ReelPunch plain, ReelPunch quick) : _plain(plain), _quick(quick) {}
    bool CopyBounces(int copy) const override { return copy == 0; }
    int BouncesToRest(int) const override { return 1; }
    ReelPunch Bounce(bool stopPressed, bool respin) const override { return stopPressed || respin ? _quick : _plain; }
    bool GlidesInRespin() const override { return true; }

private:
    ReelPunch _plain;
    ReelPunch _quick;
};

// Every copy punches the reel with a bounce of its own, side by side on the one container
// (each moving it on from where the other left it); the reel rests once all of them have ended.
class PerBlockPunchStop final : public IReelStopStyle {
public:
    PerBlockPunchStop(ReelPunch plain, ReelPunch quick) : _plain(plain), _quick(quick) {}
    bool CopyBounces(int) const override { return true; }
    int BouncesToRest(int blockCount) const override { return blockCount < 1 ? 1 : blockCount; }
    ReelPunch Bounce(bool stopPressed, bool) const override { return stopPressed ? _quick : _plain; }
    bool GlidesInRespin() const override { return false; }

private:
    ReelPunch _plain;
    ReelPunch _quick;
};

using WinFrames = std::vector<std::unique_ptr<WinnerFrameItem>>;

// What the machine does while the game-info popup is shown.
class IInfoPopupReaction {
public:
    virtual ~IInfoPopupReaction() = default;
    // `frames`: the win frames of the last result.
    virtual void OnInfoPopupShown(Engine::SceneObject& machine, const WinFrames& frames, bool shown) = 0;
};

// The whole machine hides under the popup.
class HideMachineUnderInfoPopup final : public IInfoPopupReaction {
public:
    void OnInfoPopupShown(Engine::SceneObject& machine, const WinFrames& frames, bool shown) override;
};

// The machine stays as it is.
class NoInfoPopupReaction final : public IInfoPopupReaction {
public:
    void OnInfoPopupShown(Engine::SceneObject&, const WinFrames&, bool) override {}
};

// The machine stays in view; opening or closing the popup ends every frame's amount animation
// and starts it again on the first frame (index 1) only.
class RestartFirstFrameAmount final : public IInfoPopupReaction {
public:
    void OnInfoPopupShown(Engine::SceneObject& machine, const WinFrames& frames, bool shown) override;
};

// One direct child of the machine (a border drawn over the popup's area) hides while the popup
// is shown and shows again when it closes.
class HideChildUnderInfoPopup final : public IInfoPopupReaction {
public:
    explicit HideChildUnderInfoPopup(std::string child) : _child(std::move(child)) {}
    void OnInfoPopupShown(Engine::SceneObject& machine, const WinFrames& frames, bool shown) override;

private:
    std::string _child;
};

// Which bet indices the bet buttons reach and what bet level each shows.
class IBetLevelPolicy {
public:
    virtual ~IBetLevelPolicy() = default;
    // The highest index the buttons reach (and lowering starts from) with `betCount` bets; the
    // buttons wrap over 0 to it.
    virtual int TopIndex(std::size_t betCount) const = 0;
    // The level shown for `betIndex` of `bets`.
    virtual int Level(int betIndex, const std::vector<int>& bets) const = 0;
};

// The level is the index counted from 1; the buttons reach at most `maxIndex`.
class IndexPlusOneLevels final : public IBetLevelPolicy {
public:
    explicit IndexPlusOneLevels(int maxIndex) : _maxIndex(maxIndex) {}
    int TopIndex(std::size_t betCount) const override;
    int Level(int betIndex, const std::vector<int>& bets) const override;

private:
    int _maxIndex;
};

// The level is the bet over the first bet, in whole steps (0 while the first bet is 0 or
// below); the buttons reach the server's whole list.
class LevelsByFirstBet final : public IBetLevelPolicy {
public:
    int TopIndex(std::size_t betCount) const override { return static_cast<int>(betCount) - 1; }
    int Level(int betIndex, const std::vector<int>& bets) const override;
};

// The level comes from a fixed table by index; an index past the table's end shows its last
// level (a higher bet never shows a lower one). The buttons reach the server's whole list.
class FixedLevelTable final : public IBetLevelPolicy {
public:
    explicit FixedLevelTable(std::vector<int> levels) : _levels(std::move(levels)) {}
    int TopIndex(std::size_t betCount) const override;
    int Level(int betIndex, const std::vector<int>& bets) const override;

private:
    std::vector<int> _levels;
};

} // namespace Tarvolim::Slots
