/*
 * Turns a wheel to a chosen sector and then pays out what the round has built up. Start uses one
 * turn and asks the outcome source for a sector; if none is ready, the wheel keeps turning until
 * SetOutcome supplies it. Step moves the angle through the turning, stopping and turning-back
 * phases, which share the running speed and the target angle, and Rest sets the wheel on the
 * target. From there After chains CheckResult, HandOver and the run event, each following its own
 * delay.
 */
#include "games/slots/common/PrizeWheel.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Tarvolim::Slots {

void CombinePrize(const WheelElement& sector, WheelPrize& prize)
{
    switch (sector.rewardType) {
    case BonusGameRewardType::FREE_SPINS: prize.freeSpins += sector.rewardCount; break;
    case BonusGameRewardType::MULTIPLIER: prize.multiplier += sector.rewardCount; break;
    case BonusGameRewardType::BONUS_SPIN: ++prize.spinsLeft; break;
    // Replaces both totals, so free spins and multiplier gathered on earlier turns are lost; the
    // other kinds add to them.
    case BonusGameRewardType::both:
        prize.freeSpins = sector.SpinValue;
        prize.multiplier = sector.Multiplayer;
        break;
    }
}

int HandOverMultiplier(int multiplier) { return multiplier == 0 ? 1 : multiplier; }

float NormalizeWheelAngle(float degrees)
{
    // fmod keeps the sign of its input, so -30 stays -30 here and the next line lifts it to 330.
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    // A tiny negative remainder rounds up to 360 itself.
    return angle >= 360.0f ? 0.0f : angle;
}

float StoredSectorAngle(float degrees)
{
    if (degrees > 360.0f) degrees -= 360.0f;
    return degrees == 360.0f ? 0.0f : degrees;
}

std::vector<float> EvenSectorAngles(int count, bool descending, float offset)
{
    std::vector<float> angles;
    if (count <= 0) return angles;
    // Integer division drops the remainder: 7 sectors get a step of 51, so the last ascending one
    // sits at 306 before the offset, not at 308.57.
    const int step = 360 / count;
    for (int i = 0; i < count; ++i) {
        const int angle = descending ? 360 - step * i : step * i;
        angles.push_back(StoredSectorAngle(static_cast<float>(angle) + offset));
    }
    return angles;
}

