#pragma once

#include "lobby/core/services/IService.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace Tarvolim::Ondrith {

// Owns the registered services and runs their Init, Update and Dispose in registration
// order. Nothing is ever removed. An error from one service ends that pass; the services
// after it are skipped until the next pass.
class ServiceLocatorBase : public IServiceLocator {
public:
    ServiceLocatorBase() = default;
    ServiceLocatorBase(const ServiceLocatorBase&) = delete;
    ServiceLocatorBase& operator=(const ServiceLocatorBase&) = delete;
    ~ServiceLocatorBase() override;

    void InitServices();
    void Update() override;
    virtual void Dispose();

    // Registers `service` under T. A service that does not implement T is refused with
    // "Service <name> have not implemented interface: <T>"; a second T is refused too.
    template <class T>
    void AddService(std::unique_ptr<IService> service)
    {
        T* asInterface = dynamic_cast<T*>(service.get());
        Add(Engine::KeyOf<T>(), std::type_index(typeid(T)), asInterface, std::move(service));
    }

protected:
    void* FindService(Engine::TypeKey key, const std::type_index& type) override;

private:
    struct Entry {
        Engine::TypeKey key;
        std::type_index type;
        void* asInterface;
        std::unique_ptr<IService> service;
    };

    void Add(Engine::TypeKey key, std::type_index type, void* asInterface, std::unique_ptr<IService> service);

    std::vector<Entry> _services;
};

} // namespace Tarvolim::Ondrith
