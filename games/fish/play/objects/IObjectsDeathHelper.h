#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "games/fish/play/objects/ObjectsContext.h"

#include <memory>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
struct FishSettings;
}

// The end of caught fish: small fish shrink and spin for 3 s; big fish wait 0.5 s, fly to the
// winning seat's anchor (stacked 70 units apart), rest there 3 s with their number, then
// shrink into a fountain of coins. Ticked by the objects controller after its objects.
class IObjectsDeathHelper {
public:
    static constexpr float _deathFishPositionOffset = 70.0f;
    static constexpr float _timeToReleaseDeath = 3.0f;
    static constexpr float _delayBeforeStartMovement = 0.5f;
    static constexpr float _fishDeathRotationSpeed = 90.0f;
    static constexpr int _whaleKingID = 24;
    static constexpr int _crabID = 30;

    // One dying fish.
    class DeathIObjectBase {
    public:
        DeathIObjectBase(IObjectsDeathHelper& owner, int playerId, IObjectBase& iObject,
                         std::shared_ptr<IWinNumberEffect> scoreVFX, const Data::FishSettings& fishSettings, int index);
        ~DeathIObjectBase();
        DeathIObjectBase(const DeathIObjectBase&) = delete;
        DeathIObjectBase& operator=(const DeathIObjectBase&) = delete;

        // Raised by Dispose.
        Engine::Event<DeathIObjectBase&> OnDeathReleaseEvent;

        void Update();
        void Dispose();
        void SetTargetPosition();
        void UpdateIndex(int index);
        // Forgets the fish without touching it again.
        void Detach();
        const Data::FishSettings& FishSettings() const { return _fishSettings; }
        bool IsBigFish() const;
        IObjectBase* Object() const { return _iObject; }

    private:
        void DestroyedEventHandler(IObjectBase& obj);
        void Unsubscribe();

        IObjectsDeathHelper& _owner;
        IObjectBase* _iObject;
        std::shared_ptr<IWinNumberEffect> _scoreVFX;
        int _playerId;
        int _index;
        float _currentTime = 0.0f;
        bool _isStart = false;
        bool _isEnd = false;
        Engine::Vector3 _targetPosition{};
        Engine::Vector3 _startScale{};
        const Data::FishSettings& _fishSettings;
        bool _whaliKingIsAlive = false;
        float _timeToSpawnCoinBurst = 0.0f;
        int _maxSpawnCount = 6;
        Engine::EventHandle _destroyedHandle;
        bool _released = false;
    };

    explicit IObjectsDeathHelper(ObjectsContext& context) : _context(context) {}

    void Update();
    void AddFishToSequence(int playerId, IObjectBase& iObject, std::shared_ptr<IWinNumberEffect> scoreVFX);
    const Data::FishSettings* GetFishSettingsById(int fishId) const;
    // Ends every running death at once (play has stopped): their fish went with the field.
    void Reset();

private:
    void OnDeathReleaseEventHandler(DeathIObjectBase& deathIObject);

    ObjectsContext& _context;
    std::vector<std::unique_ptr<DeathIObjectBase>> _deathIObjects;
    // Released entries, freed at the next update (an entry may be releasing itself).
    std::vector<std::unique_ptr<DeathIObjectBase>> _released;
    // The entries of the running update pass.
    std::vector<DeathIObjectBase*> _pass;
    int _deathFishesCount = 0;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
