#pragma once

// The widths texts are laid out with: the advance of each character in the face it is drawn
// with (DejaVu Sans and its bold face, as the drawing's fonts), so that the size a layout gives
// a text and the room the drawing takes for it are one and the same. A character outside the
// table is as wide as a "?".

#include <string_view>

namespace Engine {

// The advance of `c` in ems (font sizes).
float GlyphAdvance(char32_t c, bool bold);

// The width of `text` (UTF-8, one line, no markup) at `size` pixels: its characters' advances
// added up.
float TextWidth(std::string_view text, float size, bool bold);

// Decodes the UTF-8 character at `at` and moves `at` past it; a byte that starts no character
// reads as itself.
char32_t NextCharacter(std::string_view text, std::size_t& at);

} // namespace Engine
