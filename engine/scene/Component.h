#pragma once

#include "engine/core/Modules.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"

#include <memory>
#include <type_traits>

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
    bool HasStarted() const { return _started; }

    template <class T>
    T* GetComponent() const;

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

private:
    friend class SceneObject;
    friend class SceneManager;
    const ModuleRegistry* FindModules() const;

    SceneObject* _owner = nullptr;
    std::shared_ptr<LifeToken> _life;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _pendingDestroy = false;
};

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
};

} // namespace Engine
