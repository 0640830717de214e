#pragma once

#include "engine/tween/Tween.h"
#include "games/fish/play/bonuses/Bonus.h"

#include <functional>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

class RopeBonusVFX;

// A timer that runs its step once, `seconds` after it is armed; counted down by the bonus.
class OneShotTimer {
public:
    void Arm(float seconds)
    {
        _left = seconds;
        _armed = true;
    }
    bool Armed() const { return _armed; }
    // True once, on the frame the time has run out.
    bool Tick(float dt)
    {
        if (!_armed) return false;
        _left -= dt;
        if (_left > 0.0f) return false;
        _armed = false;
        return true;
    }

private:
    float _left = 0.0f;
    bool _armed = false;
};

// What both rope bonuses share: the boss tied to the seat that caught it, the local seat's
// weapon locked and its taps taken while the bonus runs, each accepted pull sent to the server
// as PowerupInteract, and the pulls the server relays from the bonus's own seat replayed.
class RopeBonus : public Bonus {
public:
    using Bonus::Bonus;
    ~RopeBonus() override;
    void Dispose() override;

    bool IsRunning() const { return _isRunning; }
    float PullCooldown() const { return _pullRopeCooldownTime; }

protected:
    // A tap of the local seat, or a pull relayed from the bonus's seat.
    virtual void InteractWithBonus() = 0;

    // Locks the local seat's weapon, keeps its auto mode and takes its taps.
    void LockSeat();
    // Gives the local seat back what LockSeat took.
    void ReleaseSeat();
    // Lets the effect fade its banner over `duration` and end itself; the bonus lets go of it.
    void HandOverVFX(float duration);
    // A PowerupInteract pull of this bonus's own seat relayed by the server (never the local one's).
    bool IsRelayedPull(const GameEvent& gameEvent) const;
    void SendInteract() const;
    // The effect of this bonus's kind, registered with the effect controller.
    RopeBonusVFX* PlayRopeVFX();
    void DisposeVFX();
    float DeltaTime() const;
    Engine::Vector2 GameSize() const;
    bool IsMirror() const;
    Engine::Vector3 CenterPosition() const
    {
        const Engine::Vector2 size = GameSize();
        return {size.x / 2.0f, size.y / 2.0f, 0.0f};
    }
    int RandomInt(int minInclusive, int maxInclusive) const;
    void LevelMusic(bool levelOwn) const;
    void PlaySound(const char* sound) const;
    void StopSound(const char* sound) const;
    // The banner's win: rounded to the nearest integer, halves to even.
    static int RoundedWin(float value);

    bool _isRunning = false;
    bool _isReady = false;
    bool _isInMovement = false;
    float _pullRopeCooldownTime = 0.0f;
    bool _autoModeStateBeforeBonus = false;
    int _interactWithInputHandlerId = -1;
    Engine::Tween _movementTween;
    // The effect while the effect controller still runs it, else null.
    RopeBonusVFX* RopeVFX() const;

private:
    void UnregisterTap();
    RopeBonusVFX* _ropeVFX = nullptr;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
