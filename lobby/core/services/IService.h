#pragma once

#include "engine/core/TypeKey.h"

#include <stdexcept>
#include <string>
#include <typeindex>

namespace Tarvolim::Ondrith {

// Every lobby service. The registry calls Init once (first frame), Update every frame and
// Dispose once (at exit), each in registration order.
class IService {
public:
    virtual ~IService() = default;
    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

// A failure of the lobby's own wiring: a service missing from the registry, a state with no
// entry action. It leaves the current pass and is logged by the entry object.
class LobbyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Tarvolim.Ondrith.IPlayerManager" for Tarvolim::Ondrith::IPlayerManager.
std::string FullTypeName(const std::type_index& type);
// The last part of the full name ("PlayerManager").
std::string ShortTypeName(const std::type_index& type);

// Services found by their interface type.
class IServiceLocator {
public:
    virtual ~IServiceLocator() = default;

    // The service registered under T; a LobbyError "Service <T> is not registered!" otherwise.
    template <class T>
    T& GetService()
    {
        return *static_cast<T*>(FindService(Engine::KeyOf<T>(), std::type_index(typeid(T))));
    }
    virtual void Update() = 0;

protected:
    // The registered service as the interface `type` (a pointer to that interface), found by
    // its key (services are looked up every frame: no type names compared); throws when none
    // is registered.
    virtual void* FindService(Engine::TypeKey key, const std::type_index& type) = 0;
};

} // namespace Tarvolim::Ondrith
