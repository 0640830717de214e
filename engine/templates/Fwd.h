#pragma once

namespace Engine {
class ComponentRegistry;
class TemplateLoader;
} // namespace Engine
