#pragma once

// Internal to engine/anim: the JSON forms of clips and events.

#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace Engine {

bool ParseAnimationEvents(const nlohmann::json& list, float length, std::vector<AnimationEvent>& out,
                          std::string& error, const std::string& where);
// { "name", "length", "loop", "events" }; `kind` names the thing in errors ("state", "clip").
bool ParseClip(const nlohmann::json& j, AnimationClipData& clip, std::string& error, const char* kind);

} // namespace Engine
