/*
 * Turns JSON descriptions of clips into the plain data that the players run on, and refuses bad
 * input with a message that says where it was found. ParseClip is the way in: it reads name,
 * length and loop, then hands the event and curve lists to their own parsers along with the
 * length, to which later times are cut. The parsers append to the caller's vectors and stop at the
 * first fault, so after a false the output may be half filled.
 */
#include "engine/anim/AnimJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

using Json = nlohmann::json;

// An absent key counts as success and leaves `out` alone, so the caller's default stands; callers
// check the range themselves afterwards. A null or a string under the key fails, and so does a
// number too big for a float, such as 1e39.
bool ReadFiniteNumber(const Json& j, const char* key, float& out)
{
    auto it = j.find(key);
    if (it == j.end()) {
        return true;
    }
    if (!it->is_number() || !std::isfinite(it->get<float>())) {
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ParseAnimationEvents(const Json& list, float length, std::vector<AnimationEvent>& out, std::string& error,
                          const std::string& where)
{
    if (!list.is_array()) {
        error = where + ": 'events' must be a list";
        return false;
    }
    for (const Json& e : list) {
        if (!e.is_object()) {
            error = where + ": an event must be an object";
            return false;
        }
        AnimationEvent event;
        if (!ReadFiniteNumber(e, "time", event.time) || event.time < 0.0f) {
            error = where + ": an event's 'time' must be a number of seconds, 0 or more";
            return false;
        }
        // An event past the end of the clip fires at its end.
        event.time = std::min(event.time, length);
        // A 'function' of the wrong type is treated like a missing one; the empty name is refused
        // below.
        if (auto f = e.find("function"); f != e.end() && f->is_string()) {
            event.functionName = f->get<std::string>();
        }
        // An event carries one parameter, looked for in this order: with both 'string' and 'int'
        // the string wins. An 'int' of 2.5 is no integer, so the search goes on to 'float'.
        if (auto s = e.find("string"); s != e.end() && s->is_string()) {
            event.parameter = AnimationEventParameter::String;
            event.stringParameter = s->get<std::string>();
        } else if (auto i = e.find("int"); i != e.end() && i->is_number_integer()) {
            event.parameter = AnimationEventParameter::Int;
            event.intParameter = i->get<int>();
        } else if (auto fl = e.find("float"); fl != e.end() && fl->is_number()) {
            event.parameter = AnimationEventParameter::Float;
            event.floatParameter = fl->get<float>();
        }
        if (event.functionName.empty()) {
            error = where + ": an event needs a 'function' name";
            return false;
        }
        out.push_back(std::move(event));
    }
    // Stable, so events at the same time keep their list order: in a clip of 2 seconds, events
    // written at 3 and then 2.5 are both cut to 2 and fire in that order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return true;
}

// These names must match the ones ApplyCurves in Animator.cpp compares against; a name added only
// here would parse and then move nothing.
bool IsAnimatableProperty(std::string_view property)
{
    for (const char* known : {"CanvasGroup.alpha", "Graphic.alpha", "Transform.localPosition.x",
                              "Transform.localPosition.y", "Transform.localEulerAngles.z"}) {
        if (property == known) return true;
    }
    return false;
}

bool ParseAnimationCurves(const Json& list, float length, std::vector<AnimationCurve>& out, std::string& error,
                          const std::string& where)
{
    if (!list.is_array()) {
        error = where + ": 'curves' must be a list";
        return false;
    }
    for (const Json& c : list) {
        AnimationCurve curve;
        if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
            error = where + ": a curve needs a 'property' name";
            return false;
        }
        curve.property = c["property"].get<std::string>();
        if (!IsAnimatableProperty(curve.property)) {
            error = where + ": curve property '" + curve.property + "' cannot be animated";
            return false;
        }
        if (auto path = c.find("path"); path != c.end()) {
            if (!path->is_string()) {
                error = where + ": a curve's 'path' must be a text";
                return false;
            }
            curve.path = path->get<std::string>();
        }
        const auto keys = c.find("keys");
        // An empty key list is refused because Evaluate would give 0 for it and drive the property
        // there.
        if (keys == c.end() || !keys->is_array() || keys->empty()) {
            error = where + ": curve '" + curve.property + "' needs 'keys', a list of [time, value]";
            return false;
        }
        for (const Json& k : *keys) {
            if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number() ||
                !std::isfinite(k[0].get<float>()) || !std::isfinite(k[1].get<float>()) || k[0].get<float>() < 0.0f) {
                error = where + ": a key of curve '" + curve.property + "' must be [time 0 or more, value]";
                return false;
            }
            // A key past the end of the clip holds at its end.
            curve.keys.push_back({std::min(k[0].get<float>(), length), k[1].get<float>()});
        }
        // Evaluate walks the keys in time order and needs this. Keys at the same time keep their
        // list order, which makes a jump from the first value to the last.
        std::stable_sort(curve.keys.begin(), curve.keys.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
        out.push_back(std::move(curve));
    }
    return true;
}

bool ParseClip(const Json& j, AnimationClipData& clip, std::string& error, const char* kind)
{
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        error = std::string("every ") + kind + " needs a 'name'";
        return false;
    }
    clip.name = j["name"].get<std::string>();
    const std::string where = std::string(kind) + " '" + clip.name + "'";
    // The length is read before the lists because they are cut to it. Without a 'length' the
    // default of 0 stands, and all events and keys land at time 0.
    if (!ReadFiniteNumber(j, "length", clip.length) || clip.length < 0.0f) {
        error = where + ": 'length' must be a number of seconds, 0 or more";
        return false;
    }
    if (auto loop = j.find("loop"); loop != j.end()) {
        if (!loop->is_boolean()) {
            error = where + ": 'loop' must be true or false";
            return false;
        }
        clip.loop = loop->get<bool>();
    }
    if (auto events = j.find("events"); events != j.end()) {
        if (!ParseAnimationEvents(*events, clip.length, clip.events, error, where)) {
            return false;
        }
    }
    if (auto curves = j.find("curves"); curves != j.end()) {
        return ParseAnimationCurves(*curves, clip.length, clip.curves, error, where);
    }
    return true;
}

} // namespace Engine
