#pragma once

#include "engine/tween/Tween.h"
#include "games/fish/play/bonuses/Bonus.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
struct BossInfo;
}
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
    RopeBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data)
        : Bonus(controller, data), _centerPosition(CenterPosition())
    {}
    ~RopeBonus() override;
    void Dispose() override;

    // Seconds a show may run on after the server has ended the bonus.
    static constexpr float END_AFTER_THE_SERVER = 10.0f;

protected:
    // A tap of the local seat, or a pull relayed from the bonus's seat.
    virtual void InteractWithBonus() = 0;

    // The server's catch message `type` for this bonus: its hits and amounts (in entries) kept
    // and the bonus's action for the seat. False for another bonus's, a running one's or data
    // that does not convert.
    bool TakeCatch(const GameEvent& gameEvent, Networking::ServerGameplayEventType type);
    // The base action, then the boss's record; false (and the bonus ended at once) without a
    // seat or a boss to tie.
    bool StartRunning(Player* player, Networking::BossType bossType);
    // The boss left to this bonus, and the view: the banner at the seat with its bet, the tap
    // hint for the local seat, whose weapon the bonus takes.
    RopeBonusVFX* ShowRopeView();
    // Moves the boss `step` towards the seat's banner point in 0.3 s on `tween`.
    void PullTowardsBanner(Engine::Transform& boss, float step, Engine::Ease ease, Engine::Tween& tween);
    float DistanceToBanner(const Engine::Transform& boss) const;
    // The seat end of the rope at the seat.
    void AttachRopeToSeat();
    // What both ends share: the seat released, the moves stopped, the boss destroyed and the
    // level's music back.
    void EndRope();

    // Locks the local seat's weapon, keeps its auto mode and takes its taps.
    void LockSeat();
    // Gives the local seat back what LockSeat took.
    void ReleaseSeat();
    // Lets the effect fade its banner over `duration` (its particles stopped) and end itself; the
    // bonus lets go of it.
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
    void LevelBackgroundEvent(bool on) const;
    void PlaySound(const char* sound) const;
    void StopSound(const char* sound) const;
    // The banner's win: rounded to the nearest integer, halves to even.
    static std::int64_t RoundedWin(double value);
    // True once, on the frame the show has outlived the server's end of the bonus (its
    // BonusDisposed) by END_AFTER_THE_SERVER seconds: its seat has stopped playing it (a player
    // who left or no longer pulls), and the show ends with what the seat won.
    bool OutlivedTheServersEnd(float dt);

    int _hitCountNormal = 0;
    int _hitCountMadness = 0;
    // In entries, kept in double: a float holds whole entries only up to 2^24.
    double _winPerHit = 0.0;
    double _totalWin = 0.0;
    const Data::BossInfo* _bossInfo = nullptr;
    Engine::Vector3 _centerPosition{};
    bool _isRunning = false;
    float _sinceTheServersEnd = 0.0f;
    bool _isInMadness = false;
    bool _isEscaped = false;
    // Madness stomps shown on the smash counter.
    int _hitNumber = 0;
    bool _isReady = false;
    bool _isInMovement = false;
    float _pullRopeCooldownTime = 0.0f;
    bool _autoModeStateBeforeBonus = false;
    Engine::Tween _movementTween;
    // The effect while the effect controller still runs it, else null.
    RopeBonusVFX* RopeVFX() const;

private:
    RopeBonusVFX* _ropeVFX = nullptr;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
