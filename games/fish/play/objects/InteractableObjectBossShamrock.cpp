/*
 * Drives a boss that walks with shakes and flowers until a rope bonus takes over, then runs it
 * through a chain of animation states. The end of an animation reaches the current state through
 * AnimationEnded; the state plays its next animation or calls Finish, which usually hands a
 * prepared successor to SetState. States act on the game through the bonus pointer, which may be
 * null, and read it afresh at each use. A state that has been left is kept until the boss's next
 * Update, because the switch often starts inside that state's own code.
 */
#include "games/fish/play/objects/InteractableObjectBossShamrock.h"

#include "engine/app/Engine.h"
#include "engine/core/Clock.h"
#include "engine/render/Renderers.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/shell/app/TestHelper.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace {

using Common::Enumerators::LoggingLevelType;
using Test::TestHelper;
using Tuzmerel::Helpers::InternalTools;
using Shamrock = InteractableObjectBossShamrock;
using A = InteractableObjectBossShamrock::AnimationType;
using State = InteractableObjectBossShamrock::BaseState;
using SequenceState = InteractableObjectBossShamrock::AnimationSequenceState;

// A state that names its successor when it is entered.
class Chained : public SequenceState {
public:
    // With a null next, the subclass must set _nextState itself or override Finish; otherwise the
    // boss stays in the state.
    Chained(Shamrock& context, std::string stateName, std::vector<std::string> anims, const char* next)
        : SequenceState(context, std::move(stateName), std::move(anims)), _next(next)
    {}
    void Action() override
    {
        // The successor is built on entry, not in the constructor: the runs form a loop and Spell
        // follows itself, so building it in the constructor would recurse without end.
        if (_next) _nextState = _context.MakeState(_next);
        SequenceState::Action();
    }

private:
    const char* _next;
};

class CatchToRun final : public Chained {
public:
    explicit CatchToRun(Shamrock& c) : Chained(c, "CatchToRun", {A::Catch, A::CatchStandUp}, "RunRightToLeft") {}
    void OnAnimationFinishedHandler(const std::string&) override
    {
        // Index 0 means the catch animation has ended, and the timer leads on to standing up.
        // Index 1 means it has stood up, and the run begins.
        if (_animIndex > 0) {
            Finish();
            return;
        }
        // A second's rest on the ground before it stands up.
        StartTransitionTimer(1.0f, [this] {
            _animIndex = 1;
            Animate(_anims[1]);
        });
    }
};

class RunRightToLeft final : public Chained {
public:
    explicit RunRightToLeft(Shamrock& c) : Chained(c, "RunRightToLeft", {A::RunRight, A::RunCenter}, "TurnLeft") {}
    void Action() override
    {
        // The base call comes first, so the successor is prepared and the animation requested
        // before the bonus moves the boss. The two run side by side: the empty callback means the
        // animations, not the move, end this state.
        Chained::Action();
        const Engine::Vector3 centre = Center();
        if (IShamrockBonus* bonus = Bonus())
            bonus->MoveToNextPosition(
                Engine::Vector3{centre.x, centre.y - static_cast<float>(RandomInt(100, 199)), 0.0f}, false, 0.6f, 0.0f,
                Engine::Ease::InOutSine, false, {});
    }
};

class TurnLeft final : public Chained {
public:
    explicit TurnLeft(Shamrock& c) : Chained(c, "TurnLeft", {A::Turn}, "RunLeftToRight") {}
    void Action() override
    {
        Chained::Action();
        const Engine::Vector3 centre = Center();
        const float a = static_cast<float>(RandomInt(400, 499)), b = static_cast<float>(RandomInt(200, 299));
        if (IShamrockBonus* bonus = Bonus())
            bonus->MoveToNextPosition(Engine::Vector3{centre.x - a, centre.y + b, 0.0f}, false, 0.5f, 0.0f,
                                      Engine::Ease::OutSine, true, {});
        // The delay equals the move's 0.5 s, so the stomp comes as the boss is due to arrive. If
        // the turn animation ends sooner, leaving the state cancels it.
        StartTransitionTimer(0.5f, [this] {
            if (IShamrockBonus* bonus = Bonus()) bonus->ShamrockStomp();
        });
    }
};