float WheelAngleDistance(float a, float b, bool wrapAware)
{
    const float plain = std::fabs(a - b);
    if (!wrapAware) return plain;
    // For 350 and 10 the plain distance is 340; here the arc is 340 and its complement 20, so the
    // result is 20.
    const float arc = NormalizeWheelAngle(a - b);
    return std::min(arc, 360.0f - arc);
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // Re-expresses the target next to the current angle: from 350 to 10 the delta is 20 and the
    // target becomes 370. The result may therefore leave [0, 360), and the caller has to wrap it.
    float delta = NormalizeWheelAngle(target - current);
    if (delta > 180.0f) delta -= 360.0f;
    target = current + delta;

    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

std::optional<int> ClientDrawOutcome::Draw(int sectorCount) { return _random.Range(0, sectorCount); }

// The counter reads _params because the argument has already been moved from; this relies on
// _params being declared before _counter.
PrizeWheel::PrizeWheel(PrizeWheelParams params, std::unique_ptr<IWheelOutcomeSource> source, PrizeWheelEvents events,
                       WheelDelay delay)
    : _params(std::move(params)), _source(std::move(source)), _events(std::move(events)), _delay(std::move(delay)),
      _counter(_params.tickCounterReset)
{}

bool PrizeWheel::Start()
{
    if (IsSpinning() || _prize.spinsLeft <= 0 || _params.sectors.empty()) return false;
    --_prize.spinsLeft;
    _currentWin = -1;
    // Must be cleared before the draw, since SetOutcome refuses a sector while a target is still
    // set.
    _winValueAxis.reset();
    if (const std::optional<int> drawn = _source->Draw(static_cast<int>(_params.sectors.size()))) SetOutcome(*drawn);
    _phase = Phase::Turning;
    _rotationSpeed = _params.startSpeed;
    return true;
}

bool PrizeWheel::SetOutcome(int sector)
{
    if (sector < 0 || sector >= static_cast<int>(_params.sectors.size())) {
        Engine::Log::Error("PrizeWheel: no sector {} of {}", sector, _params.sectors.size());
        return false;
    }
    if (_winValueAxis) {
        Engine::Log::Error("PrizeWheel: sector {} came after sector {}", sector, _currentWin);
        return false;
    }
    _currentWin = sector;
    _winValueAxis = StoredSectorAngle(_params.sectors[static_cast<std::size_t>(sector)].angle);
    return true;
}

void PrizeWheel::Step(float deltaTime)
{
    // Without chainPhases a step runs one phase at most; with it, a step that ends the turning can
    // go on to stop and turn back at once.
    bool ran = false;
    if (_phase == Phase::Turning) {
        RunStep(deltaTime);
        ran = true;
    }
    if (_phase == Phase::Stopping && (!ran || _params.chainPhases)) {
        StopStep();
        ran = true;
    }
    if (_phase == Phase::TurningBack && (!ran || _params.chainPhases)) BackTurnStep(deltaTime);
}

void PrizeWheel::RunStep(float deltaTime)
{
    _currentMoveTimer += deltaTime;
    const float z = _angle;
    // Until the sector is known the wheel neither slows nor stops, however long the outcome takes.
    if (_winValueAxis && _currentMoveTimer >= _params.minimalMoveTime) {
        const float target = *_winValueAxis;
        _rotationSpeed = Engine::Mathf::Clamp(_rotationSpeed - _rotationSpeed * _params.slowing, _params.minSpeed,
                                              _params.startSpeed);
        const bool ahead = _params.wrapAwareCompare ? NormalizeWheelAngle(z - target) > 0.0f : z > target;
        // With plain comparison, a target of 120 and a window of 10, the wheel may stop from just
        // above 120 up to 130, and only once it has slowed to minSpeed.
        if (_rotationSpeed <= _params.minSpeed &&
            WheelAngleDistance(target, z, _params.wrapAwareCompare) <= _params.stopWindow && ahead) {
            // Nine degrees from the target with a base of 1 gives 9 / 180 + 1 = 1.05 degrees per
            // step, used from this step's turn onwards.
            if (_params.approachSpeedBase)
                _rotationSpeed =
                    WheelAngleDistance(target, z, _params.wrapAwareCompare) / 180.0f + *_params.approachSpeedBase;
            _phase = Phase::Stopping;
        }
    }

    // The wind-up is scaled by time, while the normal turn is a fixed amount per step: speed 10 at
    // rate 3.5 winds up 35 degrees per second.
    if (_params.windUpTime > 0.0f && _currentMoveTimer <= _params.windUpTime)
        Turn(_rotationSpeed * _params.windUpRate * deltaTime);
    else
        Turn(-_rotationSpeed);

    // With spacing 60, offset 30 and counter 5 the limits are 330, 270 and so on down to 30. At
    // counter -1 the limit is -30, which no wrapped angle is below, so ticking stops until the
    // wheel passes zero and is re-armed.
    if (_angle < static_cast<float>(_counter) * _params.tickSpacing + _params.tickOffset) {
        if (_events.tick) _events.tick();
        --_counter;
    }
    if (_angle > _params.tickRearmAbove && _counter < 0) _counter = _params.tickCounterReset;
}

void PrizeWheel::StopStep()
{
    // A reference, so the switch between 0 and 360 also holds for the turn back and for Rest.
    float& target = *_winValueAxis;
    if (_params.stopStyle == WheelStopStyle::Snap) {
        // Sector 0 is approached as 0, the overshooting styles approach it from above as 360.
        if (target == 360.0f) target = 0.0f;
        Turn(-_rotationSpeed);
        if (WheelAngleDistance(_angle, target, _params.wrapAwareCompare) <= _params.restWindow) Rest();
        return;
    }
    // With an overshoot of 8 the turning point becomes 352, an angle the wheel can hold; from 0 it
    // would be -8, which a plain comparison could not match properly.
    if (target == 0.0f) target = 360.0f;
    Turn(-_rotationSpeed);
    if (WheelAngleDistance(target - _params.overshoot, _angle, _params.wrapAwareCompare) <= _params.overshootWindow)
        _phase = Phase::TurningBack;
}

void PrizeWheel::BackTurnStep(float deltaTime)
{
    const float target = *_winValueAxis;
    if (_params.stopStyle == WheelStopStyle::OvershootSmoothBack)
        SetAngle(SmoothDampAngle(_angle, target, _backTurnVelocity, _params.backTurnSmoothTime, deltaTime));
    else
        Turn(_params.backTurnFactor * _rotationSpeed);
    if (WheelAngleDistance(_angle, target, _params.wrapAwareCompare) <= _params.restWindow) Rest();
}

void PrizeWheel::Rest()
{
    // SetAngle wraps, so a target kept as 360 comes to rest as 0.
    SetAngle(*_winValueAxis);
    _phase = Phase::Idle;
    _currentMoveTimer = 0.0f;
    const int sector = _currentWin;
    if (_events.rest) _events.rest(_params.sectors[static_cast<std::size_t>(sector)]);
    // The sector is captured by value because a new Start during the delay sets _currentWin back
    // to -1.
    After(_params.resultDelay, [this, sector] { CheckResult(sector); });
}

void PrizeWheel::CheckResult(int sector)
{
    const WheelSector& won = _params.sectors[static_cast<std::size_t>(sector)];
    // Combined before the check below: a bonus spin won on the last turn raises spinsLeft from 0
    // to 1, so the round goes on without a hand-over.
    CombinePrize(won.element, _prize);
    if (_events.result) _events.result(won, _prize);
    if (_prize.spinsLeft <= 0) After(_params.handOverDelay, [this] { HandOver(); });
}

void PrizeWheel::HandOver()
{
    // Written back to the prize, so the run event and Prize() also see 1 in place of 0.
    _prize.multiplier = HandOverMultiplier(_prize.multiplier);
    if (_events.handOver) _events.handOver(_prize);
    After(_params.runDelay, [this] {
        if (_events.run) _events.run(_prize);
    });
}

void PrizeWheel::ResetMove()
{
    _counter = _params.tickCounterReset;
    _phase = Phase::Idle;
    _angle = 0.0f;
}

void PrizeWheel::After(float seconds, std::function<void()> action)
{
    // With no delay or no timer the action runs inside this call, so rest, result and hand-over
    // can all happen within one Step.
    if (seconds <= 0.0f || !_delay) {
        action();
        return;
    }
    // The actions capture the wheel by raw pointer; the weak token is checked first so that none
    // touches a destroyed wheel.
    _delay(seconds, [life = std::weak_ptr<int>(_life), action = std::move(action)] {
        if (!life.expired()) action();
    });
}

} // namespace Tarvolim::Slots
