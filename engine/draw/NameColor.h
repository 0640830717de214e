#pragma once

#include "engine/core/Math.h"

#include <string>

namespace Engine::Drawing {

// A stable colour for a name: a hue from its hash, kept mid-bright so a label reads on it.
Color NameColor(const std::string& name);

// Two colours channel by channel.
inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace Engine::Drawing
