/*
 * Describes the payloads of the server's bonus messages as plain structs, each with a JsonFields
 * method that hands its fields to a visitor f as a key and a reference. The visitor is a template
 * parameter, so one listing can serve whatever operation takes a key and a value, and the structs
 * contain no parsing of their own. Messages with the same leading fields share a base, and a
 * derived struct that adds fields calls the base's JsonFields first. No field is optional, so a
 * zero or false may equally be a value that was sent or a default that was not touched.
 */
#pragma once

#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/NetworkVector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// The data of the server's bonus messages. A message that starts with another's fields derives
// from it (its own fields follow).
// The life of a bonus: isBoss names the owner (the boss iObjectBossId, or the fish iObjectId in layerId).
struct BonusCreateResponseData {
    std::int64_t iObjectBossId = 0;
    std::int64_t iObjectId = 0;
    std::int64_t layerId = 0;
    // BonusType{} is value 0, which is the member FortuneWheel, so a type that was not filled
    // reads as a real kind of bonus.
    BonusType type{};
    std::string id;
    bool isBoss = false;

    // f gets the members by non-const reference, so one visitor may fill the struct and another
    // may write it out. The string is the key: renaming a member leaves the key alone, while
    // changing the string changes what is exchanged.
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("iObjectBossId", iObjectBossId);
        f("iObjectId", iObjectId);
        f("layerId", layerId);
        f("type", type);
        f("id", id);
        f("isBoss", isBoss);
    }
};

// Has the same six fields as BonusCreateResponseData in another order, but as a type of its own: a
// field added to one does not appear in the other.
struct BonusDisposedResponseData {
    bool isBoss = false;
    BonusType type{};
    std::string id;
    std::int64_t iObjectBossId = 0;
    std::int64_t iObjectId = 0;
    std::int64_t layerId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("isBoss", isBoss);
        f("type", type);
        f("id", id);
        f("iObjectBossId", iObjectBossId);
        f("iObjectId", iObjectId);
        f("layerId", layerId);
    }
};

// Actions on a fish-owned bonus. Hammer, Laser and Drill name the fish "objectId", the others "iObjectId", as they travel.
struct HammerBonusActionResponseData {
    int playerId = 0;
    std::string id;
    std::int64_t layerId = 0;
    std::int64_t objectId = 0;
    BonusType type{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("id", id);
        f("layerId", layerId);
        f("objectId", objectId);
        f("type", type);
    }
};

// Inherits the fields and JsonFields unchanged. It is a distinct type, yet it converts to
// HammerBonusActionResponseData, so a function taking that base by const reference accepts it too.
struct LaserBonusActionResponseData : HammerBonusActionResponseData {};

struct DrillBonusActionResponseData : HammerBonusActionResponseData {};

struct FortuneWheelBonusActionResponseData {
    int playerId = 0;
    std::string id;
    std::int64_t layerId = 0;
    std::int64_t iObjectId = 0;
    BonusType type{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("id", id);
        f("layerId", layerId);
        f("iObjectId", iObjectId);
        f("type", type);
    }
};

struct FirestormBonusActionResponseData : FortuneWheelBonusActionResponseData {};

struct FortuneWheelBonusResultResponseData : FortuneWheelBonusActionResponseData {
    int selectedValue = 0;
    double totalWin = 0.0;

    // Hides the inherited JsonFields, so the base's has to be called by name; without that call
    // playerId, id, layerId, iObjectId and type would be left out. The method is not virtual
    // either: called through a base reference, it lists the five base fields only.
    template <class Fields>
    void JsonFields(Fields& f)
    {
        FortuneWheelBonusActionResponseData::JsonFields(f);
        f("selectedValue", selectedValue);
        f("totalWin", totalWin);
    }
};

// hitCount explosions; explosionPoints are their centres in server coordinates (may hold fewer).
struct BombBonusActionResponseData : FortuneWheelBonusActionResponseData {
    int hitCount = 0;
    // Bound loops by this list's own size, not by hitCount: with hitCount 5 and 3 points, the
    // indexes 3 and 4 have no entry.
    std::vector<NetworkVector2> explosionPoints;
    double totalWin = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        FortuneWheelBonusActionResponseData::JsonFields(f);
        f("hitCount", hitCount);
        f("explosionPoints", explosionPoints);
        f("totalWin", totalWin);
    }
};

struct VortexBonusActionResponseData : FortuneWheelBonusActionResponseData {
    struct Target {
        std::int64_t layerId = 0;
        std::int64_t objectId = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("layerId", layerId);
            f("objectId", objectId);
        }
    };

    std::vector<Target> targets;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        FortuneWheelBonusActionResponseData::JsonFields(f);
        f("targets", targets);
    }
};

