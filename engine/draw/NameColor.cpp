#include "engine/draw/NameColor.h"

#include <cmath>
#include <cstdint>

namespace Engine::Drawing {

Color NameColor(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Mixed once more: names that differ in their last letter only ("Layer1", "Layer2")
    // would otherwise take turns between two hues.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
    }
    return {0.25f + 0.45f * r, 0.25f + 0.45f * g, 0.25f + 0.45f * b, 1.0f};
}

} // namespace Engine::Drawing
