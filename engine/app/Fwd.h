#pragma once

namespace Engine {
class Runtime;
} // namespace Engine
