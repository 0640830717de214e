#pragma once

#include <functional>
#include <vector>

namespace Tarvolim::Cascade {

enum class BonusGameRewardType { FREE_SPINS = 0, MULTIPLIER = 1 };

struct WheelElement {
    BonusGameRewardType rewardType = BonusGameRewardType::FREE_SPINS;
    int rewardCount = 0;
    int Multiplayer = 0;
};

// The twelve-sector bonus wheel before a free-spin round: the client draws the sector, the
// wheel turns on fixed steps (fast, slowing after a second, overshooting its target by 15
// degrees and turning back onto it) and its prize adds to the round's starting values.
class BonusWheel {
public:
    static constexpr float START_SPEED = 8.0f;
    static constexpr float MIN_ROTATIONSPEED = 1.2f;
    static constexpr float MINIMAL_MOVE_TIME = 1.0f;
    static constexpr float START_MOVE_TIME = 0.5f;
    static constexpr float MOVE_DELTA = 1000.0f;
    static constexpr int SECTORS = 12;

    BonusWheel();

    // A round with these starting values.
    void Open(int freeSpins, int multiplier);
    // Starts turning towards `sector` (0 to 11).
    void Spin(int sector);
    // One fixed step of `seconds`; calls onTick for each tick it passes and onStopped once the
    // wheel rests on its target.
    void FixedStep(float seconds);

    // The round's values with the drawn prize added (a multiplier of 0 counts as 1).
    int FreeSpins() const;
    int Multiplier() const;
    bool IsSpinning() const { return _isSpinning; }
    float Angle() const { return _z; }
    const std::vector<WheelElement>& Elements() const { return _elements; }

    std::function<void()> onTick;
    std::function<void()> onStopped;

private:
    void Turn(float degrees);

    std::vector<WheelElement> _elements;
    int _freeSpins = 0;
    int _multiplier = 1;
    float _rotationSpeed = 0.0f;
    float _winValueAxis = 0.0f;
    int _currentWin = 0;
    float _currentMoveTimer = 0.0f;
    int _counter = 10;
    bool _isSpinning = false;
    bool _stopSpinning = false;
    bool _backSpin = false;
    bool _stopped = false;
    float _z = 0.0f;
};

} // namespace Tarvolim::Cascade
