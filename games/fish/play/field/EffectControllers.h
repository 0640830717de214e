#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/BonusMessages.h"

#include <optional>
#include <string>

namespace Engine {
class SceneObject;
class Transform;
} // namespace Engine

namespace Quastrodel::Tuzmerel::Gameplay {

class Player;

// An effect the effect controller runs; raises VFXFinishedEvent once when it ends.
class VFXBase {
public:
    virtual ~VFXBase() = default;
    Engine::Event<VFXBase*> VFXFinishedEvent;
};

// The number a big fish's catch shows while the fish is carried to its seat.
class BigFishWinNumberVFX : public VFXBase {
public:
    virtual void UpdatePosition(Engine::Vector3 position) { (void)position; }
    virtual void Dispose(bool force) { (void)force; }
};

// The effects of play: win numbers and banners, hit effects, shakes. The effects themselves
// come with the bonuses and effects; until then every call shows nothing and returns no
// effect. Calls are virtual so that tests can see what play asked for.
class VFXController : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.VFXController";

    void Init() override {}
    void Update() override {}
    void Dispose() override {}
    void ResetAll() override {}

    // A caught fish's win in entries at a world position; the big-fish number effect, or null.
    virtual BigFishWinNumberVFX* ShowFishWinNumber(int number, Engine::Vector3 worldPosition, Player* player,
                                                   int fishId, int coinCount, const std::string& scoreType)
    {
        (void)number, (void)worldPosition, (void)player, (void)fishId, (void)coinCount, (void)scoreType;
        return nullptr;
    }
    // Adds to the running firestorm win shown on the bonus score panel.
    virtual void UpdateBonusWinValue(double totalWin, double startFrom, float duration, bool isCounterAnimatio)
    {
        (void)totalWin, (void)startFrom, (void)duration, (void)isCounterAnimatio;
    }
    virtual void PlayHitEffectAnimation(Engine::Vector2 worldPosition, bool rocketEffect, bool isSpine,
                                        float effectScale)
    {
        (void)worldPosition, (void)rocketEffect, (void)isSpine, (void)effectScale;
    }
    virtual VFXBase* ShakeScreen(float duration, Engine::Vector3 radius)
    {
        (void)duration, (void)radius;
        return nullptr;
    }
    virtual void PlayBossCoinBurst(Engine::Vector3 worldPosition) { (void)worldPosition; }
    virtual void WhaleKingDeathAnimation(Engine::Vector3 worldPosition) { (void)worldPosition; }
    virtual void PlayWhaleKingBanner(Player* player) { (void)player; }
    virtual void CoinFountain(Engine::Vector3 worldPosition, Engine::Transform* player, int coinCount)
    {
        (void)worldPosition, (void)player, (void)coinCount;
    }
    virtual Engine::SceneObject* PlayBossExplosionVFX(Engine::Vector3 position, Engine::Transform* parent)
    {
        (void)position, (void)parent;
        return nullptr;
    }
    // A seat's total after a bonus, in entries (divided by the multiplier when there is one).
    virtual void SpawnTotalWinObject(Player* owner, double totalWin, std::optional<double> multiplier)
    {
        (void)owner, (void)totalWin, (void)multiplier;
    }
    // A seat's rocket total in entries; 0 is shown too.
    virtual void SpawnRocketTotalWinObject(Player* owner, double totalWin) { (void)owner, (void)totalWin; }
};

// A bonus a fish or boss carries.
class Bonus {
public:
    virtual ~Bonus() = default;
    bool IsActive = false;
};
class PhoenixBonus : public Bonus {};
class ChainBonus : public Bonus {};

// The bonuses on the table. They come with the bonuses and effects; until then the table
// holds none.
class BonusesController : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.BonusesController";

    void Init() override {}
    void Update() override {}
    void Dispose() override {}
    void ResetAll() override {}

    // A bonus for a fish or boss of the table; none until the bonuses exist.
    virtual Bonus* CreateBonus(const Networking::BonusCreateResponseData& data)
    {
        (void)data;
        return nullptr;
    }
    // The first bonus that is a T and whose activity is `isActive`, or null.
    template <class T>
    T* FindBonusByType(bool isActive) const
    {
        (void)isActive;
        return nullptr;
    }
    // Whether a bonus that is a T is carried by the object.
    template <class T, class Object>
    bool IsHasBonusWithTypeOnIObject(const Object* iObject) const
    {
        (void)iObject;
        return false;
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay
