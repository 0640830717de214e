#pragma once

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "games/fish/play/objects/ObjectKinds.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// What the shamrock's states ask of the rope bonus that drives them.
class IShamrockBonus {
public:
    virtual ~IShamrockBonus() = default;
    virtual void Finish() = 0;
    virtual void Escape() = 0;
    virtual void Victory() = 0;
    virtual void StartMagnet() = 0;
    virtual void AddPullRepeat() = 0;
    virtual int PullRepeat() const = 0;
    virtual void MadnessState() = 0;
    virtual void ShamrockMadness() = 0;
    // Moves the boss to `target`, or to a random point on the side `isRight` names.
    virtual void MoveToNextPosition(std::optional<Engine::Vector3> target, bool isRight, float duration, float delay,
                                    Engine::Ease ease, bool interrupt, std::function<void()> callback) = 0;
    virtual void ShamrockHit() = 0;
    virtual void ShamrockStomp() = 0;
};

// The Shamrock boss: a sprite boss that walks its path shaking the screen and leaving flowers;
// while its rope bonus runs, a machine of states plays its animations in order, moves it through
// the bonus and names the state that follows.
class InteractableObjectBossShamrock final : public InteractableObjectBoss {
public:
    struct AnimationType {
        static constexpr const char* Walk = "Shamrock";
        static constexpr const char* Catch = "Shamrock-Catch";
        static constexpr const char* CatchStandUp = "Shamrock-CatchStandUp";
        static constexpr const char* FallBack = "Shamrock-FallBack";
        static constexpr const char* FallFrontLeft = "Shamrock-FallFrontLeft";
        static constexpr const char* FallFrontRight = "Shamrock-FallFrontRight";
        static constexpr const char* Pull = "Shamrock-Pull";
        static constexpr const char* PullOneHand = "Shamrock-PullOneHand";
        static constexpr const char* PullFinish = "Shamrock-ThrowBag";
        static constexpr const char* StandUp = "Shamrock-StandUp";
        static constexpr const char* RunLeft = "Shamrock-RunLeft";
        static constexpr const char* RunRight = "Shamrock-RunRight";
        static constexpr const char* RunCenter = "Shamrock-RunCenter";
        static constexpr const char* Turn = "Shamrock-Turn";
        static constexpr const char* SpellStart = "Shamrock-SpellStart";
        static constexpr const char* SpellLoop = "Shamrock-SpellLoop";
        static constexpr const char* SpellEnd = "Shamrock-SpellEnd";
        static constexpr const char* SpellTurn = "Shamrock-SpellTurn";
        static constexpr const char* Victory = "Shamrock-Victory";
    };
    // Where the walking flowers and the death explosion start, under the sprite.
    static constexpr Engine::Vector3 MOVEMENT_VFX_POSITION{-0.92f, -1.255f, 0.0f};

    class BaseState {
    public:
        BaseState(InteractableObjectBossShamrock& context, std::string stateName)
            : name(std::move(stateName)), _context(context)
        {}
        virtual ~BaseState() = default;
        BaseState(const BaseState&) = delete;
        BaseState& operator=(const BaseState&) = delete;

        virtual void Update() {}
        // Entering the state.
        virtual void Action() {}
        virtual void OnAnimationFinishedHandler(const std::string& key) { (void)key; }
        virtual void Stop() {}
        void Animate(const std::string& key) { _context.PlayAnimation(key); }

        // The state's class name; the bonus tells the right-to-left run by it.
        const std::string name;

    protected:
        IShamrockBonus* Bonus() const { return _context.bonusObject; }
        Engine::Vector3 Center() const;
        int RandomInt(int minInclusive, int maxInclusive) const;

        InteractableObjectBossShamrock& _context;
        std::unique_ptr<BaseState> _nextState;
    };

    // Plays its animations one after the other and then enters the next state.
    class AnimationSequenceState : public BaseState {
    public:
        AnimationSequenceState(InteractableObjectBossShamrock& context, std::string stateName,
                               std::vector<std::string> anims)
            : BaseState(context, std::move(stateName)), _anims(std::move(anims))
        {}
        void Update() override;
        void Action() override;
        void OnAnimationFinishedHandler(const std::string& key) override;
        void Stop() override { _isInTransitionTimer = false; }
        virtual void Finish();

    protected:
        // Runs `action` once, `seconds` from now, unless the state is left first.
        void StartTransitionTimer(float seconds, std::function<void()> action);

        std::vector<std::string> _anims;
        std::size_t _animIndex = 0;
        float _transitionTimer = 0.0f;
        bool _isInTransitionTimer = false;
        std::function<void()> _transitionTimerAction;
    };

    InteractableObjectBossShamrock(ObjectsContext& context, Engine::Transform* parent,
                                   const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                   bool manual);
    ~InteractableObjectBossShamrock() override;

    void Update() override;
    void Kill(int playerId) override;

    // Leaves the current state (its pending timer action does not run) and enters `next`.
    void SetState(std::unique_ptr<BaseState> next);
    // The named animation of the boss's record, as its frame animation's current name.
    void PlayAnimation(const std::string& name);
    void FlipX(bool state);
    BaseState* CurrentState() const { return _currentState.get(); }
    Engine::Transform* MovementVFXTransform() const;

    // States by name, for the bonus: RunRightToLeft, TurnLeft, RunLeftToRight, CatchToRun,
    // FallFrontLeft, FallFrontRight, FallBackLeft, Pull, PullOneHand, ThrowBag,
    // StandUpAndSpell, Spell, Victory, EscapeLeft, EscapeRight; null for any other name.
    std::unique_ptr<BaseState> MakeState(std::string_view stateName);

    // The bonus that drives the boss, while it runs.
    IShamrockBonus* bonusObject = nullptr;

private:
    void ShakeScreenWhenMovement();
    void AnimationEnded(const std::string& name, bool forced);

    std::unique_ptr<BaseState> _currentState;
    // Left states, freed at the next update (a state may leave itself).
    std::vector<std::unique_ptr<BaseState>> _leftStates;
    Engine::Ref<Engine::SceneObject> _movementVFXObject;
    Engine::ScopedConnection _animationEnded;
    // An animation the record does not hold ends a second later.
    float _missingAnimationTimer = 0.0f;
    std::string _missingAnimation;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
