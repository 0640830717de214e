/*
 * Holds the plain data of the server messages together with the JSON keys it is read from. A
 * reader passes a visitor to JsonFields, which hands it each key with a reference to the member.
 * ReadRecord fills a struct that starts from its defaults, so a key the server leaves out keeps
 * the initialiser written beside the member. The structs do no checking or conversion of their
 * own: movement paths stay in server form until MovementTemplate::RefreshKeyframes runs. Later
 * structs reuse types nested in earlier ones, so the order of declarations matters.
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

// The data of the server's seat, weapon, object, level, state and account messages. Money is in
// the server's unit; positions are server coordinates (y down). Messages of the same shape
// share it by derivation.
// Seats and bets.
struct PlayerJoinedResponseData {
    int playerId = 0;
    int betIndex = 0;

    // The visitor needs the member itself, not a copy: ShapeCollector::Add stores its distance
    // from the start of the struct and asserts that the address lies inside it. The text is the
    // key on the wire, so a member can be renamed as long as the text stays.
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("betIndex", betIndex);
    }
};

struct PlayerRegisterResponseData {
    int playerId = 0;
    // Text, unlike the int User::id of the account record; comparing the two takes a conversion.
    std::string userId;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("userId", userId);
    }
};

// Inherits JsonFields, so a field added to the base is read for this message too. A JsonFields
// declared here would hide the base's and lose its two keys unless it called it.
struct SetPlayerBetResponseData : PlayerJoinedResponseData {};

struct WeaponChangedResponseData {
    int playerId = 0;
    WeaponType weaponType{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("weaponType", weaponType);
    }
};

// The player's money. The record the server sends carries more (and one secret field that the client never declares, keeps or logs); only these fields are read.
struct GetAccountInfoResponseData {
    // Every member needs its line in JsonFields below; one that is only declared keeps its default
    // whatever the server sends.
    struct User {
        int id = 0;
        std::int64_t identity = 0;
        std::string login;
        std::string email;
        int manager_id = 0;
        std::string manager_login;
        int manager_balance = 0;
        std::vector<std::string> rules;
        std::string roles;
        std::string first_name;
        std::string company_name;
        std::string parent_name;
        std::string phone_number;
        std::string gender;
        std::string address;
        int birthday = 0;
        std::string description;
        int partner_share = 0;
        // Raw JSON, as is bounceback below: no shape is fixed here, so code that uses it has to
        // test the kind first.
        Engine::JsonValue allows_ips;
        int verification_at = 0;
        int created_at = 0;
        bool online = false;
        double balance = 0.0;
        double win_balance = 0.0;
        int credit_limit = 0;
        Engine::JsonValue bounceback;
        bool is_master_agent = false;
        bool can_create_agents = false;
        int last_wheel_bet = 0;
        int time_now = 0;
        // Nanoseconds outgrow a 32-bit int at once: 2147483647 of them are about 2.1 seconds.
        std::int64_t time_now_nano = 0;
        bool can_reverse = false;
        bool is_wheel_available = false;
        bool is_cashback_wheel_available = false;
        bool active = false;
        bool room_low = false;
        bool room_high = false;
        bool room_medium = false;
        bool is_locked = false;
        bool cashier_access_reports = false;
        bool cashier_autofill = false;
        int cashier_autofill_amount = 0;
        int cashier_autofill_min_balance = 0;
        bool is_bounceback_possible = false;
        int available_payout_by_terminal = 0;
        bool got_phone_bonus = false;
        int last_cashback_wheel_bet = 0;
        int limit_deposit = 0;
        int limit_redeem = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("id", id);
            f("identity", identity);
            f("login", login);
            f("email", email);
            f("manager_id", manager_id);
            f("manager_login", manager_login);
            f("manager_balance", manager_balance);
            f("rules", rules);
            f("roles", roles);
            f("first_name", first_name);
            f("company_name", company_name);
            f("parent_name", parent_name);
            f("phone_number", phone_number);
            f("gender", gender);
            f("address", address);
            f("birthday", birthday);
            f("description", description);
            f("partner_share", partner_share);
            f("allows_ips", allows_ips);
            f("verification_at", verification_at);
            f("created_at", created_at);
            f("online", online);
            f("balance", balance);
            f("win_balance", win_balance);
            f("credit_limit", credit_limit);
            f("bounceback", bounceback);
            f("is_master_agent", is_master_agent);
            f("can_create_agents", can_create_agents);
            f("last_wheel_bet", last_wheel_bet);
            f("time_now", time_now);
            f("time_now_nano", time_now_nano);
            f("can_reverse", can_reverse);
            f("is_wheel_available", is_wheel_available);
            f("is_cashback_wheel_available", is_cashback_wheel_available);
            f("active", active);
            f("room_low", room_low);
            f("room_high", room_high);
            f("room_medium", room_medium);
            f("is_locked", is_locked);
            f("cashier_access_reports", cashier_access_reports);
            f("cashier_autofill", cashier_autofill);
            f("cashier_autofill_amount", cashier_autofill_amount);
            f("cashier_autofill_min_balance", cashier_autofill_min_balance);
            f("is_bounceback_possible", is_bounceback_possible);
            f("available_payout_by_terminal", available_payout_by_terminal);
            f("got_phone_bonus", got_phone_bonus);
            f("last_cashback_wheel_bet", last_cashback_wheel_bet);
            f("limit_deposit", limit_deposit);
            f("limit_redeem", limit_redeem);
        }
    };

    // Stays false when the key is left out, so such a reply looks the same as one that sends
    // false. The data is read whatever the status is.
    bool status = false;
    User data;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("status", status);
        f("data", data);
    }
};

struct SyncWeaponRotationResponseData {
    struct Weapon {
        int playerId = 0;
        // An x and y pair rather than an angle. It is not rounded, because JsonFields hands out
        // the floats directly and the rounding sits in the NetworkVector2 constructor.
        NetworkVector2 rotation;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("playerId", playerId);
            f("rotation", rotation);
        }
    };

    std::vector<Weapon> weapons;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("weapons", weapons);
    }
};

struct SyncWeaponsResponseData {
    // Also used by RefreshStateResponseData for the weapons of each player, so a key added or
    // renamed here changes both messages.
    struct WeaponInfo {
        struct ObjectInfo {
            std::string id;
            NetworkVector2 position;
            NetworkVector2 direction;
            NetworkVector2 positionTo;

            template <class Fields>
            void JsonFields(Fields& f)
            {
                f("id", id);
                f("position", position);
                f("direction", direction);
                f("positionTo", positionTo);
            }
        };

        WeaponType weaponType{};
        std::vector<ObjectInfo> objects;
        // Held by value, not optional: when the key is left out, the id stays empty and the three
        // points stay at 0, 0. An empty id is the sign that no drill came.
        ObjectInfo drill;
        double timeLeft = 0.0;
        double totalWin = 0.0;
        double multiplier = 0.0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("weaponType", weaponType);
            f("objects", objects);
            f("drill", drill);
            f("timeLeft", timeLeft);
            f("totalWin", totalWin);
            f("multiplier", multiplier);
        }
    };

    int playerId = 0;
    std::vector<WeaponInfo> weapons;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("weapons", weapons);
    }
};

struct CannonShootResponseData {
    int playerId = 0;
    WeaponType type{};
    // The destroyed message carries the same key, so the end of a bullet can be tied to its shot.
    std::string bulletId;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("bulletId", bulletId);
    }
};

// A type of its own, so overloads and templates can tell it from the shot. It still converts to
// CannonShootResponseData, and a function taking that base accepts it.
struct BulletDestroyedResponseData : CannonShootResponseData {};

struct FirestormShootResponseData : CannonShootResponseData {};

struct FirestormBulletDestroyedResponseData : CannonShootResponseData {};

struct LaserShootResponseData {
    int playerId = 0;
    WeaponType type{};
    double totalWin = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("totalWin", totalWin);
    }
};

struct EnergyShootResponseData {
    int playerId = 0;
    WeaponType type{};
    std::int64_t layerId = 0;
    // The fish the beam holds; none when the message names none.
    std::optional<std::int64_t> objectId;
    // Says how to look up objectId: the fish messages below pair it with a layerId, while the boss
    // messages name a boss by objectId alone.
    bool isBoss = false;
    bool lockOnLastTarget = false;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("layerId", layerId);
        f("objectId", objectId);
        f("isBoss", isBoss);
        f("lockOnLastTarget", lockOnLastTarget);
    }
};

// Names no object, so the beam it ends can be found only by playerId and type.
struct EnergyShootEndedResponseData {
    int playerId = 0;
    WeaponType type{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
    }
};

struct DrillShootResponseData {
    int playerId = 0;
    WeaponType type{};
    std::string drillId;
    double totalWin = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("drillId", drillId);
        f("totalWin", totalWin);
    }
};

// Has the fields of DrillShootResponseData except totalWin; deriving from that struct would make
// this message read a win as well.
struct DrillDestroyedResponseData {
    int playerId = 0;
    WeaponType type{};
    std::string drillId;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("drillId", drillId);
    }
};

struct RocketGunShootResponseData {
    // Each rocket has its own target, named by layerId and objectId together. Unlike
    // EnergyShootResponseData::objectId, the target is not optional, so one left out reads as 0.
    struct Rocket {
        std::string id;
        std::int64_t layerId = 0;
        std::int64_t objectId = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("id", id);
            f("layerId", layerId);
            f("objectId", objectId);
        }
    };

    int playerId = 0;
    WeaponType type{};
    // May be shorter than the list sent: with rules that skip records, a number out of range in
    // the second of three rockets leaves two here. If the rules keep the list whole, the read
    // fails instead.
    std::vector<Rocket> rockets;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("rockets", rockets);
    }
};

struct FirestormWeaponBoostResponseData {
    struct Boost {
        WeaponBoostType type{};
        double amount = 0.0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("type", type);
            f("amount", amount);
        }
    };

    int playerId = 0;
    WeaponType type{};
    // Held by value, so a message without the key yields a zero type and an amount of 0 rather
    // than no boost.
    Boost boost;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("type", type);
        f("boost", boost);
    }
};

struct FirestormExpiredResponseData {
    int playerId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
    }
};

// Fish and bosses.
struct IObjectCreatedResponseData {
    std::int64_t objectId = 0;
    // Sent with objectId in the created, destroyed, hit and won messages, so a fish is looked up
    // by both.
    std::int64_t layerId = 0;
    int typeId = 0;
    // Arrives in server form. RefreshKeyframes has to run on it once before the path is used on
    // the client.
    MovementTemplate movementTemplate;
    // Reads as 0, not 1, when the key is left out.
    double movementSpeedMultiplier = 0.0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("layerId", layerId);
        f("typeId", typeId);
        f("movementTemplate", movementTemplate);
        f("movementSpeedMultiplier", movementSpeedMultiplier);
    }
};

struct IObjectDestroyedResponseData {
    std::int64_t objectId = 0;
    std::int64_t layerId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("layerId", layerId);
    }
};

struct IObjectHitResponseData {
    std::int64_t objectId = 0;
    std::int64_t layerId = 0;
    int playerId = 0;
    // Kept as text, so reading does not fail on a source the client does not know; code that
    // compares it needs a case for that.
    std::string hitSource;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("layerId", layerId);
        f("playerId", playerId);
        f("hitSource", hitSource);
    }
};

struct IObjectWonResponseData {
    std::int64_t objectId = 0;
    std::int64_t layerId = 0;
    int playerId = 0;
    // None when the key is left out, which differs from a sent 0. A message with only objectId 7,
    // layerId 2, playerId 1 and multiplier 5 gives no wonAmount and a multiplier of 5, so test
    // before using it.
    std::optional<double> wonAmount;
    double multiplier = 0.0;
    bool triggersBonus = false;
    std::string deathSource;
    std::string scoreType;
    std::optional<int> phoenixHitsCounter;
    // Three states: left out, false and true. Testing the optional itself asks only whether a
    // value came, so a sent false would pass; read the value inside.
    std::optional<bool> dontAddWin;
    std::string source;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("layerId", layerId);
        f("playerId", playerId);
        f("wonAmount", wonAmount);
        f("multiplier", multiplier);
        f("triggersBonus", triggersBonus);
        f("deathSource", deathSource);
        f("scoreType", scoreType);
        f("phoenixHitsCounter", phoenixHitsCounter);
        f("dontAddWin", dontAddWin);
        f("source", source);
    }
};

struct IObjectBossCreatedResponseData {
    std::int64_t objectId = 0;
    BossType type{};
    MovementTemplate movementTemplate;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("type", type);
        f("movementTemplate", movementTemplate);
    }
};

struct IObjectBossDestroyedResponseData {
    std::int64_t objectId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
    }
};

struct IObjectBossHitResponseData {
    std::int64_t objectId = 0;
    int playerId = 0;
    std::string hitSource;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("playerId", playerId);
        f("hitSource", hitSource);
    }
};

// Close to IObjectWonResponseData but not derived from it: layerId, deathSource,
// phoenixHitsCounter and source are not declared here, and such keys would go unread.
struct IObjectBossWonResponseData {
    int playerId = 0;
    std::optional<double> wonAmount;
    std::int64_t objectId = 0;
    double multiplier = 0.0;
    bool triggersBonus = false;
    std::string scoreType;
    std::optional<bool> dontAddWin;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("wonAmount", wonAmount);
        f("objectId", objectId);
        f("multiplier", multiplier);
        f("triggersBonus", triggersBonus);
        f("scoreType", scoreType);
        f("dontAddWin", dontAddWin);
    }
};

struct BossSpecialActionResponseData {
    std::int64_t objectId = 0;
    BossType type{};
    // Enum values here, whereas currentBonus in the state messages is text. A null or missing list
    // reads as empty.
    std::vector<BonusType> bonuses;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("objectId", objectId);
        f("type", type);
        f("bonuses", bonuses);
    }
};

// Levels, wins and the table state.
struct LevelChangedResponseData {
    int levelId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("levelId", levelId);
    }
};

struct LevelWillChangeResponseData {
    // Not the levelId of LevelChangedResponseData: the key differs and nothing here maps one to
    // the other.
    int index = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("index", index);
    }
};

struct BackgroundChangedResponseData {
    int currentBackgroundId = 0;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("currentBackgroundId", currentBackgroundId);
    }
};

struct LevelIntroStartedResponseData {
    // Has no keys, but the member must exist for generic code that calls JsonFields on a message
    // type. ReadRecord still wants a JSON object, so {} passes and null does not.
    template <class Fields>
    void JsonFields(Fields& f)
    {
        // Counts as a use of f, which avoids the unused-parameter warning.
        static_cast<void>(f);
    }
};

struct LevelIntroEndedResponseData : LevelIntroStartedResponseData {};

struct WonAmountResponseData {
    int playerId = 0;
    double totalWin = 0.0;
    std::optional<double> multiplier;
    std::string source;
    std::optional<bool> dontShow;
    std::optional<bool> add;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("playerId", playerId);
        f("totalWin", totalWin);
        f("multiplier", multiplier);
        f("source", source);
        f("dontShow", dontShow);
        f("add", add);
    }
};

// A snapshot of the table. It holds what one message said and merges nothing with an earlier
// state; that is left to the code that takes it.
struct RefreshStateResponseData {
    struct PlayerInfo {
        // Has the keys of SyncWeaponsResponseData in a type of its own. Its playerId repeats that
        // of the PlayerInfo around it, and nothing here checks that they agree.
        struct WeaponsInfo {
            int playerId = 0;
            std::vector<SyncWeaponsResponseData::WeaponInfo> weapons;

            template <class Fields>
            void JsonFields(Fields& f)
            {
                f("playerId", playerId);
                f("weapons", weapons);
            }
        };

        int playerId = 0;
        WeaponType weaponType{};
        NetworkVector2 weaponRotation;
        WeaponsInfo weapons;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("playerId", playerId);
            f("weaponType", weaponType);
            f("weaponRotation", weaponRotation);
            f("weapons", weapons);
        }
    };

    // currentBonus: a BonusType member name, or empty for none.
    struct ObjectInfo {
        // There is no layerId beside it: the layer is the id of the LayerInfo that holds the
        // object.
        std::int64_t objectId = 0;
        int typeId = 0;
        // RefreshKeyframes changes only the keyframes, so position and direction stay in server
        // coordinates and need their own conversion on the client.
        NetworkVector2 position;
        NetworkVector2 direction;
        MovementTemplate movementTemplate;
        // Place in movementTemplate.keyframes, counted as the server sent them, so it holds only
        // while that list is read whole. Had keyframe 1 been skipped in reading, the keyframe sent
        // at index 3 would be found at 2.
        int movementTemplateKeyframeIndex = 0;
        double movementTemplateKeyframeTime = 0.0;
        std::string currentBonus;
        std::string currentBonusId;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("objectId", objectId);
            f("typeId", typeId);
            f("position", position);
            f("direction", direction);
            f("movementTemplate", movementTemplate);
            f("movementTemplateKeyframeIndex", movementTemplateKeyframeIndex);
            f("movementTemplateKeyframeTime", movementTemplateKeyframeTime);
            f("currentBonus", currentBonus);
            f("currentBonusId", currentBonusId);
        }
    };

    struct LayerInfo {
        std::int64_t id = 0;
        // When the rules skip records, a number out of range in an object's own fields costs that
        // object only. If they keep this list whole, the failure passes up and the layer is
        // dropped instead, unless the layers are kept whole too.
        std::vector<ObjectInfo> objects;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("id", id);
            f("objects", objects);
        }
    };

    // typeId: a BossType member name.
    struct BossInfo {
        struct Collider {
            float x = 0.0f;
            float y = 0.0f;
            float radius = 0.0f;

            template <class Fields>
            void JsonFields(Fields& f)
            {
                f("x", x);
                f("y", y);
                f("radius", radius);
            }
        };

        std::int64_t objectId = 0;
        // Text here, an int under the same key in ObjectInfo, and a BossType under the key type in
        // IObjectBossCreatedResponseData, so comparing a boss across messages needs a conversion.
        std::string typeId;
        NetworkVector2 position;
        NetworkVector2 direction;
        MovementTemplate movementTemplate;
        int movementTemplateKeyframeIndex = 0;
        double movementTemplateKeyframeTime = 0.0;
        std::string currentBonus;
        std::string currentBonusId;
        std::vector<Collider> colliders;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("objectId", objectId);
            f("typeId", typeId);
            f("position", position);
            f("direction", direction);
            f("movementTemplate", movementTemplate);
            f("movementTemplateKeyframeIndex", movementTemplateKeyframeIndex);
            f("movementTemplateKeyframeTime", movementTemplateKeyframeTime);
            f("currentBonus", currentBonus);
            f("currentBonusId", currentBonusId);
            f("colliders", colliders);
        }
    };

    int currentBackgroundId = 0;
    double backgroundProgress = 0.0;
    std::vector<PlayerInfo> players;
    std::vector<BossInfo> bosses;
    std::vector<LayerInfo> layers;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("currentBackgroundId", currentBackgroundId);
        f("backgroundProgress", backgroundProgress);
        f("players", players);
        f("bosses", bosses);
        f("layers", layers);
    }
};

// The bosses and layers of a refresh, without players or background. It uses types nested in
// RefreshStateResponseData, so it has to stay below that struct, and a change to BossInfo or
// LayerInfo reaches both messages.
struct SyncEnvironmentResponseData {
    std::vector<RefreshStateResponseData::BossInfo> bosses;
    std::vector<RefreshStateResponseData::LayerInfo> layers;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("bosses", bosses);
        f("layers", layers);
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
