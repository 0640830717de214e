#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Fwd.h"
#include "engine/scene/Fwd.h"
#include "engine/skeleton/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Quastrodel::Tuzmerel::Gameplay {

namespace Data {
class GameplayData;
}
class Bonus;
class IObjectBase;

// The seats as the objects see them, by the server's player id.
class IObjectsSeats {
public:
    virtual ~IObjectsSeats() = default;
    virtual bool IsLocal(int playerId) const = 0;
    // Adds a win to the seat's win balance, in entries.
    virtual void Won(int playerId, double entries) = 0;
    // A win booked by the server on its way to the seat after its delay (`arrived` when it is
    // credited), so that an account read meanwhile does not count it twice.
    virtual void CreditOnItsWay(int /*playerId*/, double /*entries*/, bool /*arrived*/) {}
    // A message that may have moved the player's money could not be taken: the books are to
    // be read again.
    virtual void MoneyMessageRefused() {}
    // Where a seat's won big fish come to rest, and the seat's own object; null when absent.
    virtual Engine::Transform* FishDeathPivot(int playerId) const = 0;
    virtual Engine::Transform* SeatObject(int playerId) const = 0;
};

// A big fish's win number while it is shown.
class IWinNumberEffect {
public:
    virtual ~IWinNumberEffect() = default;
    virtual void UpdatePosition(Engine::Vector3 world) = 0;
    virtual void Dispose(bool force) = 0;
};

// The effect operations the objects call; each may be empty (then nothing is shown).
struct ObjectsEffects {
    std::function<void(Engine::Vector3 world, float scale)> playHitEffect;
    // A hit's blink of a body or a skeleton; a blink already running on it goes on.
    std::function<void(Engine::SpriteRenderer& target)> playBlink;
    std::function<void(Engine::SkeletonAnimation& target)> playSkeletonBlink;
    // number (entries), world position, seat, fish type id, coin count, score type.
    std::function<std::shared_ptr<IWinNumberEffect>(std::int64_t, Engine::Vector3, int, int, int, std::string_view)>
        showFishWinNumber;
    // The winning seat's firestorm total: seat, value, from, duration.
    std::function<void(int, double, double, float)> updateBonusWinValue;
    std::function<void(Engine::Vector3 world)> playBossCoinBurst;
    std::function<void(int playerId)> playWhaleKingBanner;
    std::function<void(Engine::Vector3 world)> whaleKingDeathAnimation;
    // from, the seat's object, coin count.
    std::function<void(Engine::Vector3, Engine::Transform&, int)> coinFountain;
    std::function<Engine::SceneObject*(Engine::Vector3 world)> playBossExplosion;
    // Shakes the screen; `onEnd` runs once when the shake ends (never when none was started).
    std::function<void(float duration, Engine::Vector3 radius, std::function<void()> onEnd)> shakeScreen;
    // The shamrock's walking flowers at a world position, under `parent`.
    std::function<void(Engine::Vector3 world, Engine::Transform* parent)> playShamrockFlowers;

    void Blink(Engine::SpriteRenderer* target) const
    {
        if (target && playBlink) playBlink(*target);
    }
    void Blink(Engine::SkeletonAnimation* target) const
    {
        if (target && playSkeletonBlink) playSkeletonBlink(*target);
    }
};

// What every fish and boss and the objects controller work with. Owned by the objects
// controller; everything it points at outlives the objects.
struct ObjectsContext {
    Engine::Runtime* engine = nullptr;
    const Data::GameplayData* data = nullptr;
    IObjectsSeats* seats = nullptr;
    // A template of the data bundle by path, or null.
    std::function<const Engine::SceneObject*(std::string_view)> templateByPath;
    // The configuration's field size (server coordinates have y down from its top).
    std::function<Engine::Vector2()> gameSize;
    std::function<bool()> isMirrorGameplay;
    std::function<bool()> isGameplayStarted;
    std::function<void(std::string_view)> playSound;
    std::function<void(std::string_view)> stopSound;
    // Whether a world position lies inside the game area (the default: every position).
    std::function<bool(Engine::Vector3 world)> isInsideGameView;
    // Raised by the bonus controller with every new bonus and its owner; each object keeps its own.
    Engine::Event<Bonus*, IObjectBase*>* bonusCreated = nullptr;
    // Hands a phoenix catch's hit count to the running phoenix bonus, if there is one.
    std::function<void(int hits)> phoenixHits;
    // Whether a chain bonus holds the object (it then ends the object itself).
    std::function<bool(const IObjectBase&)> hasChainBonus;
    ObjectsEffects effects;
    // The number of registered objects in a layer; set by the objects controller.
    std::function<int(std::int64_t)> objectsInLayer;

    Engine::Vector2 GameSize() const { return gameSize ? gameSize() : Engine::Vector2{1920.0f, 1080.0f}; }
    bool IsMirrorGameplay() const { return isMirrorGameplay && isMirrorGameplay(); }
    void PlaySound(std::string_view type) const
    {
        if (playSound) playSound(type);
    }
    // Plays the sound `delay` seconds from now, unless all tweens are killed first.
    void PlaySoundDelayed(std::string_view type, float delay) const;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
