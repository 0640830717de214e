#pragma once

#include "games/fish/play/bonuses/RopeBonus.h"

#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
struct BossInfo;
}
class BuffaloBonusVFX;
class InteractableObjectBossSpineBuffalo;

// The buffalo's rope game: the caught buffalo is tied to the seat, jumps and stomps once per
// normal hit the server granted, then goes mad and stomps once per madness hit and is dragged
// to the seat, or, without madness hits, tears the rope and runs off. The seat's taps pull it
// towards the seat. The server's WonAmount credits the seat; the banner only counts the win.
class BuffaloBonus final : public RopeBonus {
public:
    static constexpr float _pullRopeInterval = 1.0f;
    static constexpr float _spawnRopeTime = 0.344f;
    static constexpr float _breakRopeTime = 0.8f;
    static constexpr float _caughtBuffaloTime = 0.9f;
    static constexpr float _runAwayTime = 0.1f;
    static constexpr float _catchEndTime = 5.0f;

    BuffaloBonus(BonusesController& controller, const Networking::BonusCreateResponseData& data);
    ~BuffaloBonus() override;

    void Update() override;
    void Action(Player* player) override;
    void ActionEnd() override;
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent) override;

private:
    void StartBonusFlow();
    void SpawnTheRope();
    void AttachTheRope();
    void InteractWithBonus() override;
    void PullTheRope();
    void BuffaloJumpToNextPosition();
    void BuffaloStomp();
    void BuffaloMadness();
    void CatchBuffalo();
    void BuffaloRunAway();
    void BreakTheRope();
    void ShowWinResults();
    void SpawnSmoke();
    // Takes away the smoke puffs still on the field.
    void ClearSmoke();
    void AnimationCompleteEventHandler(const std::string& animation);
    void AnimationGotEventEventHandler(const std::string& animation, const std::string& event);

    InteractableObjectBossSpineBuffalo* Boss() const;
    BuffaloBonusVFX* VFX() const;
    // The boss's animation of that name in its record.
    void PlayBossAnimation(const char* name);
    // The record's name of a skeleton animation.
    std::string AnimationName(const std::string& spineName) const;
    void Unsubscribe();

    int _runAwaySide = 1;
    Engine::Vector3 _jumpPositions[2]{};
    int _jumpPositionIndex = 0;
    OneShotTimer _isSpawnRope, _isBreakRope, _isCaught, _isRunAway, _isCatchEndAction;
    bool _endArmed = false;
    int _stompIndex = 0;
    int _jumpsCount = 0;
    int _madnessLoopRepeat = 0;
    Engine::ScopedConnection _animationEvent, _animationComplete;
    // The puffs of smoke on the field: each goes when its frame animation has played, and any
    // left goes with the bonus.
    std::vector<Engine::Ref<Engine::SceneObject>> _smokes;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