class RunLeftToRight final : public Chained {
public:
    explicit RunLeftToRight(Shamrock& c) : Chained(c, "RunLeftToRight", {A::RunLeft, A::RunCenter}, "RunRightToLeft") {}
    void Action() override
    {
        Chained::Action();
        // No target is given, so the choice of the point is left to the bonus.
        if (IShamrockBonus* bonus = Bonus())
            bonus->MoveToNextPosition(std::nullopt, false, 0.7f, 0.0f, Engine::Ease::InOutSine, false, {});
    }
};

// A fall forward: back to a run in either direction, at even odds.
class FallFront final : public Chained {
public:
    FallFront(Shamrock& c, const char* stateName, const char* animation) : Chained(c, stateName, {animation}, nullptr)
    {}
    void Action() override
    {
        // Chained has no name to build from here and leaves _nextState as set. The draws 50 to 99
        // give one direction and 0 to 49 the other, fifty values each.
        _nextState = _context.MakeState(RandomInt(0, 99) > 49 ? "RunRightToLeft" : "RunLeftToRight");
        Chained::Action();
    }
};

// One pull of the madness start; after the third the boss throws its bag.
class Pull final : public Chained {
public:
    Pull(Shamrock& c, const char* stateName, const char* animation, bool oneHand)
        : Chained(c, stateName, {animation}, nullptr)
    {
        if (IShamrockBonus* bonus = Bonus()) {
            // Counted when the state is made, not when it is entered, so calling MakeState for a
            // pull has a side effect even if the result is never used.
            bonus->AddPullRepeat();
            if (oneHand) bonus->MadnessState();
        }
    }
    void Action() override
    {
        IShamrockBonus* bonus = Bonus();
        // If the count starts at 0 and grows by one, the first pull is entered at 1 and making its
        // successor raises it to 2. The second makes a third at 3, and the third then sees 3 > 2
        // and picks ThrowBag.
        _nextState = _context.MakeState(bonus && bonus->PullRepeat() > 2 ? "ThrowBag" : "Pull");
        Chained::Action();
    }
};

class ThrowBag final : public Chained {
public:
    explicit ThrowBag(Shamrock& c) : Chained(c, "ThrowBag", {A::PullFinish}, nullptr) {}
    void Finish() override
    {
        // Replaces the usual switch: the bonus is told and the state itself enters no successor.
        if (IShamrockBonus* bonus = Bonus()) bonus->ShamrockMadness();
    }
};

class Spell final : public Chained {
public:
    explicit Spell(Shamrock& c)
        : Chained(c, "Spell", {A::SpellStart, A::SpellLoop, A::SpellLoop, A::SpellLoop, A::SpellEnd}, "Spell")
    {}
    void Action() override
    {
        Chained::Action();
        if (IShamrockBonus* bonus = Bonus()) bonus->StartMagnet();
    }
    void OnAnimationFinishedHandler(const std::string& key) override
    {
        // This may finish the state and switch to the next Spell. The object is then held among
        // the left states, so the members read below still exist.
        Chained::OnAnimationFinishedHandler(key);
        // The hit lands 0.3 s into the last animation, unless the next spell comes first.
        if (_animIndex + 1 == _anims.size() && _context.CurrentState() == this)
            StartTransitionTimer(0.3f, [this] {
                if (IShamrockBonus* bonus = Bonus()) bonus->ShamrockHit();
            });
    }
};

class Victory final : public Chained {
public:
    explicit Victory(Shamrock& c) : Chained(c, "Victory", {A::Victory}, nullptr) {}
    void Action() override
    {
        Chained::Action();
        if (IShamrockBonus* bonus = Bonus()) bonus->Victory();
    }
    // Does nothing on purpose of the sequence: the boss stays in this state until SetState is
    // called from elsewhere.
    void Finish() override {}
};

