/*
 * Runs two kinds of animation component: Animator, a state machine driven by named parameters, and
 * Animation, a player of single clips by name. Both take their data from JSON in ReadFields, move
 * a ClipPlayback in Update through Advance, write the curves onto the object and only then deliver
 * the events that were crossed. Parsed data sits behind shared pointers that copies of a component
 * share, while the playback points straight into it, so whoever swaps the data must also reset the
 * playback. Receivers may destroy the component during delivery, which is why its life is checked
 * around each call.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/BoundedJson.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/SceneObject.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Engine {

using Json = nlohmann::json;

namespace {

// A frame takes at most this many transitions, so that a ring of states of length 0
// cannot hold the frame forever.
constexpr int MAX_TRANSITIONS_PER_FRAME = 8;

const char* TypeName(AnimatorParameterType type)
{
    switch (type) {
    case AnimatorParameterType::Bool: return "Bool";
    case AnimatorParameterType::Int: return "Int";
    case AnimatorParameterType::Float: return "Float";
    case AnimatorParameterType::Trigger: return "Trigger";
    }
    return "?";
}

// Sets every curve's property to its value at the playback's position, while the animating
// component runs on a live object. A curve whose object or component is missing is passed over.
void ApplyCurves(const Component& animating, const ClipPlayback& playback)
{
    const AnimationClipData* clip = playback.Clip();
    // A component that is not active and enabled writes nothing, so entering a state while it is
    // off only moves the playback.
    if (!clip || clip->curves.empty() || !animating.IsActiveAndEnabled()) {
        return;
    }
    SceneObject& object = animating.GetSceneObject();
    const float time = playback.ClipTime();
    for (const AnimationCurve& curve : clip->curves) {
        // The child is looked up by path on each call, so children that are added, renamed or
        // removed while a clip plays are taken into account.
        SceneObject* target = curve.path.empty() ? &object : FindChild(object, curve.path);
        if (!target) {
            continue;
        }
        const float value = curve.Evaluate(time);
        // The property names here mirror the list in IsAnimatableProperty; a name without a branch
        // is ignored silently.
        if (curve.property == "CanvasGroup.alpha") {
            if (auto* group = target->GetComponent<CanvasGroup>()) group->alpha = value;
        } else if (curve.property == "Graphic.alpha") {
            if (auto* graphic = target->GetComponent<Graphic>()) graphic->color.a = value;
        } else if (curve.property == "Transform.localPosition.x" || curve.property == "Transform.localPosition.y") {
            Transform& transform = target->GetTransform();
            // The whole position is read and written back with one axis changed, so the other axes
            // keep what game code or another curve gave them.
            Vector3 at = transform.LocalPosition();
            (curve.property.back() == 'x' ? at.x : at.y) = value;
            transform.SetLocalPosition(at);
        } else if (curve.property == "Transform.localEulerAngles.z") {
            Transform& transform = target->GetTransform();
            Vector3 angles = transform.LocalEulerAngles();
            angles.z = value;
            transform.SetLocalEulerAngles(angles);
        }
    }
}

// Only an empty text gets the fallback. Text that does not parse comes back as a discarded value,
// which is not an array, so the list checks of the callers report it.
Json ParseOr(std::string_view text, Json fallback)
{
    if (text.empty()) {
        return fallback;
    }
    return ParseBoundedJsonOrDiscarded<Json>(text);
}

// Needs `data.parameters` filled and `states` already checked for unique names. The target is
// stored as an index into the raw JSON list, which is also its index in `data.states`, because the
// caller adds exactly one state per entry or gives up.
bool ParseTransitions(const Json& list, const AnimatorControllerData& data, const Json& states,
                      std::vector<AnimatorTransition>& out, std::string& error, const std::string& where)
{
    if (!list.is_array()) {
        error = where + ": 'transitions' must be a list";
        return false;
    }
    for (const Json& t : list) {
        AnimatorTransition transition;
        if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) {
            error = where + ": a transition needs 'to', a state name";
            return false;
        }
        const std::string to = t["to"].get<std::string>();
        bool found = false;
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i].is_object() && states[i].value("name", std::string()) == to) {
                transition.to = i;
                found = true;
                break;
            }
        }
        if (!found) {
            error = where + ": transition to unknown state '" + to + "'";
            return false;
        }
        // The exit time is counted in passes of the clip, not in seconds: 0.5 on a clip of 4
        // seconds means 2 seconds in.
        if (auto exit = t.find("exitTime"); exit != t.end()) {
            if (!exit->is_number() || exit->get<float>() < 0.0f) {
                error = where + ": 'exitTime' must be a number, 0 or more";
                return false;
            }
            transition.hasExitTime = true;
            transition.exitTime = exit->get<float>();
        }
        transition.canTransitionToSelf = t.value("canTransitionToSelf", false);
        const Json conditions = t.value("conditions", Json::array());
        if (!conditions.is_array()) {
            error = where + ": 'conditions' must be a list";
            return false;
        }
        for (const Json& c : conditions) {
            const std::string name = c.is_object() ? c.value("parameter", std::string()) : std::string();
            const int index = data.FindParameter(name);
            if (index < 0) {
                error = where + ": condition on unknown parameter '" + name + "'";
                return false;
            }
            AnimatorCondition condition;
            condition.parameter = static_cast<std::size_t>(index);
            const AnimatorParameterType type = data.parameters[condition.parameter].type;
            const std::string mode = c.value("mode", std::string("If"));
            // Modes are tied to types: flags take If, a Bool also IfNot, numbers take Greater and
            // Less, and only an Int takes Equals and NotEqual, which compare with the fraction cut
            // off. As the default mode is If, a condition on a number must name its mode.
            const bool isFlag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            if (mode == "If" && isFlag) {
                condition.mode = AnimatorConditionMode::If;
            } else if (mode == "IfNot" && type == AnimatorParameterType::Bool) {
                condition.mode = AnimatorConditionMode::IfNot;
            } else if (mode == "Greater" && !isFlag) {
                condition.mode = AnimatorConditionMode::Greater;
            } else if (mode == "Less" && !isFlag) {
                condition.mode = AnimatorConditionMode::Less;
            } else if (mode == "Equals" && type == AnimatorParameterType::Int) {
                condition.mode = AnimatorConditionMode::Equals;
            } else if (mode == "NotEqual" && type == AnimatorParameterType::Int) {
                condition.mode = AnimatorConditionMode::NotEqual;
            } else {
                error = where + ": mode '" + mode + "' does not suit the " + TypeName(type) + " parameter '" + name + "'";
                return false;
            }
            auto threshold = c.find("threshold");
            if (threshold != c.end() && !threshold->is_number()) {
                error = where + ": 'threshold' must be a number";
                return false;
            }
            // If and IfNot ignore the threshold; the other modes compare with 0 when none is
            // given.
            condition.threshold = threshold != c.end() ? threshold->get<float>() : 0.0f;
            transition.conditions.push_back(condition);
        }
        // An empty condition list always holds, so without an exit time such a transition would be
        // taken the moment its state is entered.
        if (transition.conditions.empty() && !transition.hasExitTime) {
            error = where + ": a transition needs conditions or an exit time";
            return false;
        }
        out.push_back(std::move(transition));
    }
    return true;
}

} // namespace

// The pointer goes into the `states` vector and lasts only until that vector changes. Callers
// subtract `states.data()` from it to get the state's index.
const AnimatorState* AnimatorControllerData::FindState(std::string_view name) const
{
    for (const AnimatorState& s : states) {
        if (s.clip.name == name) {
            return &s;
        }
    }
    return nullptr;
}

// The index found here is also the slot of the parameter's value in an Animator's `_values`; -1
// means there is no such name.
int AnimatorControllerData::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Works in three steps whose order matters: parameters, then states, then transitions, which refer
// to both by index. The first fault sets `error` and returns null, so a caller never sees a
// half-built controller.
std::shared_ptr<const AnimatorControllerData> ParseAnimatorController(std::string_view parametersJson,
                                                                     std::string_view statesJson,
                                                                     std::string_view anyStateJson,
                                                                     std::string_view defaultState,
                                                                     std::string& error)
{
    auto data = std::make_shared<AnimatorControllerData>();
    const Json parameters = ParseOr(parametersJson, Json::array());
    const Json states = ParseOr(statesJson, Json::array());
    const Json any = ParseOr(anyStateJson, Json::array());
    if (!parameters.is_array()) {
        error = "'parameters' must be a list";
        return nullptr;
    }
    for (const Json& p : parameters) {
        AnimatorParameter parameter;
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
            error = "every parameter needs a 'name'";
            return nullptr;
        }
        parameter.name = p["name"].get<std::string>();
        const std::string type = p.value("type", std::string("Bool"));
        if (type == "Bool") {
            parameter.type = AnimatorParameterType::Bool;
        } else if (type == "Int") {
            parameter.type = AnimatorParameterType::Int;
        } else if (type == "Float") {
            parameter.type = AnimatorParameterType::Float;
        } else if (type == "Trigger") {
            parameter.type = AnimatorParameterType::Trigger;
        } else {
            error = "parameter '" + parameter.name + "': unknown type '" + type + "'";
            return nullptr;
        }
        if (auto d = p.find("default"); d != p.end()) {
            if (d->is_boolean()) {
                // Defaults of all types are kept as floats, as the live values are: true becomes 1
                // and false 0.
                parameter.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
            } else if (d->is_number()) {
                parameter.defaultValue = d->get<float>();
            } else {
                error = "parameter '" + parameter.name + "': 'default' must be a number or true/false";
                return nullptr;
            }
        }
        // Cuts toward zero once the type is known: 2.7 becomes 2 and -2.7 becomes -2.
        if (parameter.type == AnimatorParameterType::Int) {
            parameter.defaultValue = std::trunc(parameter.defaultValue);
        }
        // Checked before the parameter is added, or it would find itself. Names must be unique
        // because lookups stop at the first match.
        if (data->FindParameter(parameter.name) >= 0) {
            error = "parameter '" + parameter.name + "' is declared twice";
            return nullptr;
        }
        data->parameters.push_back(std::move(parameter));
    }
    if (!states.is_array()) {
        error = "'states' must be a list";
        return nullptr;
    }
    for (const Json& s : states) {
        AnimatorState state;
        if (!ParseClip(s, state.clip, error, "state")) {
            return nullptr;
        }
        if (data->FindState(state.clip.name)) {
            error = "state '" + state.clip.name + "' is declared twice";
            return nullptr;
        }
        // A speed of 0 is allowed: the clip stands still, and the state can still be left through
        // transitions whose conditions hold.
        const Json speed = s.value("speed", Json(1.0f));
        if (!speed.is_number() || !std::isfinite(speed.get<float>()) || speed.get<float>() < 0.0f) {
            error = "state '" + state.clip.name + "': 'speed' must be a number, 0 or more";
            return nullptr;
        }
        state.speed = speed.get<float>();
        data->states.push_back(std::move(state));
    }
    // A second walk, so that a state may name one declared after it, or itself. Entry i of the
    // JSON list and of `data->states` are the same state here.
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (auto t = states[i].find("transitions"); t != states[i].end()) {
            if (!ParseTransitions(*t, *data, states, data->states[i].transitions, error,
                                  "state '" + data->states[i].clip.name + "'")) {
                return nullptr;
            }
        }
    }
    if (!ParseTransitions(any, *data, states, data->anyStateTransitions, error, "any state")) {
        return nullptr;
    }
    if (!defaultState.empty()) {
        const AnimatorState* s = data->FindState(defaultState);
        if (!s) {
            error = "default state '" + std::string(defaultState) + "' is not declared";
            return nullptr;
        }
        // The distance from the first state is the index: the third state gives 2.
        data->defaultState = static_cast<std::size_t>(s - data->states.data());
    }
    return data;
}

// ---- Animator ----

Animator::Animator(const Animator& other)
    : ComponentBase(other), _controller(other._controller), _values(other._values), _speed(other._speed),
      _unscaledTime(other._unscaledTime)
{
    // A copy knows its controller's parameters before it is first turned on (a game sets them
    // on copies of its templates that are not on yet): at the original's values.
    if (_controller && _values.size() != _controller->parameters.size()) {
        // Reached only when the original's values do not fit its controller. Otherwise the copied
        // values stay as they are, raised triggers included.
        _values.clear();
        for (const AnimatorParameter& p : _controller->parameters)
            _values.push_back({p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue});
    }
}

Animator::Animator(std::shared_ptr<const AnimatorControllerData> controller) { SetController(std::move(controller)); }

// Rebind has to follow at once, since the playback may still point at a clip of the controller
// just let go.
void Animator::SetController(std::shared_ptr<const AnimatorControllerData> controller)
{
    _controller = std::move(controller);
    Rebind();
}

// Starts over: values go back to their defaults, triggers are lowered whatever default they
// declare, and the default state is entered at time 0. With no states the values still exist, but
// `_hasState` stays false and Advance does nothing.
void Animator::Rebind()
{
    _values.clear();
    _hasState = false;
    _playback.Clear();
    if (!_controller) {
        return;
    }
    for (const AnimatorParameter& p : _controller->parameters) {
        _values.push_back({p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue});
    }
    if (!_controller->states.empty()) {
        Enter(_controller->defaultState, 0.0f);
    }
}

// Does not check the index. The playback points into the controller, which `_controller` keeps
// alive. Curves are applied right away so that the new state's pose shows without waiting for the
// next step, while its events at time 0 wait for the next playback advance.
void Animator::Enter(std::size_t state, float startTime)
{
    _state = state;
    _hasState = true;
    _playback.Start(&_controller->states[state].clip, startTime);
    ApplyCurves(*this, _playback);
}

// Gives the slot of a parameter, or -1 when the name is unknown or of another type, and the
// setters then do nothing. The warning is remembered by name alone, so a name warned of as missing
// is not warned of again for its type.
int Animator::ParameterFor(std::string_view name, AnimatorParameterType type) const
{
    const int index = _controller ? _controller->FindParameter(name) : -1;
    // Each fault is told once per animator and name, however often it is asked again.
    const auto first = [&] { return _warned.emplace(name).second; };
    if (index < 0 || static_cast<std::size_t>(index) >= _values.size()) {
        if (first()) Log::Warning("Animator on '{}': parameter '{}' does not exist", GetSceneObject().Name(), name);
        return -1;
    }
    if (_controller->parameters[static_cast<std::size_t>(index)].type != type) {
        if (first())
            Log::Warning("Animator on '{}': parameter '{}' is not a {}", GetSceneObject().Name(), name, TypeName(type));
        return -1;
    }
    return index;
}

// Only stores the value; transitions look at it in the next Advance, so setting a flag and
// clearing it again before then has no effect.
void Animator::SetBool(std::string_view name, bool value)
{
    if (int i = ParameterFor(name, AnimatorParameterType::Bool); i >= 0) {
        _values[static_cast<std::size_t>(i)].number = value ? 1.0f : 0.0f;
    }
}

void Animator::SetFloat(std::string_view name, float value)
{
    // Infinite and NaN values are dropped without a warning and the old value stays. A stored NaN
    // would make both Greater and Less fail.
    if (!std::isfinite(value)) {
        return;
    }
    if (int i = ParameterFor(name, AnimatorParameterType::Float); i >= 0) {
        _values[static_cast<std::size_t>(i)].number = value;
    }
}

// The trigger stays raised, over many frames if need be, until a transition that tests it is
// taken, ResetTrigger lowers it or Rebind clears the values.
void Animator::SetTrigger(std::string_view name)
{
    if (int i = ParameterFor(name, AnimatorParameterType::Trigger); i >= 0) {
        _values[static_cast<std::size_t>(i)].number = 1.0f;
    }
}

void Animator::ResetTrigger(std::string_view name)
{
    if (int i = ParameterFor(name, AnimatorParameterType::Trigger); i >= 0) {
        _values[static_cast<std::size_t>(i)].number = 0.0f;
    }
}

bool Animator::HasState(std::string_view stateName) const
{
    return _controller && _controller->FindState(stateName) != nullptr;
}

// A negative or non-finite time means "be in this state": if it is already the current one it
// plays on undisturbed, otherwise it starts at 0. A time of 0 or more always enters anew, even
// from the same state. No conditions are tested and no triggers are used up.
bool Animator::Play(std::string_view stateName, float normalizedTime)
{
    const AnimatorState* state = _controller ? _controller->FindState(stateName) : nullptr;
    if (!state) {
        Log::Warning("Animator on '{}': state '{}' could not be found", GetSceneObject().Name(), stateName);
        return false;
    }
    const auto index = static_cast<std::size_t>(state - _controller->states.data());
    if (normalizedTime < 0.0f || !std::isfinite(normalizedTime)) {
        if (!_hasState || index != _state) {
            Enter(index, 0.0f);
        }
        return true;
    }
    // Turns passes into seconds: 0.5 in a clip of 2 seconds starts at 1 second.
    Enter(index, normalizedTime * state->clip.length);
    return true;
}

void Animator::SetSpeed(float speed)
{
    if (std::isfinite(speed)) {
        // Negative speeds become 0, so playback never runs backwards; a non-finite speed leaves
        // the old one.
        _speed = speed < 0.0f ? 0.0f : speed;
    }
}

// All conditions must hold, and an empty list does, which is how a transition with only an exit
// time gets through. Indexes were checked when the controller was parsed, and `_values` must have
// been built from that same controller.
bool Animator::ConditionsHold(const AnimatorTransition& t) const
{
    for (const AnimatorCondition& c : t.conditions) {
        const float v = _values[c.parameter].number;
        bool holds = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: holds = v != 0.0f; break;
        case AnimatorConditionMode::IfNot: holds = v == 0.0f; break;
        case AnimatorConditionMode::Greater: holds = v > c.threshold; break;
        case AnimatorConditionMode::Less: holds = v < c.threshold; break;
        // Both sides lose their fraction first, so a threshold of 2.9 equals a value of 2.
        case AnimatorConditionMode::Equals: holds = static_cast<int>(v) == static_cast<int>(c.threshold); break;
        case AnimatorConditionMode::NotEqual: holds = static_cast<int>(v) != static_cast<int>(c.threshold); break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

// Lowers just the triggers that the taken transition tests; other raised triggers wait for their
// own transition, and Bool and number values stay.
void Animator::Consume(const AnimatorTransition& t)
{
    for (const AnimatorCondition& c : t.conditions) {
        if (_controller->parameters[c.parameter].type == AnimatorParameterType::Trigger) {
            _values[c.parameter].number = 0.0f;
        }
    }
}

// Looks for a transition that can be taken at the current position, without moving time. Any-state
// transitions come before the state's own, and within each list the first match wins, so the order
// in the data is the priority.
const AnimatorTransition* Animator::ImmediateTransition() const
{
    for (const AnimatorTransition& t : _controller->anyStateTransitions) {
        // Without the self check, an any-state transition on a Bool that stays true would enter
        // its own target again and again until the frame's limit.
        if ((t.to != _state || t.canTransitionToSelf) && ConditionsHold(t) &&
            (!t.hasExitTime || _playback.NormalizedTime() >= t.exitTime)) {
            return &t;
        }
    }
    for (const AnimatorTransition& t : _controller->states[_state].transitions) {
        // An exit point already passed still counts, so a condition that turns true late leaves
        // the state at once. A clip of length 0 is at 1, so exit times up to 1 are met on entry.
        if (ConditionsHold(t) && (!t.hasExitTime || _playback.NormalizedTime() >= t.exitTime)) {
            return &t;
        }
    }
    return nullptr;
}

// Spends the frame's time in pieces: as long as a transition can be taken it moves on with the
// time left, then plays the rest in the state it ends up in. Events of all states passed through
// gather in `fired` and go out at the end, so no receiver can change the state in the middle of
// the loop.
void Animator::Advance(float seconds)
{
    if (!_hasState) {
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        seconds = 0.0f;
    }
    std::vector<AnimationEvent> fired;
    // Holds the animator's own speed but not the state's, because each state reached in this frame
    // may have a different one.
    float remaining = seconds * _speed;
    for (int taken = 0;; ++taken) {
        const AnimatorState& state = _controller->states[_state];
        if (taken < MAX_TRANSITIONS_PER_FRAME) {
            if (const AnimatorTransition* t = ImmediateTransition()) {
                Consume(*t);
                Enter(t->to, 0.0f);
                continue;
            }
            // The earliest exit point this frame reaches; the new state gets the time left.
            const AnimatorTransition* next = nullptr;
            float at = 0.0f;
            const float scaled = remaining * state.speed;
            for (const AnimatorTransition& t : state.transitions) {
                if (!t.hasExitTime || !ConditionsHold(t)) {
                    continue;
                }
                // Clip seconds until the exit point. With exit time 0.75, length 2 and 1 second
                // elapsed, it is 0.5. If 0.4 seconds remain at state speed 2, the clip can move
                // 0.8 and reaches it; that costs 0.5 / 2 = 0.25, and the next state gets 0.15.
                const float point = t.exitTime * state.clip.length - _playback.Elapsed();
                // The strict comparison lets the transition listed first win when two exit points
                // are equal.
                if (point <= scaled && (!next || point < at)) {
                    next = &t;
                    at = point;
                }
            }
            // The state's speed is divided by below, so a state that stands still must not get
            // here.
            if (next && state.speed > 0.0f) {
                // Plays exactly up to the exit point first, so the old clip's events before and at
                // that point still fire.
                _playback.Advance(at, fired);
                remaining -= at / state.speed;
                Consume(*next);
                Enter(next->to, 0.0f);
                continue;
            }
        } else {
            Log::Warning("Animator on '{}': more than {} transitions in one frame; the rest wait",
                         GetSceneObject().Name(), MAX_TRANSITIONS_PER_FRAME);
        }
        // Plays what is left of the frame. When the limit was reached, this happens in the current
        // state without looking for transitions, which are tried again in the next Advance.
        _playback.Advance(remaining * state.speed, fired);
        break;
    }
    // Curves are written before the events go out, so receivers see the object in this frame's
    // pose.
    ApplyCurves(*this, _playback);
    Deliver(fired);
}

// A receiver may destroy this animator, so the life token is tested before each event and the rest
// are dropped once it has expired. The events are copies in the caller's local vector, so they
// stay valid even if a receiver sets another controller.
void Animator::Deliver(std::vector<AnimationEvent>& fired)
{
    const std::weak_ptr<LifeToken> life = Life();
    for (const AnimationEvent& e : fired) {
        if (life.expired()) {
            return;
        }
        FireEvent(e);
    }
}

void Animator::FireEvent(const AnimationEvent& event)
{
    const std::weak_ptr<LifeToken> life = Life();
    SendAnimationEvent(GetSceneObject(), event);
    // The components hear the event first, and one of them may have destroyed this animator;
    // `eventFired` is a member and must not be touched then.
    if (!life.expired()) {
        eventFired.Raise(event);
    }
}

// Fields that are absent keep their present values. The controller is parsed in full before it is
// set, so after a failure the previous one stays in use.
void Animator::ReadFields(const FieldReader& fields)
{
    SetSpeed(fields.Float("speed", _speed));
    _unscaledTime = fields.Bool("unscaledTime", _unscaledTime);
    // A controller may declare parameters alone (a flag a game sets and reads, no states to run).
    if (!fields.Has("states") && !fields.Has("parameters")) {
        return;
    }
    std::string error;
    auto controller = ParseAnimatorController(fields.RawJson("parameters"), fields.RawJson("states"),
                                              fields.RawJson("anyStateTransitions"), fields.String("defaultState"),
                                              error);
    if (!controller) {
        fields.Fail("Animator: " + error);
        return;
    }
    SetController(std::move(controller));
}

void Animator::OnEnable() { Rebind(); }

void Animator::Update()
{
    // Without a Time module the animator just stands still.
    const Time* time = GetModule<Time>();
    if (time) {
        Advance(_unscaledTime ? time->UnscaledDeltaTime() : time->DeltaTime());
    }
}

// ---- Animation ----

Animation::Animation(const Animation& other)
    : ComponentBase(other), _clips(other._clips), _defaultClip(other._defaultClip),
      _playAutomatically(other._playAutomatically), _unscaledTime(other._unscaledTime)
{
}

// Builds a new list instead of changing the old one, because copies of this component may share
// it. A clip of the same name is replaced, and the first clip added becomes the default if there
// is none.
void Animation::AddClip(AnimationClipData clip)
{
    auto clips = std::make_shared<std::vector<AnimationClipData>>(*_clips);
    std::erase_if(*clips, [&](const AnimationClipData& c) { return c.name == clip.name; });
    if (_defaultClip.empty()) {
        _defaultClip = clip.name;
    }
    clips->push_back(std::move(clip));
    // The clip being played lives in the old list: point at its copy in the new one.
    const float elapsed = _playback.Elapsed();
    _clips = std::move(clips);
    if (_playing) {
        for (const AnimationClipData& c : *_clips) {
            if (c.name == _current) {
                // Passes the elapsed time on, so the clip continues where it was. If the playing
                // clip itself was replaced, the new one takes over at that same time.
                _playback.Start(&c, elapsed);
            }
        }
    }
}

bool Animation::HasClip(std::string_view name) const
{
    return std::any_of(_clips->begin(), _clips->end(), [&](const AnimationClipData& c) { return c.name == name; });
}

// An empty name means the default clip. Unlike Animator::Play without a usable time, this starts
// from 0 even when that clip is already playing. The first pose is written at once, and events at
// time 0 follow with the next Advance.
bool Animation::Play(std::string_view name)
{
    const std::string wanted(name.empty() ? std::string_view(_defaultClip) : name);
    for (const AnimationClipData& c : *_clips) {
        if (c.name == wanted) {
            _current = wanted;
            _playing = true;
            _playback.Start(&c);
            ApplyCurves(*this, _playback);
            return true;
        }
    }
    Log::Warning("Animation on '{}': clip '{}' could not be found", GetSceneObject().Name(), wanted);
    return false;
}

// Nothing is put back: the animated properties keep the values last written to them.
void Animation::Stop()
{
    _playing = false;
    _playback.Clear();
}

void Animation::Stop(std::string_view name)
{
    if (_playing && _current == name) {
        Stop();
    }
}

void Animation::Advance(float seconds)
{
    if (!_playing) {
        return;
    }
    std::vector<AnimationEvent> fired;
    _playback.Advance(seconds, fired);
    // Has to come before the Stop below, which clears the clip; otherwise the final pose at the
    // clip's end would not be written.
    ApplyCurves(*this, _playback);
    // Stops before the events go out, so a receiver of the last event may Play another clip and
    // have it keep running.
    if (_playback.Finished()) {
        Stop();
    }
    const std::weak_ptr<LifeToken> life = Life();
    for (const AnimationEvent& e : fired) {
        if (life.expired()) {
            return;
        }
        // The same care as in Animator: a component may destroy this one, so its life is tested
        // before each event and again before `eventFired`. A receiver that calls Stop does not
        // hold back the remaining events of this step.
        SendAnimationEvent(GetSceneObject(), e);
        if (!life.expired()) {
            eventFired.Raise(e);
        }
    }
}

void Animation::ReadFields(const FieldReader& fields)
{
    _playAutomatically = fields.Bool("playAutomatically", _playAutomatically);
    _unscaledTime = fields.Bool("unscaledTime", _unscaledTime);
    if (fields.Has("clips")) {
        const Json list = ParseBoundedJsonOrDiscarded<Json>(fields.RawJson("clips"));
        if (!list.is_array()) {
            fields.Fail("Animation: 'clips' must be a list");
            return;
        }
        // Clips gather in a new list that replaces the old one only when all have parsed, so a bad
        // entry leaves the previous list in place.
        auto clips = std::make_shared<std::vector<AnimationClipData>>();
        for (const Json& j : list) {
            AnimationClipData clip;
            std::string error;
            if (!ParseClip(j, clip, error, "clip")) {
                fields.Fail("Animation: " + error);
                return;
            }
            clips->push_back(std::move(clip));
        }
        _clips = std::move(clips);
    }
    // With no 'clip' field the first clip in the list becomes the default, or none if the list is
    // empty.
    _defaultClip = fields.String("clip", _clips->empty() ? std::string() : _clips->front().name);
    if (!_defaultClip.empty() && !HasClip(_defaultClip)) {
        fields.Fail("Animation: default clip '" + _defaultClip + "' is not among its clips");
    }
}

void Animation::OnEnable()
{
    if (_playAutomatically && !_defaultClip.empty()) {
        Play();
    }
}

// The position is lost here, so enabling again either starts the default clip from 0 or, without
// `_playAutomatically`, plays nothing until Play is called.
void Animation::OnDisable() { Stop(); }

void Animation::Update()
{
    if (const Time* time = GetModule<Time>()) {
        // Unscaled time lets an animation go on while the game's time scale is 0, as in a pause
        // menu.
        Advance(_unscaledTime ? time->UnscaledDeltaTime() : time->DeltaTime());
    }
}

void RegisterAnimComponents(ComponentRegistry& registry)
{
    registry.Register<Animator>("Animator");
    registry.Register<Animation>("Animation");
}

} // namespace Engine
