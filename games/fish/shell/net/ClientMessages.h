/*
 * Declares the payloads the client sends, one struct for each member of ClientGameplayEventType,
 * each listing its keys and members for a visitor in JsonFields. The structs are data only:
 * nothing here ties a payload to its event type, so the sending code has to pair the two. Fields
 * held as optional can be absent, while the others have a default that looks like an ordinary
 * value.
 */
#pragma once

#include "engine/json/JsonValue.h"
#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/NetworkVector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// The data of the client's gameplay messages (JSON key = field name, enumerations as member
// names, a class without fields written as an empty object).
struct WeaponShootGEData {
    // typedId: the fish kind's type id, or a boss's BossType member name.
    struct Target {
        // A raw JSON value, since one key carries two kinds of identifier; isBoss tells the reader
        // which kind to expect.
        Engine::JsonValue typedId;
        bool isBoss = false;
        BonusType bonus{};
        bool isAdditional = false;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("typedId", typedId);
            f("isBoss", isBoss);
            f("bonus", bonus);
            f("isAdditional", isAdditional);
        }
    };

    NetworkVector2 startPosition;
    NetworkVector2 targetPosition;
    std::optional<std::string> customEvent;
    bool forceShoot = false;
    // An optional around a vector has two different empty states, no list at all and a list
    // without targets. Test the optional before reading the list.
    std::optional<std::vector<Target>> targets;
    bool lockOnLastTarget = false;
    bool autoShoot = false;
    bool manualShoot = false;
    bool changeTarget = false;
    // WeaponType{} is Cannon, so a sender that forgets to set this names a real weapon instead of
    // leaving the field blank.
    WeaponType weaponType{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("startPosition", startPosition);
        f("targetPosition", targetPosition);
        f("customEvent", customEvent);
        f("forceShoot", forceShoot);
        f("targets", targets);
        f("lockOnLastTarget", lockOnLastTarget);
        f("autoShoot", autoShoot);
        f("manualShoot", manualShoot);
        f("changeTarget", changeTarget);
        f("weaponType", weaponType);
    }
};

struct WeaponShootEndedGEData {
    template <class Fields>
    void JsonFields(Fields& f)
    {
        static_cast<void>(f);
    }
};

struct SyncWeaponRotationGEData {
    int playerId = 0;
    NetworkVector2 rotation;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("rotation", rotation);
    }
};

struct SetWeaponTypeGEData {
    WeaponType weaponType{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("weaponType", weaponType);
    }
};

struct GetConfigGEData {
    template <class Fields>
    void JsonFields(Fields& f)
    {
        static_cast<void>(f);
    }
};

struct SetPlayerInfoData {
    std::string userId;
    std::string accessToken;
    NetworkVector2 position;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("userId", userId);
        f("accessToken", accessToken);
        f("position", position);
    }
};

struct GetAccountInfoGEData {
    bool refresh = false;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("refresh", refresh);
    }
};

struct SetPlayerBetGEData {
    // An index, not an amount: GameConfig::GameServerType keeps its bets in bet-index order, and
    // the amount has to be looked up there.
    int index = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("index", index);
    }
};

struct FortuneWheelPressedGEData {
    template <class Fields>
    void JsonFields(Fields& f)
    {
        static_cast<void>(f);
    }
};

struct PowerupInteractGEData {
    template <class Fields>
    void JsonFields(Fields& f)
    {
        static_cast<void>(f);
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
