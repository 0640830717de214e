/*
 * Declares plain structs that describe their own JSON form. A JsonFields template passes each wire
 * name with a reference to its member to the visitor `f`, which decides what happens to the pair,
 * so one list of fields serves any visitor. Enums get their wire names from JsonEnumNames
 * overloads, found through the enum's namespace, so an overload has to stay in the same namespace
 * as its enum.
 */
#pragma once

// Wire models of the shapes the lobby and the games declare, shared by the tests and the fuzzer.
#include "engine/json/Json.h"

namespace Engine::TestModels {

enum class MessageType { message = 0, marquee = 1 };

// The parameter has no name because only its type matters: it picks the overload for this enum.
inline std::span<const JsonEnumName<MessageType>> JsonEnumNames(MessageType)
{
    // Static, because the returned span only points at the array and would dangle if the array
    // ended with the call.
    static constexpr JsonEnumName<MessageType> NAMES[] = {
        {MessageType::message, "message"}, {MessageType::marquee, "marquee"}};
    return NAMES;
}

enum class WeaponType { Cannon = 0, NetOMatic = 1, Laser = 3 };

inline std::span<const JsonEnumName<WeaponType>> JsonEnumNames(WeaponType)
{
    // The values have a gap at 2, so a name has to be found by comparing values, not by indexing:
    // Laser is 3 but sits at index 2.
    static constexpr JsonEnumName<WeaponType> NAMES[] = {
        {WeaponType::Cannon, "Cannon"}, {WeaponType::NetOMatic, "NetOMatic"}, {WeaponType::Laser, "Laser"}};
    return NAMES;
}

enum class Plain { Zero, One };  // declares no names

struct NotificationModel {
    int id = 0;
    std::string created_by_name;
    std::int64_t created_at = 0;
    MessageType type = MessageType::message;
    bool isNew = true;

    template <class F>
    void JsonFields(F& f)
    {
        f("id", id);
        f("created_by_name", created_by_name);
        f("created_at", created_at);
        f("type", type);
        f("isNew", isNew);
    }
};

struct JackpotModelData {
    int level = 0;
    double current_value = 0.0;

    template <class F>
    void JsonFields(F& f)
    {
        f("level", level);
        f("current_value", current_value);
    }
};

struct JackpotsInfoModelData {
    std::vector<JackpotModelData> jackpots;
    double global_fee = 0.0;

    template <class F>
    void JsonFields(F& f)
    {
        f("jackpots", jackpots);
        f("global_fee", global_fee);
    }
};

struct GetJackpotsRequestResponseData {
    std::string status;
    // An empty optional keeps "no result" apart from a result whose jackpot list is empty.
    std::optional<JackpotsInfoModelData> result;

    template <class F>
    void JsonFields(F& f)
    {
        f("status", status);
        f("result", result);
    }
};

struct AdditionalLocalData {
    bool wasLogined = false;
    bool isMusicMuted = false;
    bool showHotspots = false;
    int LastUnlockedEpisodeIndex = 0;

    template <class F>
    void JsonFields(F& f)
    {
        f("wasLogined", wasLogined);
        f("isMusicMuted", isMusicMuted);
        f("showHotspots", showHotspots);
        f("LastUnlockedEpisodeIndex", LastUnlockedEpisodeIndex);
    }
};

struct UserLocalData {
    std::string login;
    // The default is not zero, so a field left unassigned (10000) can be told from one set to 0.
    double money = 10000;
    bool isMute = false;

    template <class F>
    void JsonFields(F& f)
    {
        f("login", login);
        f("money", money);
        f("isMute", isMute);
    }
};

struct NetworkVector2 {
    float x = 0;
    float y = 0;

    template <class F>
    void JsonFields(F& f)
    {
        f("x", x);
        f("y", y);
    }
};

struct WeaponShootData {
    NetworkVector2 startPosition;
    std::optional<std::string> customEvent;
    // Three states can be told apart: no list, an empty list and a list with entries.
    std::optional<std::vector<int>> targets;
    WeaponType weaponType = WeaponType::Cannon;
    JsonValue typedId;

    template <class F>
    void JsonFields(F& f)
    {
        f("startPosition", startPosition);
        f("customEvent", customEvent);
        f("targets", targets);
        f("weaponType", weaponType);
        f("typedId", typedId);
    }
};

struct SpinResultOptimizedModel {
    bool status = false;
    int isBonusGame = 0;
    double curBal = 0;
    std::string results;

    template <class F>
    void JsonFields(F& f)
    {
        f("status", status);
        f("isBonusGame", isBonusGame);
        f("curBal", curBal);
        f("results", results);
    }
};

// The two names differ only in case, so matching that ignores case could not tell these fields
// apart.
struct TwoCases {
    int value = 0;
    int Value = 0;

    template <class F>
    void JsonFields(F& f)
    {
        f("value", value);
        f("Value", Value);
    }
};

struct Counters {
    // The widths differ on purpose of range: 300 fits `normal` but not `small`, which ends at 255,
    // and 3000000000 fits only `wide`.
    std::uint8_t small = 0;
    int normal = 0;
    std::int64_t wide = 0;
    Plain plain = Plain::Zero;

    template <class F>
    void JsonFields(F& f)
    {
        f("small", small);
        f("normal", normal);
        f("wide", wide);
        f("plain", plain);
    }
};

struct Envelope {
    std::string type;
    // Kept as a JsonValue, so the envelope needs no knowledge of the payload's shape; `type` can
    // be looked at first.
    JsonValue data;

    template <class F>
    void JsonFields(F& f)
    {
        f("type", type);
        f("data", data);
    }
};

} // namespace Engine::TestModels
