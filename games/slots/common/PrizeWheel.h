#pragma once

#include "engine/core/Fwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Tarvolim::Slots {

// What a sector gives: `both` sets the free spins and the multiplier, FREE_SPINS and MULTIPLIER
// add `rewardCount` to them, BONUS_SPIN gives one more turn of the wheel.
enum class BonusGameRewardType { FREE_SPINS = 0, MULTIPLIER = 1, BONUS_SPIN = 2, both = 3 };

struct WheelElement {
    BonusGameRewardType rewardType = BonusGameRewardType::both;
    int rewardCount = 0; // the free spins or the multiplier added
    int SpinValue = 0;   // the free spins `both` sets
    int Multiplayer = 0; // the multiplier `both` sets
};

// One sector and the wheel angle (degrees, [0, 360)) that puts it under the pointer.
struct WheelSector {
    WheelElement element;
    float angle = 0.0f;
};

// The prize a wheel round builds up: free spins, multiplier and the turns still to play.
struct WheelPrize {
    int freeSpins = 0;
    int multiplier = 1;
    int spinsLeft = 1;
};

// Adds one sector's prize to the round's tally.
void CombinePrize(const WheelElement& sector, WheelPrize& prize);
// The multiplier a round hands over: 0 plays as 1.
int HandOverMultiplier(int multiplier);

// An angle reduced into [0, 360).
float NormalizeWheelAngle(float degrees);
// A sector angle as the wheels store it: above 360 loses 360, exactly 360 is 0.
float StoredSectorAngle(float degrees);
// The angles of n even sectors: (360 div n) × i (the integer step first), or 360 minus that
// when `descending`, plus `offset`; each stored as above.
std::vector<float> EvenSectorAngles(int count, bool descending, float offset = 0.0f);
// How far apart two angles are: plainly |a − b|, or along the shorter arc when wrap-aware.
float WheelAngleDistance(float a, float b, bool wrapAware);
// Critically damped smoothing of an angle toward `target` along the shorter arc; `velocity`
// (degrees per second) is the caller's state. No speed limit.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

// Which clock steps the wheel: the game's per-frame event, or each physics step.
enum class WheelClock { PerFrame, PerPhysicsStep };

// How the wheel comes to rest once the stop test has passed.
enum class WheelStopStyle {
    // Keeps turning at the stop speed until within `restWindow` of the target, then sets it.
    Snap,
    // Passes the target by `overshoot`, then turns back at backTurnFactor × speed.
    OvershootBackTurn,
    // Passes the target by `overshoot`, then smooths back to it along the shorter arc.
    OvershootSmoothBack,
};

// Everything that makes one game's wheel. Speeds are degrees per step of `clock`; the wheel
// turns clockwise (its angle falls), winding up counter-clockwise first when `windUpTime` > 0.
struct PrizeWheelParams {
    std::vector<WheelSector> sectors;
    WheelClock clock = WheelClock::PerFrame;
    float startSpeed = 10.0f;
    // Lower bound of the slowing speed; the stop test waits until the speed is at or below it.
    float minSpeed = 10.0f;
    // The share of its speed the wheel loses each step once `minimalMoveTime` has passed.
    float slowing = 0.0f;
    // Seconds of turning before the wheel slows or may stop.
    float minimalMoveTime = 2.0f;
    float windUpTime = 0.0f;
    // Wind-up degrees per second per unit of speed.
    float windUpRate = 3.5f;
    // The stop test, on the angle z before the step's turn: distance(target, z) <= stopWindow
    // and z past the target on the clockwise way (z > target, or by wrap-aware arc).
    float stopWindow = 10.0f;
    // The stop speed |target − z| / 180 + this; unset keeps the running speed.
    std::optional<float> approachSpeedBase;
    WheelStopStyle stopStyle = WheelStopStyle::Snap;
    float overshoot = 0.0f;
    float overshootWindow = 1.0f;
    float backTurnFactor = 4.0f;
    float backTurnSmoothTime = 0.3f;
    // Within this of the target the wheel is set on it and rests.
    float restWindow = 5.0f;
    // A phase that ends in a step lets the next one run in the same step.
    bool chainPhases = true;
    bool wrapAwareCompare = false;
    // A tick sounds once a step when the angle after the turn is below
    // counter × tickSpacing + tickOffset (the counter then falls); past tickRearmAbove with the
    // counter below zero it is re-armed to tickCounterReset.
    float tickSpacing = 60.0f;
    float tickOffset = 30.0f;
    int tickCounterReset = 5;
    float tickRearmAbove = 350.0f;
    // Seconds from rest to the result, from a result that ends the round to the hand-over, and
    // from the hand-over to the run of the prize.
    float resultDelay = 0.5f;
    float handOverDelay = 2.8f;
    float runDelay = 1.0f;
};

