#include "engine/ui/TextString.h"

namespace Engine {

bool TextString::Holds(std::string_view text) const noexcept { return text == _text; }

} // namespace Engine
