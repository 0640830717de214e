#include "lobby/core/services/ServiceLocatorBase.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Tarvolim::Ondrith {

std::string FullTypeName(const std::type_index& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::string ShortTypeName(const std::type_index& type)
{
    const std::string full = FullTypeName(type);
    const auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

ServiceLocatorBase::~ServiceLocatorBase() = default;

void ServiceLocatorBase::Add(Engine::TypeKey key, std::type_index type, void* asInterface,
                             std::unique_ptr<IService> service)
{
    if (!service || !asInterface) {
        std::string name = "null";
        if (service) {
            const IService& refused = *service;
            name = ShortTypeName(std::type_index(typeid(refused)));
        }
        throw LobbyError("Service " + name + " have not implemented interface: " + FullTypeName(type));
    }
    for (const Entry& e : _services) {
        if (e.key == key) {
            throw LobbyError("Service " + FullTypeName(type) + " is already registered!");
        }
    }
    _services.push_back(Entry{key, type, asInterface, std::move(service)});
}

void* ServiceLocatorBase::FindService(Engine::TypeKey key, const std::type_index& type)
{
    for (const Entry& e : _services) {
        if (e.key == key) {
            return e.asInterface;
        }
    }
    throw LobbyError("Service " + FullTypeName(type) + " is not registered!");
}

// Index loops: a service may look others up (never add) while the pass runs.
void ServiceLocatorBase::InitServices()
{
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i].service->Init();
    }
}

void ServiceLocatorBase::Update()
{
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i].service->Update();
    }
}

void ServiceLocatorBase::Dispose()
{
    for (std::size_t i = 0; i < _services.size(); ++i) {
        _services[i].service->Dispose();
    }
}

} // namespace Tarvolim::Ondrith
