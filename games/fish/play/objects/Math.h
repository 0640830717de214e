#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace Quastrodel::Tuzmerel::Gameplay::Helpers {

// The play field's small geometry and money helpers. Angles are degrees unless named radians.
class Math {
public:
    // `vector` plus `radius` in the direction `degrees` (plus 90 with `addOffset90`); the sine
    // term is negated with `negativeY`.
    static Engine::Vector2 GetPolarPosition(Engine::Vector2 vector, float degrees, float radius, bool addOffset90,
                                            bool negativeY);
    // std::fmod(value, 360), bit for bit, without the library's call for values within two turns.
    static float Mod360(float value);
    // Into [-180, 180).
    static float WrapDegrees(float angle);
    // Radians, from the first point to the second.
    static float AngleBetween(float x1, float y1, float x2, float y2);
    // The signed turn from angle1 to angle2, in [-180, 180).
    static float ShortestBetween(float angle1, float angle2);
    // Moves `from` toward `to` the shortest way round by the factor `t` (clamped to 0..1).
    static float LerpAngle(float from, float to, float t);

    // A server amount as whole entries: rounded to 2 decimals (halves to even) when
    // `roundDigits`, times 100, rounded to the nearest integer (halves to even). Kept in double
    // throughout: single precision loses whole entries above 2^24.
    static std::int64_t ToEntries(double value, bool roundDigits);
    // With `forceEntries` the entries of ToEntries; without, the amount rounded to 2 decimals.
    static double GetWonAmount(double value, bool forceEntries);
    // An amount in entries as the whole number a win or bet text shows: truncated toward zero,
    // held to the signed 64-bit range, 0 for a value that is not a number.
    static std::int64_t TruncatedEntries(double entries);
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Helpers