// Where the winning sector comes from.
class IWheelOutcomeSource {
public:
    virtual ~IWheelOutcomeSource() = default;
    // At the start press: the sector index, or nothing while it is still to come (it then
    // arrives through PrizeWheel::SetOutcome).
    virtual std::optional<int> Draw(int sectorCount) = 0;
};

// The client draws the sector uniformly.
class ClientDrawOutcome final : public IWheelOutcomeSource {
public:
    explicit ClientDrawOutcome(Engine::IRandom& random) : _random(random) {}
    std::optional<int> Draw(int sectorCount) override;

private:
    Engine::IRandom& _random;
};

struct PrizeWheelEvents {
    std::function<void()> tick;
    // The wheel has come to rest on the sector.
    std::function<void(const WheelSector&)> rest;
    // `resultDelay` later, with the prize so far (this sector combined).
    std::function<void(const WheelSector&, const WheelPrize&)> result;
    // The round is over: the prize to start, multiplier 0 handed over as 1.
    std::function<void(const WheelPrize&)> handOver;
    std::function<void(const WheelPrize&)> run;
};

// Runs `action` after `seconds` of game time (the game's delayed-action timer).
using WheelDelay = std::function<void(float seconds, std::function<void()> action)>;

// A prize wheel: turns on its clock until the winning sector comes under the pointer, then
// hands over the prize through its events and delays. Knows no scene: the game shows the
// angle and plays the sounds.
class PrizeWheel {
public:
    enum class Phase { Idle, Turning, Stopping, TurningBack };

    PrizeWheel(PrizeWheelParams params, std::unique_ptr<IWheelOutcomeSource> source, PrizeWheelEvents events,
               WheelDelay delay);

    const PrizeWheelParams& Params() const { return _params; }
    // A new round with these start values.
    void BeginRound(WheelPrize start) { _prize = start; }
    // The start press: false while turning or with no turn left.
    bool Start();
    // The server's sector; false (logged) for one the wheel does not have or when none is awaited.
    bool SetOutcome(int sector);
    // One step of the wheel's clock; nothing unless it is turning.
    void Step(float deltaTime);
    // Rotation 0, the tick counter re-armed, not turning.
    void ResetMove();

    float Angle() const { return _angle; }
    void SetAngle(float degrees) { _angle = NormalizeWheelAngle(degrees); }
    bool IsSpinning() const { return _phase != Phase::Idle; }
    const WheelPrize& Prize() const { return _prize; }

private:
    void RunStep(float deltaTime);
    void StopStep();
    void BackTurnStep(float deltaTime);
    void Turn(float degrees) { _angle = NormalizeWheelAngle(_angle + degrees); }
    void Rest();
    void CheckResult(int sector);
    void HandOver();
    void After(float seconds, std::function<void()> action);

    PrizeWheelParams _params;
    std::unique_ptr<IWheelOutcomeSource> _source;
    PrizeWheelEvents _events;
    WheelDelay _delay;
    Phase _phase = Phase::Idle;
    float _angle = 0.0f;
    float _rotationSpeed = 0.0f;
    std::optional<float> _winValueAxis;
    float _currentMoveTimer = 0.0f;
    float _backTurnVelocity = 0.0f;
    int _counter = 0;
    int _currentWin = -1;
    WheelPrize _prize;
    // Delayed steps hold this weakly: none runs once the wheel has gone.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace Tarvolim::Slots
