#pragma once

namespace Tarvolim::Slots {

// What one evaluated spin brings an avatar: the win, the stake it is measured against and
// how many bonus symbols the result listed.
struct SpinReaction {
    double earn = 0.0;
    double totalBet = 0.0;
    int shells = 0;
    // The wheel's series (else the choice's, or none) is running.
    bool wheelSeries = false;
    // A bonus flag waits for its feature.
    bool bonusFlagPending = false;
    // The avatar follows the wheel's series.
    bool angelSpins = false;
};

// Reactions of a game's characters at fixed points of the spin cycle; every default does
// nothing. The frameworks call them, the game's HUD implements them.
class ISlotReactions {
public:
    virtual ~ISlotReactions() = default;
    // A spin starts; `wheelSeries` while the wheel's free games run.
    virtual void OnSpinStart(bool /*wheelSeries*/) {}
    virtual void OnEvaluated(const SpinReaction& /*spin*/) {}
    // A feature is introduced: the choice's (scatter) or the wheel's.
    virtual void OnFeatureIntroduction(bool /*scatter*/) {}
    // The wheel has shown its prize.
    virtual void OnWheelResult() {}
    // A series' total popup is about to open at the end of a pass of the win lines' blink;
    // `wheelSeries` when it ends the wheel's series.
    virtual void OnTotalPopupAfterLines(bool /*wheelSeries*/) {}
    // The series' total popup has closed; `wheelSeries` when it ended the wheel's series.
    virtual void OnWinnerPopupClosed(bool /*wheelSeries*/) {}
};

} // namespace Tarvolim::Slots
