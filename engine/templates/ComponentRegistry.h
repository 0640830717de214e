#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Creates components by the type name that scene and template files use. Games and the
// lobby register their scene components here; a downloaded scene can only name these.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void Register(std::string typeName)
    {
        Register(std::move(typeName), [] { return std::make_unique<T>(); });
    }
    void Register(std::string typeName, Factory factory) { _factories[std::move(typeName)] = std::move(factory); }

    bool Has(std::string_view typeName) const { return _factories.find(typeName) != _factories.end(); }
    // A new component of that type, or nullptr when the name is not registered.
    std::unique_ptr<Component> Create(std::string_view typeName) const
    {
        auto it = _factories.find(typeName);
        return it == _factories.end() ? nullptr : it->second();
    }
    std::vector<std::string> TypeNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, factory] : _factories) {
            names.push_back(name);
        }
        return names;
    }

private:
    std::map<std::string, Factory, std::less<>> _factories;
};

} // namespace Engine
