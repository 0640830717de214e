#pragma once

namespace Engine {

// Key codes as plain ints, so handlers can store "a mouse-button number or a key code".
// Printable keys use their lower-case ASCII value.
namespace KeyCode {
inline constexpr int None = 0;
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Alpha0 = 48;  // Alpha0 + n for the digit n
inline constexpr int A = 97;       // A + n for the n-th letter
inline constexpr int Delete = 127;
inline constexpr int UpArrow = 273;
inline constexpr int DownArrow = 274;
inline constexpr int RightArrow = 275;
inline constexpr int LeftArrow = 276;
inline constexpr int F1 = 282;     // F1 + n for F(n+1)
inline constexpr int LeftShift = 304;
inline constexpr int LeftControl = 306;
} // namespace KeyCode

} // namespace Engine
