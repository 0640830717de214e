#include "engine/scene/ComponentType.h"

#include "engine/scene/Component.h"

#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace Engine {

namespace {

std::mutex& TypesMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

const ComponentType& ComponentType::Of(const Component& component)
{
    // Keyed by the address of the class's type_info: a hash of a pointer, no name compared.
    static std::unordered_map<const std::type_info*, std::unique_ptr<ComponentType>> types;
    const std::type_info* id = &typeid(component);
    std::lock_guard<std::mutex> lock(TypesMutex());
    auto& type = types[id];
    if (!type) {
        type = std::make_unique<ComponentType>(component.OverriddenCallbacks());
    }
    return *type;
}

std::ptrdiff_t ComponentType::Learn(TypeKey key, Caster cast, Component& sample) const
{
    // First look-up by this type: every object of this class has the same layout, so the
    // distance found on this one holds for all.
    void* target = cast(sample);
    const std::ptrdiff_t offset = target ? static_cast<char*>(target) - reinterpret_cast<char*>(&sample) : NOT_A;
    std::lock_guard<std::mutex> lock(TypesMutex());
    if (_learnt >= MAX_LEARNT) {
        return offset;
    }
    for (std::size_t i = SlotOf(key);; i = (i + 1) & (SLOTS - 1)) {
        const TypeKey held = _slots[i].key.load(std::memory_order_relaxed);
        if (held == key) {
            return offset; // learnt meanwhile
        }
        if (!held) {
            _slots[i].offset = offset;
            _slots[i].key.store(key, std::memory_order_release);
            ++_learnt;
            return offset;
        }
    }
}

} // namespace Engine