// Actions on a boss-owned bonus.
struct KillAllBossBonusActionResponseData {
    int playerId = 0;
    std::string id;
    std::int64_t iObjectBossId = 0;
    BonusType type{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("id", id);
        f("iObjectBossId", iObjectBossId);
        f("type", type);
    }
};

struct CrocodileBonusResponseData : KillAllBossBonusActionResponseData {};

struct FortuneWheelBossBonusActionResponseData : KillAllBossBonusActionResponseData {};

struct PhoenixBonusActionResponseData : KillAllBossBonusActionResponseData {
    double totalWin = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        KillAllBossBonusActionResponseData::JsonFields(f);
        f("totalWin", totalWin);
    }
};

// The message also carries totalWin, read through WonAmountResponseData.
struct MermaidBonusResponseData : KillAllBossBonusActionResponseData {
    int hitCount = 0;
    double hitInterval = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        KillAllBossBonusActionResponseData::JsonFields(f);
        f("hitCount", hitCount);
        f("hitInterval", hitInterval);
    }
};

struct ThunderDragonBonusResponseData : KillAllBossBonusActionResponseData {
    int hitCount = 0;
    double hitInterval = 0.0;
    double totalWin = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        KillAllBossBonusActionResponseData::JsonFields(f);
        f("hitCount", hitCount);
        f("hitInterval", hitInterval);
        f("totalWin", totalWin);
    }
};

struct EmperorCrabsBonusResponseData : ThunderDragonBonusResponseData {};

struct BuffaloBonusResponseData : KillAllBossBonusActionResponseData {
    // Single counts for this one bonus; GameConfig::BonusConfig uses the same two names for ranges
    // with a min and a max.
    int hitCountNormal = 0;
    int hitCountMadness = 0;
    double winPerHit = 0.0;
    double totalWin = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        KillAllBossBonusActionResponseData::JsonFields(f);
        f("hitCountNormal", hitCountNormal);
        f("hitCountMadness", hitCountMadness);
        f("winPerHit", winPerHit);
        f("totalWin", totalWin);
    }
};

struct ShamrockBonusResponseData : BuffaloBonusResponseData {};

// Repeats the four fields of KillAllBossBonusActionResponseData in another order instead of
// deriving from it, so a change to that base does not reach this message. The win is under the key
// wonAmount, not totalWin as in the fish-owned wheel's result, so the two results cannot be read
// by one shared key.
struct FortuneWheelBossBonusResultResponseData {
    int playerId = 0;
    std::int64_t iObjectBossId = 0;
    BonusType type{};
    std::string id;
    int selectedIndex = 0;
    double wonAmount = 0.0;
    double bet = 0.0;
    int multiplier = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("iObjectBossId", iObjectBossId);
        f("type", type);
        f("id", id);
        f("selectedIndex", selectedIndex);
        f("wonAmount", wonAmount);
        f("bet", bet);
        f("multiplier", multiplier);
    }
};

// Messages without a bonus id.
struct ChainBonusActionResponseData {
    // Derived, not aliased, so this is a separate type from the vortex target; layerId, objectId
    // and JsonFields come from there.
    struct Target : VortexBonusActionResponseData::Target {};

    int playerId = 0;
    std::int64_t layerId = 0;
    std::int64_t objectId = 0;
    int hitCount = 0;
    bool isBonusHolder = false;
    // Held by value, not as an optional: until something fills it both ids are 0, and the member
    // itself cannot say whether a target was given.
    Target bonusHolder;
    bool isLast = false;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("layerId", layerId);
        f("objectId", objectId);
        f("hitCount", hitCount);
        f("isBonusHolder", isBonusHolder);
        f("bonusHolder", bonusHolder);
        f("isLast", isLast);
    }
};

struct PhoenixBonusSmallSpawnResponseData {
    std::vector<NetworkVector2> spawnPositions;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("spawnPositions", spawnPositions);
    }
};

struct PhoenixBonusBigSpawnResponseData {
    NetworkVector2 position;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("position", position);
    }
};

struct PowerupMultiplierResponseData {
    int playerId = 0;
    double multiplier = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("multiplier", multiplier);
    }
};

struct PowerupInteractResponseData {
    int playerId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
    }
};

struct PowerupInteractHitResponseData {
    template <class Fields>
    void JsonFields(Fields& f)
    {
        // There is nothing to list; the cast marks f as used, so that compilers do not warn about
        // an unused parameter. The method still has to exist for generic code that calls
        // JsonFields on whichever message it is given.
        static_cast<void>(f);
    }
};

struct FortuneWheelPressedResponseData {
    int playerId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
