#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/templates/Fwd.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::size_t parameter = 0;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

// Taken at once when its conditions hold; with an exit time, only once the state's
// normalized time has reached it (1 = the end of the clip's first pass).
struct AnimatorTransition {
    std::size_t to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    AnimationClipData clip;  // clip.name is the state's name
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
};

// The state machine an animator runs, declared by the template and shared by copies.
struct AnimatorControllerData {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyStateTransitions;
    std::size_t defaultState = 0;

    const AnimatorState* FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
};

// Runs a state machine of timed states. Each frame (while enabled and active) the current
// state's time advances by the frame time × speed; events crossed are delivered to the
// receivers of the object (and to eventFired) after the frame's transitions are done.
// Turning the object (or the animator) on starts again from the default state with the
// parameters at their defaults.
//
// Template fields:
//   parameters:  [ { "name": "Hide", "type": "Trigger" | "Bool" | "Int" | "Float", "default": v } ]
//   states:      [ { "name": "Show", "length": 0.5, "loop": false, "speed": 1,
//                    "events": [ { "time": 0.5, "function": "OnAnimationEvent", "string": "Shown" } ],
//                    "curves": [ { "path": "", "property": "CanvasGroup.alpha", "keys": [[0, 0], [0.5, 1]] } ],
//                    "transitions": [ transition ] } ]
//   (a state's curves set their properties at every advance, from the state's position)
//   transition:  { "to": "Hide", "conditions": [ { "parameter": "Hide", "mode": "If" } ],
//                  "exitTime": 1 }   (exitTime present = has exit time)
//   anyStateTransitions: [ transition ], defaultState: name (first state otherwise),
//   speed: 1, unscaledTime: false
// Parameters without states make a controller too: its parameters are set and read, nothing runs.
// Condition modes: If, IfNot (bools, triggers), Greater, Less (ints, floats), Equals,
// NotEqual (ints).
class Animator : public ComponentBase<Animator> {
public:
    Animator() = default;
    Animator(const Animator& other);
    explicit Animator(std::shared_ptr<const AnimatorControllerData> controller);

    void SetController(std::shared_ptr<const AnimatorControllerData> controller);
    const AnimatorControllerData* Controller() const { return _controller.get(); }

    // Setting a parameter the controller does not declare (or of another type) does nothing and
    // logs a warning, once per animator and name.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Switches to a state. normalizedTime < 0: a different state starts at 0 and the
    // current state goes on; otherwise the state starts at that point (events before it
    // do not fire). Unknown names log a warning and return false.
    bool Play(std::string_view stateName, float normalizedTime = -1.0f);
    // No blending here: the same as Play.
    bool CrossFade(std::string_view stateName, float /*duration*/) { return Play(stateName); }

    bool HasState(std::string_view stateName) const;

    float Speed() const { return _speed; }
    void SetSpeed(float speed);

    // Advances by `seconds` at once (Update does this with the frame time).
    void Advance(float seconds);
    // Delivers an event as if the current animation had fired it (tests, scripts).
    void FireEvent(const AnimationEvent& event);

    // Every event fired, after the object's receivers have had it.
    Event<const AnimationEvent&> eventFired;

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void Update() override;

private:
    friend struct AnimatorTestAccess;
    struct Value {
        float number = 0.0f;
    };
    void Rebind();
    void Enter(std::size_t state, float startTime);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Consume(const AnimatorTransition& t);
    const AnimatorTransition* ImmediateTransition() const;
    int ParameterFor(std::string_view name, AnimatorParameterType type) const;
    void Deliver(std::vector<AnimationEvent>& fired);

    std::shared_ptr<const AnimatorControllerData> _controller;
    std::vector<Value> _values;
    // Parameter names already warned of (missing, or of another type).
    mutable std::set<std::string, std::less<>> _warned;
    std::size_t _state = 0;
    bool _hasState = false;
    ClipPlayback _playback;
    float _speed = 1.0f;
    bool _unscaledTime = false;
};

// Reads a controller from its JSON parts; the error names the first problem.
std::shared_ptr<const AnimatorControllerData> ParseAnimatorController(std::string_view parametersJson,
                                                                     std::string_view statesJson,
                                                                     std::string_view anyStateJson,
                                                                     std::string_view defaultState,
                                                                     std::string& error);

// Legacy clip animation: plays one of its clips by name; a clip that does not loop stops
// at its end. Events go to the receivers of the object.
// Template fields: clips [ { "name", "length", "loop", "events", "curves" } ], clip (the default,
// first otherwise), playAutomatically (true), unscaledTime.
class Animation : public ComponentBase<Animation> {
public:
    Animation() = default;
    Animation(const Animation& other);

    void AddClip(AnimationClipData clip);
    bool HasClip(std::string_view name) const;
    // Plays the named clip (empty: the default) from its start; false when unknown.
    bool Play(std::string_view name = {});
    bool CrossFade(std::string_view name, float /*duration*/ = 0.3f) { return Play(name); }
    void Stop();
    void Stop(std::string_view name);
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }

    void Advance(float seconds);
    Event<const AnimationEvent&> eventFired;

    void ReadFields(const FieldReader& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend struct AnimatorTestAccess;

    // Shared by copies; replaced, never changed, when a clip is added.
    std::shared_ptr<const std::vector<AnimationClipData>> _clips = std::make_shared<std::vector<AnimationClipData>>();
    std::string _defaultClip;
    bool _playAutomatically = true;
    bool _unscaledTime = false;
    bool _playing = false;
    std::string _current;
    ClipPlayback _playback;
};

void RegisterAnimComponents(ComponentRegistry& registry);

} // namespace Engine
