#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Creates components by the type name that scene and template files use. Games and the
// lobby register their scene components here; a downloaded scene can only name these.
//
// A registration may be put off (RegisterLater): it runs the first time a name is asked for
// that is not registered yet, or the names are listed. The result is the same as registering
// at that point of the calls: a name registered after the postponed registration keeps its own
// factory, one registered before it gives way to it.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    using Registrar = std::function<void(ComponentRegistry&)>;

    template <class T>
    void Register(std::string typeName)
    {
        Register(std::move(typeName), [] { return std::make_unique<T>(); });
    }
    void Register(std::string typeName, Factory factory)
    {
        if (!_later.empty()) _registeredSince.insert(typeName);
        _factories[std::move(typeName)] = std::move(factory);
    }
    void RegisterLater(Registrar registrar) { _later.push_back(std::move(registrar)); }

    bool Has(std::string_view typeName) const { return Find(typeName) != _factories.end(); }
    // A new component of that type, or nullptr when the name is not registered.
    std::unique_ptr<Component> Create(std::string_view typeName) const
    {
        auto it = Find(typeName);
        return it == _factories.end() ? nullptr : it->second();
    }

private:
    using Factories = std::map<std::string, Factory, std::less<>>;

    Factories::const_iterator Find(std::string_view typeName) const
    {
        auto it = _factories.find(typeName);
        if (it != _factories.end() || _later.empty()) return it;
        RunLater();
        return _factories.find(typeName);
    }
    // The postponed registrations, in their order, into a registry of their own; then merged
    // under the names registered since they were postponed.
    void RunLater() const
    {
        if (_later.empty()) return;
        ComponentRegistry postponed;
        for (const Registrar& registrar : _later) registrar(postponed);
        postponed.RunLater();
        _later.clear();
        for (auto& [name, factory] : postponed._factories) {
            if (!_registeredSince.contains(name)) _factories[name] = std::move(factory);
        }
        _registeredSince.clear();
    }

    mutable Factories _factories;
    mutable std::vector<Registrar> _later;
    mutable std::set<std::string, std::less<>> _registeredSince;
};

} // namespace Engine
