#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Math.h"
#include "engine/scene/Fwd.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/shell/app/Enumerators.h"
#include "games/fish/shell/net/ClientMessages.h"
#include "games/fish/shell/net/GameConfig.h"
#include "games/fish/shell/net/GameEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Quastrodel::Tuzmerel::Gameplay {

class GameEventReceived;

// The popups a seat or a weapon may draw.
enum class SeatPopup { BulletLimit, NotEnoughMoney, LockOn };

// A fish or boss as a weapon sees it: where it is and what kind it is.
struct ShootTarget {
    Engine::Vector3 position;
    // A skeletal fish's collected bones in world positions, the root first (the beam aims at one).
    std::vector<Engine::Vector3> bones;
    int typeId = 0;
    // The kind of the first bonus the server put on it, if any.
    std::optional<Networking::BonusType> firstBonus;
    // For a crab, the bonus it shows.
    std::optional<Networking::BonusType> crabBonus;
    bool isAlive = true;
};

// A fish kind as a shot intent names it: its type id, or a boss kind's boss type by name.
inline Networking::WeaponShootGEData::Target LockOnShootTarget(const Data::FishSettings& kind)
{
    Networking::WeaponShootGEData::Target target;
    target.typedId = kind.isBoss ? Engine::JsonValue(std::string(Networking::EnumName(kind.bossType)))
                                 : Engine::JsonValue(static_cast<double>(kind.typeId));
    target.isBoss = kind.isBoss;
    target.bonus = kind.bonusType;
    return target;
}

// What the seats and their weapons reach of the running game: the engine, the server's
// messages, the way out for client messages, the play field's state, the pointer, popups and
// sounds. The player controller fills it from the game's services and controllers; tests fill
// it by hand. Every member may be left empty: it then does nothing or answers its default.
struct PlayContext {
    Engine::Runtime* engine = nullptr;
    // The server's gameplay messages as the network controller offers them.
    GameEventReceived* events = nullptr;
    // Hands a client message (event type and JSON text) to the connection.
    std::function<void(std::string_view eventType, const std::string& json)> send;
    std::function<bool()> isMirrorGameplay;
    // The last configuration, or null before the first.
    std::function<const Networking::GameConfig*()> gameConfig;
    std::function<Common::Enumerators::GameRoomType()> roomType;
    // The pointer in play-field coordinates, and whether it is over a control or a seat.
    std::function<Engine::Vector2()> pointerPosition;
    std::function<bool()> isPointerOverUI;
    // Whether the seat with that id is drawn on the top edge.
    std::function<bool(int playerId)> isPlayerOnTop;
    // A template of the data bundle by path, or null.
    std::function<const Engine::SceneObject*(std::string_view)> templateByPath;
    // The parent of bullets ("ViewContainer/[DynamicObjects]").
    std::function<Engine::Transform*()> dynamicObjects;
    std::function<void(SeatPopup)> drawPopup;
    std::function<void(std::string_view)> playSound;
    std::function<void(std::string_view)> stopSound;
    // Registers press, hold and release handlers for the primary button; gives the handle.
    std::function<int(std::function<void()> down, std::function<void()> hold, std::function<void()> up)> registerInput;
    std::function<void(int handle)> unregisterInput;
    // A fish (object id, layer id) or boss (object id) on the table, or nothing; one the server
    // has disposed stays on the table, not alive, until it is destroyed.
    std::function<std::optional<ShootTarget>(std::int64_t objectId, std::int64_t layerId, bool isBoss)> findTarget;
    // A rocket at its fish: the fish, when it waits for its killer to end it, is destroyed.
    std::function<void(std::int64_t objectId, std::int64_t layerId)> destroyRocketTarget;
    // The rocket's hit effect at a world position, with a scale.
    std::function<void(Engine::Vector3 world, float scale)> playRocketHitEffect;
    // The held fish's hit reaction (the beam's, every 0.2 s on the local seat).
    std::function<void(std::int64_t objectId, std::int64_t layerId, bool isBoss)> hitTarget;
    // Whether a field position lies outside the game area (y taken into the server's frame).
    std::function<bool(Engine::Vector2)> isOutsideView;
    // The play records of the data bundle, or null before they are read.
    std::function<const Data::GameplayData*()> gameplayData;
    // The fish kinds chosen for the beam's lock-on, as shot intents carry them.
    std::function<std::vector<Networking::WeaponShootGEData::Target>()> lockOnTargets;
    // The local seat's disconnection: back to the lobby.
    std::function<void()> loadLobby;
    // A shot message that could not be taken: the account is to be read again.
    std::function<void()> askAccountAgain;
    // A number that stays, in a sprite font at a world position (the effect controller's), or null.
    std::function<Engine::SceneObject*(int number, std::string_view font, Engine::Vector3 world)> showBetNumber;
    // The laser's beam from its shoot point, on each of the seat's laser shots.
    std::function<void(Engine::Transform* origin)> playLaserBeam;
    // The effect controller's screen shake.
    std::function<void(float duration, Engine::Vector3 radius)> shakeScreen;
    // The effect controller's one-shot frame animation at a world place, turn and scale; a
    // sorting order of 0 keeps the effect's own.
    std::function<void(const Data::SpriteAnimationInfo& info, Engine::Vector3 position, Engine::Vector3 eulerAngles,
                       Engine::Vector3 scale, unsigned sortingOrder)>
        spawnEffectAnimation;

    bool IsMirror() const { return isMirrorGameplay && isMirrorGameplay(); }
    const Networking::GameConfig* Config() const { return gameConfig ? gameConfig() : nullptr; }
    const Data::GameplayData* Data() const { return gameplayData ? gameplayData() : nullptr; }
    void PlaySound(std::string_view type) const
    {
        if (playSound) playSound(type);
    }
    void StopSound(std::string_view type) const
    {
        if (stopSound) stopSound(type);
    }
    void DrawPopup(SeatPopup popup) const
    {
        if (drawPopup) drawPopup(popup);
    }
    void AskAccountAgain() const
    {
        if (askAccountAgain) askAccountAgain();
    }
    // A live fish or boss, or nothing.
    std::optional<ShootTarget> FindTarget(std::int64_t objectId, std::int64_t layerId, bool isBoss) const
    {
        auto found = FindRegisteredTarget(objectId, layerId, isBoss);
        return found && found->isAlive ? found : std::nullopt;
    }
    std::optional<ShootTarget> FindRegisteredTarget(std::int64_t objectId, std::int64_t layerId, bool isBoss) const
    {
        return findTarget ? findTarget(objectId, layerId, isBoss) : std::nullopt;
    }
    template <class T>
    void Send(Networking::ClientGameplayEventType type, const T& data) const
    {
        if (send) send("gameplayEvent", WriteGameplayMessage(ClientGameplayEvent<T>{type, data}));
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay
