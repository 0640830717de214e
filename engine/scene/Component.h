#pragma once

#include "engine/core/Modules.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Engine {

// Behaviour attached to a scene object. The scene calls the lifecycle methods:
// Awake once when the object first becomes active in a loaded scene, OnEnable/OnDisable
// as it turns on and off, Start before its first Update, Update and LateUpdate once per
// frame while enabled and active, OnDestroy when it goes (only after Awake).
class Component {
public:
    Component();
    virtual ~Component();
    // Copies the component's own fields for Instantiate; owner and lifecycle are not copied.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Fields from a scene or template file; called before Awake.
    virtual void ReadFields(const FieldReader& /*fields*/) {}
    // A copy for Instantiate.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // After Instantiate: point references into the copied tree at their copies.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    SceneObject& GetSceneObject() const { return *_owner; }
    Transform& GetTransform() const;
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in a loaded scene.
    bool IsActiveAndEnabled() const;
    // Destroy has been called on it (it goes at the end of the frame).
    bool IsDestroyed() const { return _pendingDestroy; }

    template <class T>
    T* GetComponent() const;

    // This component as T (a class it derives from or an interface it implements), or
    // nullptr; without a search through the type's bases after the first time.
    template <class T>
    T* As()
    {
        using Plain = std::remove_cv_t<T>;
        return Type().Cast<Plain>(*this);
    }
    template <class T>
    const T* As() const
    {
        return const_cast<Component*>(this)->As<T>();
    }
    // The record of this component's own class.
    const ComponentType& Type() const
    {
        if (!_type) {
            _type = &ComponentType::Of(*this);
        }
        return *_type;
    }

    // The scene manager of the scene this component lives in, or nullptr.
    SceneManager* GetSceneManager() const;
    // An engine module by type (Time, tween manager, ...), or nullptr outside a scene.
    template <class T>
    T* GetModule() const
    {
        const ModuleRegistry* modules = FindModules();
        return modules ? modules->Find<T>() : nullptr;
    }

    std::weak_ptr<LifeToken> Life() const { return _life; }

protected:
    // The per-frame callbacks this component's class overrides (all of them unless a
    // class says otherwise; ComponentBase works it out).
    virtual FrameCallbacks OverriddenCallbacks() const { return ALL_FRAME_CALLBACKS; }

private:
    friend class ComponentType;
    friend class SceneObject;
    friend class SceneManager;
    const ModuleRegistry* FindModules() const;

    SceneObject* _owner = nullptr;
    std::shared_ptr<LifeToken> _life;
    mutable const ComponentType* _type = nullptr;
    // Place among its object's components (they keep the order they were added in).
    std::uint32_t _seq = 0;
    // The scene manager's lists this component is in, one bit each.
    std::uint16_t _listed = 0;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _pendingDestroy = false;
};

template <class T>
void* ComponentType::DynamicCast(Component& component)
{
    return dynamic_cast<T*>(&component);
}

// The per-frame callbacks T overrides, when `self` is a T and nothing more derived (a class
// below T may override more, so then all of them).
template <class T>
FrameCallbacks OverriddenCallbacksOf(const Component& self)
{
    if (typeid(self) != typeid(T)) {
        return ALL_FRAME_CALLBACKS;
    }
    FrameCallbacks callbacks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) {
        callbacks |= CallbackBit(FrameCallback::Update);
    }
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
        callbacks |= CallbackBit(FrameCallback::LateUpdate);
    }
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) {
        callbacks |= CallbackBit(FrameCallback::ApplicationFocus);
    }
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) {
        callbacks |= CallbackBit(FrameCallback::ApplicationPause);
    }
    return callbacks;
}

// Base for concrete components: supplies Clone through the copy constructor.
template <class T>
class ComponentBase : public Component {
public:
    std::unique_ptr<Component> Clone() const override
    {
        if constexpr (std::is_copy_constructible_v<T>) {
            return std::make_unique<T>(static_cast<const T&>(*this));
        } else {
            return nullptr;
        }
    }

protected:
    FrameCallbacks OverriddenCallbacks() const override { return OverriddenCallbacksOf<T>(*this); }
};

} // namespace Engine
