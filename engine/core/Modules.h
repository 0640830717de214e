#pragma once

#include <cassert>
#include <typeindex>
#include <unordered_map>

namespace Engine {

// The engine's modules found by type (time, tweens, input, ...). The Engine fills it;
// components reach it through their scene. Holds non-owning pointers.
class ModuleRegistry {
public:
    template <class T>
    void Set(T* module)
    {
        _modules[std::type_index(typeid(T))] = const_cast<void*>(static_cast<const void*>(module));
    }

    // The module registered as T, or nullptr.
    template <class T>
    T* Find() const
    {
        auto it = _modules.find(std::type_index(typeid(T)));
        return it == _modules.end() ? nullptr : static_cast<T*>(it->second);
    }

    // The module registered as T; it must be there.
    template <class T>
    T& Get() const
    {
        T* module = Find<T>();
        assert(module && "engine module not registered");
        return *module;
    }

private:
    std::unordered_map<std::type_index, void*> _modules;
};

} // namespace Engine
