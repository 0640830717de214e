#pragma once

namespace Engine {
class Engine;
} // namespace Engine