// Caught for the last time: when the catch ends the boss runs off the field to one side.
class Escape final : public Chained {
public:
    Escape(Shamrock& c, const char* stateName, const char* run, bool left)
        : Chained(c, stateName, {A::Catch, A::CatchStandUp, run}, nullptr), _left(left)
    {}
    void OnAnimationFinishedHandler(const std::string&) override
    {
        // The exit move starts once, at the end of the first animation, and plays under the
        // stand-up and the run.
        if (_animIndex == 0) {
            if (IShamrockBonus* bonus = Bonus()) {
                bonus->Escape();
                const Engine::Vector3 centre = Center();
                // Both exits lie 500 units outside the field. Twice the centre is the full width,
                // so a width of 1920 gives x = 2420 on the right and -500 on the left.
                const Engine::Vector3 exit = _left ? Engine::Vector3{-500.0f, 500.0f, 0.0f}
                                                   : Engine::Vector3{2.0f * centre.x + 500.0f, 500.0f, 0.0f};
                bonus->MoveToNextPosition(exit, false, 2.0f, 0.0f, Engine::Ease::InSine, true, [this] { Finish(); });
            }
        }
        // The index stops at the last animation, so the run repeats until the move's callback
        // calls Finish.
        if (_animIndex + 1 < _anims.size()) ++_animIndex;
        Animate(_anims[_animIndex]);
    }
    void Finish() override
    {
        if (IShamrockBonus* bonus = Bonus()) bonus->Finish();
    }

private:
    bool _left;
};

} // namespace

// ---- states

Engine::Vector3 State::Center() const
{
    const Engine::Vector2 size = _context._context.GameSize();
    return {size.x / 2.0f, size.y / 2.0f, 0.0f};
}

int State::RandomInt(int minInclusive, int maxInclusive) const
{
    Engine::Runtime* engine = _context._context.engine;
    // One is added because the callers count the upper bound in: RandomInt(100, 199) asks for the
    // range 100 to 200. Without an engine the result is the lower bound.
    return engine ? engine->Random().Range(minInclusive, maxInclusive + 1) : minInclusive;
}

void SequenceState::Update()
{
    if (!_isInTransitionTimer) return;
    Engine::Runtime* engine = _context._context.engine;
    // Without an engine no time passes, and a pending action waits.
    _transitionTimer -= engine ? engine->GetTime().DeltaTime() : 0.0f;
    if (_transitionTimer > 0.0f) return;
    // The flag is cleared and the action moved out before it runs, so the action may start a new
    // timer or leave the state without disturbing itself.
    _isInTransitionTimer = false;
    if (auto action = std::move(_transitionTimerAction)) action();
}

void SequenceState::Action()
{
    if (!_anims.empty()) Animate(_anims[_animIndex]);
}

void SequenceState::OnAnimationFinishedHandler(const std::string&)
{
    ++_animIndex;
    // Once past the end the index is no longer valid for _anims, so the method must return without
    // animating.
    if (_animIndex >= _anims.size()) {
        Finish();
        return;
    }
    Animate(_anims[_animIndex]);
}

void SequenceState::Finish()
{
    // Without a successor nothing happens and the boss remains in this state. Otherwise SetState
    // retires this object but does not free it yet.
    if (_nextState) _context.SetState(std::move(_nextState));
}

void SequenceState::StartTransitionTimer(float seconds, std::function<void()> action)
{
    // A state has one timer; starting it again replaces the pending action.
    _transitionTimer = seconds;
    _isInTransitionTimer = true;
    _transitionTimerAction = std::move(action);
}

