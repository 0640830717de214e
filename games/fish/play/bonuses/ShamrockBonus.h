#pragma once

#include "games/fish/play/bonuses/RopeBonus.h"
#include "games/fish/play/objects/InteractableObjectBossShamrock.h"

#include <array>
#include <string>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
struct BossInfo;
}
class ShamrockBonusVFX;

// The shamrock's rope game: the caught boss runs across the field while the seat taps to pull it
// and falls; each hit the server reports stomps; with the normal hits used it escapes, or (with
// madness hits) throws its money pot to the seat and casts a spell per madness hit until it
// celebrates. The server's WonAmount credits the seat; the banner only counts the win.
class ShamrockBonus final : public RopeBonus, public IShamrockBonus {
public:
    static constexpr float _pullRopeInterval = 1.0f;
    // Every third accepted pull waits this long.
    static constexpr float _thirdPullInterval = 1.6f;
    static constexpr float _spawnRopeTime = 1.344f;
    static constexpr float _runAwayTime = 0.8f;
    static constexpr float _soundTimeoutTime = 1.95f;
    static constexpr float _victoryEndTime = 3.0f;
    static constexpr float _madnessTapWindow = 3.0f;

    static constexpr std::array<const char*, 3> _escapeSounds = {"OhNoIGottaGetAway", "StopPulling",
                                                                 "GoAwayFromMyPowerGirl"};
    static constexpr std::array<const char*, 22> _madnessSounds = {
        "ShowMeTheMoney",  "WheresTheMore", "ShamrockHeya",    "MoreMoney",   "ShamrockHeya",  "AsMoreAsYouWish",
        "WheresTheMore",   "MoreMoney",     "ShamrockHeya",    "MoreMoney",   "WheresTheMore", "ShamrockHeya",
        "AsMoreAsYouWish", "WheresTheMore", "WheresTheMore",   "MoreMoney",   "ShamrockHeya",  "MoreMoney",
        "MoreMoney",       "MoreMoney",     "AsMoreAsYouWish", "ShamrockHeya"};

    ShamrockBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data);
    ~ShamrockBonus() override;

    void Update() override;
    void Dispose() override;
    void Action(Player* player) override;
    void ActionEnd() override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;

    // Called by the boss's states.
    void Finish() override;
    void Escape() override;
    void Victory() override;
    void StartMagnet() override { PlayVictorySound(); }
    void AddPullRepeat() override { ++pullRepeat; }
    int PullRepeat() const override { return pullRepeat; }
    void MadnessState() override { _isInMadness = true; }
    void ShamrockMadness() override;
    void MoveToNextPosition(std::optional<Engine::Vector3> target, bool isRight, float duration, float delay,
                            Engine::Ease ease, bool interrupt, std::function<void()> callback) override;
    void ShamrockHit() override;
    void ShamrockStomp() override;

    int pullRepeat = 0;

private:
    void StartBonusFlow();
    void SpawnTheRope();
    void AttachTheRope();
    void InteractWithBonus() override;
    void PullTheRope();
    void BreakTheRope();
    void ShowWinResults();
    void ShamrockRunAway();
    void PlayRandomSound();
    void PlayVictorySound();
    // Whether a PowerupInteractHit is this bonus's: one naming a seat is that seat's shamrock's,
    // one naming none the first running shamrock's.
    bool IsOwnHit(const GameEvent& gameEvent) const;

    InteractableObjectBossShamrock* Boss() const;
    ShamrockBonusVFX* VFX() const;
    void EnterState(const char* state);

    OneShotTimer _spawnRope, _runAway, _victoryEnd;
    bool _isMadnessStart = false;
    bool _isPulledInMadness = false;
    bool _isInVictory = false;
    bool _isFinishing = false;
    bool _playerIsOnTap = false;
    bool _isCanPlaySound = false;
    float _soundReplayTime = 0.0f;
    int _ropePullCounter = 0;
    int _currentSoundIndex = 0;
    Engine::Tween _pullTween, _throwBagTimer;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
