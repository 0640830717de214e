#pragma once

#include "engine/app/Fwd.h"
#include "engine/scene/Fwd.h"
#include "games/fish/shell/app/Interfaces.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Tarvolim::Shell {
class GameTweenGroup;
}

namespace Quastrodel::Tuzmerel {

struct FishGame;

// What the services are built with: the engine, the application object and the game's own
// configuration. All outlive the registry.
struct ServiceContext {
    Engine::Runtime* engine = nullptr;
    Engine::SceneObject* appObject = nullptr;
    const FishGame* game = nullptr;
};

// Services by type, in registration order; every pass walks them in that order.
class ServiceLocatorBase {
public:
    virtual ~ServiceLocatorBase() = default;

    // The service registered as T. None is a fault of the program.
    template <class T>
    T& GetService() const
    {
        for (const auto& [type, service] : _services) {
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*service);
        }
        throw std::logic_error("Service " + std::string(T::TYPE_NAME) + " is not registered!");
    }

    void InitServices();
    void Update();
    virtual void Dispose();

protected:
    template <class T>
    void AddService(std::unique_ptr<T> service)
    {
        for (const auto& entry : _services) {
            if (entry.first == std::type_index(typeid(T))) {
                throw std::logic_error("Service " + std::string(T::TYPE_NAME) + " registered twice");
            }
        }
        _services.emplace_back(std::type_index(typeid(T)), std::move(service));
    }

private:
    std::vector<std::pair<std::type_index, std::unique_ptr<IService>>> _services;
};

// The fish game's registry of its nine services. One lives while the game runs.
class GameClient final : public ServiceLocatorBase {
public:
    explicit GameClient(const ServiceContext& context);
    ~GameClient() override;

    // The live registry; its creation belongs to MainApp (Create), its end to Dispose.
    static GameClient& Instance();
    static GameClient& Create(const ServiceContext& context);
    static bool Exists();
    template <class T>
    static T& Get()
    {
        return Instance().GetService<T>();
    }

    // Disposes every service in order, then kills every tween the game left running, and
    // forgets the registry.
    void Dispose() override;

    const ServiceContext& Context() const { return _context; }

private:
    ServiceContext _context;
    // The game's tweens (GameTweens), made before the services and ended after them.
    std::unique_ptr<Tarvolim::Shell::GameTweenGroup> _tweens;
};

} // namespace Quastrodel::Tuzmerel
