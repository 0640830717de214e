#pragma once

#include "engine/core/Event.h"
#include "games/fish/play/bonuses/Bonus.h"
#include "games/fish/shell/app/Interfaces.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// The bonuses on the table: made on the server's BonusCreate (or from the table state) for
// their fish or boss, ticked, and removed on BonusDisposed, with their owner or at the stop.
class BonusesController : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.BonusesController";

    BonusesController();
    ~BonusesController() override;

    void Init() override;
    void Init(BonusesContext context);
    void Update() override;
    void Dispose() override {}
    void ResetAll() override;
    void GameplayStartedEventHandler() { _bonuses.clear(); }
    void GameEventReceivedEventHandler(Engine::Socket* socket, const GameEvent& gameEvent);

    // Raised with each new bonus and its owner.
    Engine::Event<Bonus*, IObjectBase*> BonusCreatedEvent;

    // A bonus of the data's kind on its fish or boss; null for a kind without a class, an id
    // that exists already, or an owner that is not on the table (logged).
    virtual Bonus* CreateBonus(const Networking::BonusCreateResponseData& data);
    Bonus* FindBonusById(std::string_view id) const;
    // Disposes and removes every given bonus that is still in the list.
    void RemoveBonuses(const std::vector<Bonus*>& bonuses);
    template <class T>
    T* FindBonusByType(bool isActive) const
    {
        for (const auto& bonus : _bonuses) {
            if (auto* found = dynamic_cast<T*>(bonus.get()); found && found->IsActive == isActive) return found;
        }
        return nullptr;
    }
    template <class T, class Object>
    bool IsHasBonusWithTypeOnIObject(const Object* iObject) const
    {
        for (const auto& bonus : _bonuses) {
            if (dynamic_cast<T*>(bonus.get()) && bonus->Owner() == iObject) return true;
        }
        return false;
    }
    std::vector<Bonus*> Bonuses() const;

    const BonusesContext& Context() const { return _context; }

private:
    // The owner's inactive bonuses go with it.
    void OwnerDisposed(IObjectBase& owner);

    BonusesContext _context;
    std::vector<std::unique_ptr<Bonus>> _bonuses;
    // Removed bonuses, freed at the next update (a bonus may remove itself).
    std::vector<std::unique_ptr<Bonus>> _removed;
    std::vector<Bonus*> _pass;
    Engine::EventHandle _eventsHandle;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
