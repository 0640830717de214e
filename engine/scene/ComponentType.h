#pragma once

#include "engine/core/TypeKey.h"
#include "engine/scene/Fwd.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Engine {

// The per-frame callbacks the scene delivers; a component class is called only for those it
// overrides.
enum class FrameCallback : std::uint8_t { Update, LateUpdate, ApplicationFocus, ApplicationPause, Count };

// A set of FrameCallbacks, one bit each.
using FrameCallbacks = std::uint8_t;

constexpr FrameCallbacks CallbackBit(FrameCallback callback)
{
    return static_cast<FrameCallbacks>(1u << static_cast<unsigned>(callback));
}

constexpr FrameCallbacks ALL_FRAME_CALLBACKS = (1u << static_cast<unsigned>(FrameCallback::Count)) - 1u;

// What the scene knows of one concrete component class: the per-frame callbacks it
// overrides and its casts to the types it has been looked up by (learnt on the first look-up
// of each, then found in a small table by key). One per class for the life of the program.
class ComponentType {
public:
    // The record of the component's own (most derived) class.
    static const ComponentType& Of(const Component& component);

    FrameCallbacks Callbacks() const { return _callbacks; }

    // `component`, which is of this class, as T; nullptr when it is not a T.
    template <class T>
    T* Cast(Component& component) const
    {
        const std::ptrdiff_t offset = Offset(KeyOf<T>(), &DynamicCast<T>, component);
        if (offset == NOT_A) {
            return nullptr;
        }
        return static_cast<T*>(static_cast<void*>(reinterpret_cast<char*>(&component) + offset));
    }

    explicit ComponentType(FrameCallbacks callbacks) : _callbacks(callbacks) {}
    ComponentType(const ComponentType&) = delete;
    ComponentType& operator=(const ComponentType&) = delete;

private:
    using Caster = void* (*)(Component&);
    static constexpr std::ptrdiff_t NOT_A = PTRDIFF_MIN;
    // Slots of the table of casts learnt (a power of two); a class looked up by more types than
    // it holds casts the rest each time.
    static constexpr std::size_t SLOTS = 64;
    static constexpr std::size_t MAX_LEARNT = SLOTS * 3 / 4;

    template <class T>
    static void* DynamicCast(Component& component);

    // The distance from the Component part of an object of this class to its T part: found in
    // the table here (every look-up after the first by a type), learnt out of line.
    std::ptrdiff_t Offset(TypeKey key, Caster cast, Component& sample) const
    {
        for (std::size_t i = SlotOf(key);; i = (i + 1) & (SLOTS - 1)) {
            const TypeKey held = _slots[i].key.load(std::memory_order_acquire);
            if (held == key) {
                return _slots[i].offset;
            }
            if (!held) {
                return Learn(key, cast, sample);
            }
        }
    }
    // The first look-up by a type (or one past the table's room): casts `sample` and keeps the
    // distance found.
    std::ptrdiff_t Learn(TypeKey key, Caster cast, Component& sample) const;

    static std::size_t SlotOf(TypeKey key)
    {
        const auto bits = reinterpret_cast<std::uintptr_t>(key);
        return (bits ^ (bits >> 6)) & (SLOTS - 1);
    }

    // Open addressing. A slot's key is published after its offset and never changes after.
    struct Slot {
        std::atomic<TypeKey> key{nullptr};
        std::ptrdiff_t offset = 0;
    };
    const FrameCallbacks _callbacks;
    mutable Slot _slots[SLOTS];
    mutable std::size_t _learnt = 0; // under the registry's lock
};

} // namespace Engine
