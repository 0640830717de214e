#pragma once

#include "engine/core/TypeKey.h"

#include <cassert>
#include <utility>
#include <vector>

namespace Engine {

// The engine's modules found by type (time, tweens, input, ...). The Runtime fills it;
// components reach it through their scene. Holds non-owning pointers.
class ModuleRegistry {
public:
    template <class T>
    void Set(T* module)
    {
        void* pointer = const_cast<void*>(static_cast<const void*>(module));
        for (auto& [key, value] : _modules) {
            if (key == KeyOf<T>()) {
                value = pointer;
                return;
            }
        }
        _modules.emplace_back(KeyOf<T>(), pointer);
    }

    // The module registered as T, or nullptr.
    template <class T>
    T* Find() const
    {
        for (const auto& [key, value] : _modules) {
            if (key == KeyOf<T>()) {
                return static_cast<T*>(value);
            }
        }
        return nullptr;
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
    // A couple of dozen entries at most: a scan of keys beats hashing.
    std::vector<std::pair<TypeKey, void*>> _modules;
};

} // namespace Engine
