#pragma once

#include <memory>

namespace Engine {

// Shared by an object and the references to it; expires when the object is destroyed.
struct LifeToken {};

// A non-owning reference to a scene object or component that reads as absent once its
// target has been destroyed. T must have Life() returning std::weak_ptr<LifeToken>.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target)
    {
        if (target) {
            _life = target->Life();
        }
    }
    Ref(T& target) : Ref(&target) {}

    // The target, or nullptr when there is none or it has been destroyed.
    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Ref(); }

private:
    T* _target = nullptr;
    std::weak_ptr<LifeToken> _life;
};

} // namespace Engine