// Builds a state without entering it; SetState does that. The names must match the strings the
// states pass as successors, since an unknown one yields null and the chain stops there.
std::unique_ptr<State> Shamrock::MakeState(std::string_view n)
{
    if (n == "CatchToRun") return std::make_unique<CatchToRun>(*this);
    if (n == "RunRightToLeft") return std::make_unique<RunRightToLeft>(*this);
    if (n == "TurnLeft") return std::make_unique<TurnLeft>(*this);
    if (n == "RunLeftToRight") return std::make_unique<RunLeftToRight>(*this);
    if (n == "FallFrontLeft") return std::make_unique<FallFront>(*this, "FallFrontLeft", A::FallFrontLeft);
    if (n == "FallFrontRight") return std::make_unique<FallFront>(*this, "FallFrontRight", A::FallFrontRight);
    if (n == "FallBackLeft")
        return std::make_unique<Chained>(*this, "FallBackLeft", std::vector<std::string>{A::FallBack},
                                         "RunRightToLeft");
    if (n == "Pull") return std::make_unique<Pull>(*this, "Pull", A::Pull, false);
    if (n == "PullOneHand") return std::make_unique<Pull>(*this, "PullOneHand", A::PullOneHand, true);
    if (n == "ThrowBag") return std::make_unique<ThrowBag>(*this);
    if (n == "StandUpAndSpell")
        return std::make_unique<Chained>(*this, "StandUpAndSpell", std::vector<std::string>{A::StandUp, A::SpellTurn},
                                         "Spell");
    if (n == "Spell") return std::make_unique<Spell>(*this);
    if (n == "Victory") return std::make_unique<Victory>(*this);
    if (n == "EscapeLeft") return std::make_unique<Escape>(*this, "EscapeLeft", A::RunLeft, true);
    if (n == "EscapeRight") return std::make_unique<Escape>(*this, "EscapeRight", A::RunRight, false);
    return nullptr;
}

// ---- the boss

Shamrock::InteractableObjectBossShamrock(ObjectsContext& context, Engine::Transform* parent,
                                         const IObjectBossCreatedResponseData& data, const Data::BossInfo& bossInfo,
                                         bool manual)
    : InteractableObjectBoss(context, parent, data, bossInfo, manual)
{
    // Connected before the first animation is played. While the boss merely walks there is no
    // current state, so the ends of animations are ignored.
    if (Tuzmerel::Helpers::AnimationSequence* sequence = Sequence()) {
        _animationEnded = sequence->AnimationEndedEvent.Connect(
            [this](const std::string& name, bool forced) { AnimationEnded(name, forced); });
    }
    PlayAnimation(AnimationType::Walk);
    if (Engine::SpriteRenderer* renderer = SpriteRenderer()) {
        Engine::SceneObject& vfx = renderer->GetSceneObject().CreateChild("MovementVFX");
        vfx.GetTransform().SetLocalPosition(MOVEMENT_VFX_POSITION);
        _movementVFXObject = &vfx;
        Engine::Transform& t = renderer->GetSceneObject().GetTransform();
        Engine::Vector3 euler = t.LocalEulerAngles();
        // The sprite is turned a quarter circle, in the opposite sense on a mirrored field.
        euler.z = _context.IsMirrorGameplay() ? 90.0f : -90.0f;
        t.SetLocalEulerAngles(euler);
        renderer->SetEnabled(true);
    }
    // One frame later it faces the way it walks, turned with the field.
    InternalTools::DoActionDelayed(
        Tweens(),
        [this] {
            Engine::Transform* self = Transform();
            if (!self) return;
            // fmod keeps the sign, so -90 stays -90 and becomes 270 below; the comparisons that
            // follow need 0 to 360.
            float z = std::fmod(self->LocalEulerAngles().z, 360.0f);
            if (z < 0.0f) z += 360.0f;
            Engine::Vector3 scale = self->LocalScale();
            // Taking the absolute value first makes the result independent of earlier flips. An
            // angle of 270 gives negative x and y, and mirroring turns y positive again; an angle
            // of 30 leaves both positive when not mirrored.
            scale.x = std::fabs(scale.x) * (z > 180.0f ? -1.0f : 1.0f);
            scale.y = std::fabs(scale.y) * (z > 50.0f ? -1.0f : 1.0f) * (_context.IsMirrorGameplay() ? -1.0f : 1.0f);
            self->SetLocalScale(scale);
            // Starts the repeating walk effects once the boss has been turned.
            ShakeScreenWhenMovement();
        },
        FrameTime());
}

Shamrock::~InteractableObjectBossShamrock() = default;

