#include "games/slots/cascade/BonusWheel.h"

#include <algorithm>
#include <cmath>

namespace Tarvolim::Cascade {

BonusWheel::BonusWheel()
{
    using enum BonusGameRewardType;
    const WheelElement half[] = {{FREE_SPINS, 33, 0}, {MULTIPLIER, 0, 5}, {FREE_SPINS, 20, 0},
                                 {MULTIPLIER, 0, 2},  {FREE_SPINS, 5, 0}, {FREE_SPINS, 10, 0}};
    for (int twice = 0; twice < 2; ++twice) _elements.insert(_elements.end(), std::begin(half), std::end(half));
}

void BonusWheel::Open(int freeSpins, int multiplier)
{
    _freeSpins = freeSpins;
    _multiplier = multiplier;
    _stopped = false;
}

void BonusWheel::Spin(int sector)
{
    _currentWin = std::clamp(sector, 0, SECTORS - 1);
    _winValueAxis = 360.0f / SECTORS * static_cast<float>(_currentWin);
    _isSpinning = true;
    _backSpin = false;
    _stopSpinning = false;
    _stopped = false;
    _rotationSpeed = START_SPEED;
}

void BonusWheel::Turn(float degrees)
{
    _z = std::fmod(_z + degrees, 360.0f);
    if (_z < 0.0f) _z += 360.0f;
}

void BonusWheel::FixedStep(float seconds)
{
    if (!_isSpinning) return;
    if (_stopSpinning) {
        if (_winValueAxis == 0.0f) _winValueAxis = 360.0f;
        Turn(-_rotationSpeed);
        if (std::fabs((_winValueAxis - 15.0f) - _z) <= 1.0f) {
            _backSpin = true;
            _stopSpinning = false;
        }
        return;
    }
    if (_backSpin) {
        Turn(4.0f * _rotationSpeed);
        // The target 360 is reached at 0 as well.
        const float target = std::fmod(_winValueAxis, 360.0f);
        float distance = std::fabs(_z - target);
        distance = std::min(distance, 360.0f - distance);
        if (distance <= 1.0f) {
            _z = target;
            _isSpinning = false;
            _backSpin = false;
            _currentMoveTimer = 0.0f;
            _stopped = true;
            if (onStopped) onStopped();
        }
        return;
    }
    _currentMoveTimer += seconds;
    if (_currentMoveTimer >= MINIMAL_MOVE_TIME) {
        _rotationSpeed =
            std::clamp(_rotationSpeed - _rotationSpeed / (MOVE_DELTA * 0.125f), MIN_ROTATIONSPEED, START_SPEED);
        if (_rotationSpeed <= MIN_ROTATIONSPEED && std::fabs(_winValueAxis - _z) <= 20.0f && _z > _winValueAxis) {
            _rotationSpeed = std::fabs(_winValueAxis - _z) / 180.0f + 0.15f;
            _stopSpinning = true;
        }
    }
    if (_currentMoveTimer <= START_MOVE_TIME) {
        Turn(_rotationSpeed * 0.5f * seconds * 7.0f);
    } else {
        Turn(-_rotationSpeed);
    }
    if (_z < static_cast<float>(_counter) * 30.0f + 15.0f) {
        if (onTick) onTick();
        --_counter;
    }
    if (_z > 350.0f && _counter < 0) _counter = 10;
}

int BonusWheel::FreeSpins() const
{
    const WheelElement& e = _elements[static_cast<std::size_t>(_currentWin)];
    return _freeSpins + (_stopped && e.rewardType == BonusGameRewardType::FREE_SPINS ? e.rewardCount : 0);
}

int BonusWheel::Multiplier() const
{
    const WheelElement& e = _elements[static_cast<std::size_t>(_currentWin)];
    const int m = _multiplier + (_stopped && e.rewardType == BonusGameRewardType::MULTIPLIER ? e.Multiplayer : 0);
    return m == 0 ? 1 : m;
}

} // namespace Tarvolim::Cascade
