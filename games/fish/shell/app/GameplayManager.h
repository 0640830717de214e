#pragma once

#include "engine/core/Event.h"
#include "games/fish/shell/app/Enumerators.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/Interfaces.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel {

namespace Gameplay {

namespace Data {
class GameplayData;
}

// The controller that play starts and stops through: it connects, builds the play field and
// joins the chosen room.
class IGameplayController : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.GameplayController";
    virtual void StartGameplay() = 0;
    virtual void StopGameplay() = 0;
    virtual void SetRoomType(Common::Enumerators::GameRoomType roomType) = 0;
};

// The fields of a fish kind's settings record (the gameplay data's fishSettings) that the
// lock-on popup shows.
struct LockOnFishSettings {
    // A mirrored twin of another kind: never listed.
    bool isMirror = false;
    std::string lockOnPreviewSprite;
    int titleImageWidth = 0;
    int titleImageHeight = 0;
    bool isHaveText = false;
    // One win multiplier (maxWin) rather than a range (minWin to maxWin).
    bool constWin = false;
    int minWin = 0;
    int maxWin = 0;
};

// What the lock-on popup reads and sets of play; the gameplay controller implements it. A
// record's address is its identity.
class ILockOnTargets {
public:
    virtual ~ILockOnTargets() = default;
    // The gameplay data's fish kinds, in list order.
    virtual std::vector<const LockOnFishSettings*> LockOnFishKinds() const = 0;
    // The kinds the energy weapon locks on to, in the order they were added.
    virtual std::vector<const LockOnFishSettings*> LockOnTargets() const = 0;
    virtual void ClearLockOnTargets() = 0;
    // Adds a kind that is not in the list yet.
    virtual void AddLockOnTarget(const LockOnFishSettings& settings) = 0;
    // The local seat's SetAutoMode(autoMode, updateToggle) and SetLockOnButtonActive(active).
    virtual void SetLocalAutoMode(bool autoMode, bool updateToggle) = 0;
    virtual void SetLocalLockOnButtonActive(bool active) = 0;
};

} // namespace Gameplay

// Creates the gameplay controllers once the data bundle has loaded (the network controller
// first, then the game's own), drives them in that order, starts and stops play.
class GameplayManager final : public IService {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.IGameplayManager";
    explicit GameplayManager(const ServiceContext& context) : _context(context) {}
    ~GameplayManager() override;

    void Init() override;
    void Update() override;
    void Dispose() override;

    bool IsGameplayStarted() const { return _isGameplayStarted; }
    bool HasControllers() const { return _hasControllers; }
    // The play records of the data bundle; null until it has loaded (or when it has none).
    const Gameplay::Data::GameplayData* GameplayData() const { return _gameplayData.get(); }
    void StartGameplay();
    void StopGameplay();
    void RestartGameplay();

    // The first controller that is a T, in creation order. None is a fault of the program.
    template <class T>
    T& GetController() const
    {
        for (const auto& controller : _controllers) {
            if (auto* found = dynamic_cast<T*>(controller.get())) return *found;
        }
        throw std::logic_error("Controller " + std::string(T::TYPE_NAME) + " have not implemented");
    }
    template <class T>
    T* FindController() const
    {
        for (const auto& controller : _controllers) {
            if (auto* found = dynamic_cast<T*>(controller.get())) return found;
        }
        return nullptr;
    }

    // The data bundle came but holds a part the game cannot be built from (a page, a seat):
    // logged, and told to the lobby at the next update, once, outside the handler that found it.
    void GameCannotBeBuilt(const std::string& what);

    Engine::Event<> GameplayStartedEvent;
    Engine::Event<> GameplayEndedEvent;

private:
    void OnBundlesDataLoaded();

    ServiceContext _context;
    std::shared_ptr<const Gameplay::Data::GameplayData> _gameplayData;
    std::vector<std::unique_ptr<Gameplay::IController>> _controllers;
    bool _hasControllers = false;
    bool _isGameplayStarted = false;
    bool _cannotBeBuilt = false;
    bool _cannotBeBuiltTold = false;
    std::vector<Engine::ScopedConnection> _subscriptions;
};

} // namespace Quastrodel::Tuzmerel
