#pragma once

#include "games/fish/play/objects/IObjectBase.h"
#include "games/fish/play/objects/IObjectsDeathHelper.h"
#include "games/fish/play/objects/ObjectsContext.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/GameEvent.h"
#include "games/fish/shell/net/ServerMessages.h"

#include <cstdint>
#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

// Every fish and boss on the table: made from the server's creation messages, kept in a
// registry in creation order, hit and won on the server's word, the local seat credited after
// the catch is shown, and caught fish handed to the death sequence. A fish is found by its
// object and layer ids, a boss by its object id alone. The table holds at most MAX_OBJECTS
// (or the number SetMaxObjects gave): a creation past them is refused, so that a flood of messages
// cannot stall play.
class ObjectsController final : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.ObjectsController";
    // Seconds from a catch to the local seat's credit.
    static constexpr float CREDIT_DELAY = 2.5f;
    static constexpr float BIG_FISH_CREDIT_DELAY = 7.0f;
    static constexpr float TURTLE_CREDIT_DELAY = 3.0f;
    // Seconds from a rocket's catch to the fish's number.
    static constexpr float ROCKET_NUMBER_DELAY = 1.8f;
    // Fish and bosses on the table at once by default; a full room shows some tens.
    static constexpr std::size_t MAX_OBJECTS = 1000;

    ObjectsController();
    ~ObjectsController() override;

    // Binds to the running game's services and controllers.
    void Init() override;
    // Binds to the given surroundings; `layers` gives the parent of every object when play
    // starts. Init() calls this with the running game's.
    void Init(ObjectsContext context, std::function<Engine::Transform*()> layers);
    void Update() override;
    void Dispose() override {}
    void ResetAll() override;

    IObjectBase* IObjectCreate(const Networking::IObjectCreatedResponseData& data, bool manual);
    IObjectBase* IObjectBossCreate(const Networking::IObjectBossCreatedResponseData& data, bool manual);
    IObjectBase* FindIObject(std::int64_t objectId, std::int64_t layerId) const;
    IObjectBase* FindIObjectBoss(std::int64_t objectId) const;
    int GetIObjectsAmountInLayer(std::int64_t layer) const;
    const std::vector<IObjectBase*>& IObjects() const { return _iObjects; }
    // The most fish and bosses the table holds at once. Lowering it below the objects already
    // there removes none: creations are refused until enough have left.
    void SetMaxObjects(std::size_t maxObjects) { _maxObjects = maxObjects; }

    void GameEventReceivedEventHandler(const GameEvent& gameEvent);
    void GameplayStartedEventHandler();

private:
    // A fish by (layer, object) id, a boss by its object id apart from every fish.
    struct Key {
        bool boss = false;
        std::int64_t layerId = 0;
        std::int64_t objectId = 0;
        auto operator<=>(const Key&) const = default;
    };
    static Key KeyOf(const IObjectBase& object);

    // False when the table is full; the refusal is counted into the burst's one error line.
    bool HasRoom(std::int64_t objectId, std::int64_t layerId);
    // Logs the creations refused since the last report, in one line with their count.
    void ReportRefusals();
    IObjectBase* Register(std::unique_ptr<IObjectBase> object);
    void IObjectDestroyedEventHandler(IObjectBase& iObject);
    void OnHit(IObjectBase* object, int playerId, const std::string& hitSource);
    void OnWon(const Networking::IObjectWonResponseData& data);
    void OnBossWon(const Networking::IObjectBossWonResponseData& data);
    void ShowWinNumber(IObjectBase& fish, int playerId, double wonAmount, const std::string& scoreType,
                       std::shared_ptr<IWinNumberEffect>* stored);

    ObjectsContext _context;
    std::function<Engine::Transform*()> _layers;
    Engine::Transform* _parentOfIObjects = nullptr;
    std::unique_ptr<IObjectsSeats> _ownSeats;
    std::size_t _maxObjects = MAX_OBJECTS;
    std::vector<IObjectBase*> _iObjects;
    // The registry as the current update pass began (kept to spare an allocation a frame).
    std::vector<IObjectBase*> _pass;
    // The registered objects by their ids, and how many each layer holds.
    std::map<Key, std::unique_ptr<IObjectBase>> _owned;
    std::map<std::int64_t, int> _inLayer;
    // Destroyed objects, freed at the next update: one may be destroying itself.
    std::vector<std::unique_ptr<IObjectBase>> _destroyed;
    std::unique_ptr<IObjectsDeathHelper> _deathHelper;
    // The creations refused in this frame's burst, and the first of them.
    std::size_t _refused = 0;
    std::string _firstRefused;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
