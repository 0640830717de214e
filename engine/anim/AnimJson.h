#pragma once

// The JSON forms of clips and events, shared by the animation modules (not a public API).

#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Reads j[key] into `out` when present; false when it is there but not a finite number.
bool ReadFiniteNumber(const nlohmann::json& j, const char* key, float& out);

bool ParseAnimationEvents(const nlohmann::json& list, float length, std::vector<AnimationEvent>& out,
                          std::string& error, const std::string& where);
// The properties a curve may key: "CanvasGroup.alpha", "Graphic.alpha" (the graphic's colour
// alpha), "Transform.localPosition.x", "Transform.localPosition.y" and
// "Transform.localEulerAngles.z" (degrees).
bool IsAnimatableProperty(std::string_view property);
// [ { "path": "Child/Name" (optional), "property": one of IsAnimatableProperty's,
//     "keys": [ [time, value], ... ] } ]
bool ParseAnimationCurves(const nlohmann::json& list, float length, std::vector<AnimationCurve>& out,
                          std::string& error, const std::string& where);
// { "name", "length", "loop", "events", "curves" }; `kind` names the thing in errors ("state", "clip").
bool ParseClip(const nlohmann::json& j, AnimationClipData& clip, std::string& error, const char* kind);

} // namespace Engine
