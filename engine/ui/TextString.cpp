#include "engine/ui/TextString.h"

namespace Engine {

// Out of line: inlined into a caller that moves a short string in, GCC 12 warns (falsely) that
// the comparison reads an uninitialised buffer.
bool TextString::Holds(std::string_view text) const noexcept { return text == _text; }

} // namespace Engine