Engine::Transform* Shamrock::MovementVFXTransform() const
{
    Engine::SceneObject* vfx = _movementVFXObject.Get();
    return vfx ? &vfx->GetTransform() : nullptr;
}

void Shamrock::ShakeScreenWhenMovement()
{
    // The walk, once a second while it lives and no rope holds it.
    if (!IsAlive() || bonusObject) return;
    if (Engine::Transform* at = MovementVFXTransform(); at && _context.effects.playShamrockFlowers)
        _context.effects.playShamrockFlowers(at->Position(), Transform());
    if (!_context.effects.shakeScreen) return;
    // The callback may arrive after the boss is gone, so the weak pointer is tested before this is
    // used.
    _context.effects.shakeScreen(1.0f, {0.0f, 10.0f, 0.0f}, [this, life = std::weak_ptr<int>(Life())] {
        if (!life.expired()) ShakeScreenWhenMovement();
    });
}

void Shamrock::PlayAnimation(const std::string& name)
{
    if (Tuzmerel::Helpers::AnimationSequence* sequence = Sequence()) sequence->animationName = name;
    const Data::AnimationInfo* info = _bossInfo.GetAnimationByName(name);
    if (!info || info->spriteAnimation.sprites.empty()) {
        // Without its frames the state would wait for ever: the animation ends a second later.
        TestHelper::Log("Shamrock animation not found: " + name, LoggingLevelType::Warning);
        _missingAnimation = name;
        // Update counts this down and then reports an ordinary end, so the state chain moves on
        // even without frames.
        _missingAnimationTimer = 1.0f;
        return;
    }
    _missingAnimationTimer = 0.0f;
    PlaySpriteAnimation(*info);
    // Written again so the sequence carries this key whatever PlaySpriteAnimation leaves there.
    if (Tuzmerel::Helpers::AnimationSequence* sequence = Sequence()) sequence->animationName = name;
}

void Shamrock::AnimationEnded(const std::string& name, bool forced)
{
    // An end flagged as forced does not count as the animation finishing, so it must not advance
    // the state.
    if (forced || !_currentState) return;
    _currentState->OnAnimationFinishedHandler(name);
}

void Shamrock::SetState(std::unique_ptr<BaseState> next)
{
    if (_currentState) {
        _currentState->Stop();
        // The caller is often the old state's own Finish, so the object is parked instead of
        // destroyed under its running code.
        _leftStates.push_back(std::move(_currentState));
    }
    // Replaced before Action runs, so CurrentState already gives the new state. A null next leaves
    // the boss with no state.
    _currentState = std::move(next);
    if (_currentState) _currentState->Action();
}

void Shamrock::FlipX(bool state)
{
    Engine::Transform* self = Transform();
    if (!self) return;
    Engine::Vector3 scale = self->LocalScale();
    // Sets the sign rather than toggling it, so repeating a call changes nothing.
    scale.x = state ? -std::fabs(scale.x) : std::fabs(scale.x);
    self->SetLocalScale(scale);
}

void Shamrock::Update()
{
    InteractableObjectBoss::Update();
    // No left state's code is running at this point, even if the base update has just caused a
    // switch.
    _leftStates.clear();
    if (_missingAnimationTimer > 0.0f) {
        _missingAnimationTimer -= FrameTime();
        if (_missingAnimationTimer <= 0.0f) AnimationEnded(_missingAnimation, false);
    }
    // Read after the step above, which may have changed states, so the newly entered one is
    // updated.
    if (_currentState) _currentState->Update();
}

void Shamrock::Kill(int playerId)
{
    // Names IObjectBase directly, so an override of Kill in a class between would not run.
    IObjectBase::Kill(playerId);
    if (Engine::Transform* self = Transform()) Tweens().DOShakePosition(*self, 1.5f, {5.0f, 5.0f, 0.0f});
    if (Engine::Transform* at = MovementVFXTransform(); at && _context.effects.playBossExplosion)
        _context.effects.playBossExplosion(at->Position());
}

} // namespace Quastrodel::Tuzmerel::Gameplay
