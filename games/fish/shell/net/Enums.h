/*
 * Defines the protocol's enumerations and, for each, a table that pairs its values with the names
 * used in JSON. A JsonEnumNames overload returns the table for its enumeration, and the templates
 * EnumFromName and EnumName at the end search that table in either direction. The enumerators and
 * the tables are written out separately and must be kept in step by hand. Since names are what
 * travels, the numbers matter only inside the program, but the spelling of a name is part of the
 * protocol.
 */
#pragma once

#include "engine/json/Json.h"

#include <optional>
#include <span>
#include <string_view>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// Types and enumerations of the fish protocol; every value travels as its member name.

// The client's gameplay messages.
enum class ClientGameplayEventType : int {
    // These numbers are independent of ServerGameplayEventType: WeaponShoot is 0 here and 4 there,
    // GetConfig is 4 here and 7 there. A cast between the two enumerations therefore gives a
    // different message; go through the name instead.
    WeaponShoot = 0,
    WeaponShootEnded = 1,
    SyncWeaponRotation = 2,
    SetWeaponType = 3,
    GetConfig = 4,
    SetPlayerInfo = 5,
    GetAccountInfo = 6,
    SetPlayerBet = 7,
    FortuneWheelPressed = 8,
    PowerupInteract = 9,
};

// The argument has no name because its value is ignored; its type alone selects this overload, and
// callers pass ClientGameplayEventType{} to get the whole table. Being inline, the function can be
// defined in a header that many source files include.
inline std::span<const Engine::JsonEnumName<ClientGameplayEventType>> JsonEnumNames(ClientGameplayEventType)
{
    // The table is static because the returned span is only a pointer and a length: with an
    // ordinary local array it would refer to storage that is gone after the return. A new
    // enumerator needs a row here as well, otherwise EnumName gives an empty view for it and
    // EnumFromName does not find its name. The compiler does not compare the two lists.
    static constexpr Engine::JsonEnumName<ClientGameplayEventType> NAMES[] = {
        {ClientGameplayEventType::WeaponShoot, "WeaponShoot"},
        {ClientGameplayEventType::WeaponShootEnded, "WeaponShootEnded"},
        {ClientGameplayEventType::SyncWeaponRotation, "SyncWeaponRotation"},
        {ClientGameplayEventType::SetWeaponType, "SetWeaponType"},
        {ClientGameplayEventType::GetConfig, "GetConfig"},
        {ClientGameplayEventType::SetPlayerInfo, "SetPlayerInfo"},
        {ClientGameplayEventType::GetAccountInfo, "GetAccountInfo"},
        {ClientGameplayEventType::SetPlayerBet, "SetPlayerBet"},
        {ClientGameplayEventType::FortuneWheelPressed, "FortuneWheelPressed"},
        {ClientGameplayEventType::PowerupInteract, "PowerupInteract"},
    };
    // The array converts to a span whose length, 10 here, comes from the array's type, so adding a
    // row needs no count to be updated.
    return NAMES;
}

// The server's gameplay messages.
enum class ServerGameplayEventType : int {
    // All ten client names occur in this enumeration too, under other numbers, so a name alone
    // does not tell the direction: "PowerupInteract" resolves to 9 as a client event and to 80 as
    // a server event. Pick the enumeration by who sent the message.
    IObjectCreated = 0,
    IObjectDestroyed = 1,
    PlayerJoined = 2,
    PlayerDisconnected = 3,
    WeaponShoot = 4,
    SyncWeaponRotation = 5,
    SetWeaponType = 6,
    GetConfig = 7,
    SyncEnvironment = 8,
    SyncWeapons = 9,
    PlayerRegister = 10,
    CannonShoot = 11,
    BulletDestroyed = 12,
    IObjectHit = 13,
    IObjectWon = 14,
    NetOMaticShoot = 15,
    NetCatchTargets = 16,
    NetDestroyed = 17,
    BonusCreate = 18,
    BonusDisposed = 19,
    HammerBonusAction = 20,
    BombBonusAction = 21,
    WeaponChanged = 22,
    LaserShoot = 23,
    EnergyShoot = 24,
    LaserBonusAction = 25,
    ShellBonusAction = 26,
    HarpoonBonusAction = 27,
    DrillBonusAction = 28,
    WhaleBonusAction = 29,
    HarpoonMissed = 30,
    HarpoonShoot = 31,
    FortuneWheelBonusAction = 32,
    FortuneWheelBonusResult = 33,
    FortuneWheelPressed = 34,
    EnergyWeaponSyncTarget = 35,
    WeaponShootEnded = 36,
    IObjectBossCreated = 37,
    IObjectBossDestroyed = 38,
    IObjectBossHit = 39,
    IObjectBossWon = 40,
    SetPlayerInfo = 41,
    EnergyShootEnded = 42,
    EnergyShootEmpty = 43,
    GetAccountInfo = 44,
    RefreshState = 45,
    SetPlayerBet = 46,
    BackgroundChanged = 47,
    BossSpecialAction = 48,
    KillAllBossBonusAction = 49,
    PhoenixBonusAction = 50,
    PhoenixBonusSmallSpawn = 51,
    PhoenixBonusBigSpawn = 52,
    FortuneWheelBossBonusAction = 53,
    FortuneWheelBossBonusResult = 54,
    DrillShoot = 55,
    DrillDestroyed = 56,
    VortexBonusAction = 57,
    ChainBonusAction = 58,
    HarpoonHit = 59,
    StarfishShoot = 60,
    CrocodileBonus = 61,
    BuffaloBonus = 62,
    ShamrockBonus = 63,
    ThunderDragonBonus = 64,
    FireDragonBonus = 65,
    MermaidBonus = 66,
    LevelChanged = 67,
    LevelWillChange = 68,
    LevelIntroStarted = 69,
    LevelIntroEnded = 70,
    RocketGunShoot = 71,
    FirestormBulletDestroyed = 72,
    FirestormShoot = 73,
    FirestormBonusAction = 74,
    FirestormWeaponBoost = 75,
    FirestormExpired = 76,
    WonAmount = 77,
    PowerupMultiplier = 78,
    OctopusLevelRotation = 79,
    PowerupInteract = 80,
    PowerupInteractHit = 81,
    EmperorCrabsBonus = 82,
};

inline std::span<const Engine::JsonEnumName<ServerGameplayEventType>> JsonEnumNames(ServerGameplayEventType)
{
    // Holds 83 rows for the values 0 to 82. The lookups compare each row and do not use the value
    // as an index, so the order of rows has no effect on the result, but a row left out shows only
    // when a lookup fails at run time.
    static constexpr Engine::JsonEnumName<ServerGameplayEventType> NAMES[] = {
        {ServerGameplayEventType::IObjectCreated, "IObjectCreated"},
        {ServerGameplayEventType::IObjectDestroyed, "IObjectDestroyed"},
        {ServerGameplayEventType::PlayerJoined, "PlayerJoined"},
        {ServerGameplayEventType::PlayerDisconnected, "PlayerDisconnected"},
        {ServerGameplayEventType::WeaponShoot, "WeaponShoot"},
        {ServerGameplayEventType::SyncWeaponRotation, "SyncWeaponRotation"},
        {ServerGameplayEventType::SetWeaponType, "SetWeaponType"},
        {ServerGameplayEventType::GetConfig, "GetConfig"},
        {ServerGameplayEventType::SyncEnvironment, "SyncEnvironment"},
        {ServerGameplayEventType::SyncWeapons, "SyncWeapons"},
        {ServerGameplayEventType::PlayerRegister, "PlayerRegister"},
        {ServerGameplayEventType::CannonShoot, "CannonShoot"},
        {ServerGameplayEventType::BulletDestroyed, "BulletDestroyed"},
        {ServerGameplayEventType::IObjectHit, "IObjectHit"},
        {ServerGameplayEventType::IObjectWon, "IObjectWon"},
        {ServerGameplayEventType::NetOMaticShoot, "NetOMaticShoot"},
        {ServerGameplayEventType::NetCatchTargets, "NetCatchTargets"},
        {ServerGameplayEventType::NetDestroyed, "NetDestroyed"},
        {ServerGameplayEventType::BonusCreate, "BonusCreate"},
        {ServerGameplayEventType::BonusDisposed, "BonusDisposed"},
        {ServerGameplayEventType::HammerBonusAction, "HammerBonusAction"},
        {ServerGameplayEventType::BombBonusAction, "BombBonusAction"},
        {ServerGameplayEventType::WeaponChanged, "WeaponChanged"},
        {ServerGameplayEventType::LaserShoot, "LaserShoot"},
        {ServerGameplayEventType::EnergyShoot, "EnergyShoot"},
        {ServerGameplayEventType::LaserBonusAction, "LaserBonusAction"},
        {ServerGameplayEventType::ShellBonusAction, "ShellBonusAction"},
        {ServerGameplayEventType::HarpoonBonusAction, "HarpoonBonusAction"},
        {ServerGameplayEventType::DrillBonusAction, "DrillBonusAction"},
        {ServerGameplayEventType::WhaleBonusAction, "WhaleBonusAction"},
        {ServerGameplayEventType::HarpoonMissed, "HarpoonMissed"},
        {ServerGameplayEventType::HarpoonShoot, "HarpoonShoot"},
        {ServerGameplayEventType::FortuneWheelBonusAction, "FortuneWheelBonusAction"},
        {ServerGameplayEventType::FortuneWheelBonusResult, "FortuneWheelBonusResult"},
        {ServerGameplayEventType::FortuneWheelPressed, "FortuneWheelPressed"},
        {ServerGameplayEventType::EnergyWeaponSyncTarget, "EnergyWeaponSyncTarget"},
        {ServerGameplayEventType::WeaponShootEnded, "WeaponShootEnded"},
        {ServerGameplayEventType::IObjectBossCreated, "IObjectBossCreated"},
        {ServerGameplayEventType::IObjectBossDestroyed, "IObjectBossDestroyed"},
        {ServerGameplayEventType::IObjectBossHit, "IObjectBossHit"},
        {ServerGameplayEventType::IObjectBossWon, "IObjectBossWon"},
        {ServerGameplayEventType::SetPlayerInfo, "SetPlayerInfo"},
        {ServerGameplayEventType::EnergyShootEnded, "EnergyShootEnded"},
        {ServerGameplayEventType::EnergyShootEmpty, "EnergyShootEmpty"},
        {ServerGameplayEventType::GetAccountInfo, "GetAccountInfo"},
        {ServerGameplayEventType::RefreshState, "RefreshState"},
        {ServerGameplayEventType::SetPlayerBet, "SetPlayerBet"},
        {ServerGameplayEventType::BackgroundChanged, "BackgroundChanged"},
        {ServerGameplayEventType::BossSpecialAction, "BossSpecialAction"},
        {ServerGameplayEventType::KillAllBossBonusAction, "KillAllBossBonusAction"},
        {ServerGameplayEventType::PhoenixBonusAction, "PhoenixBonusAction"},
        {ServerGameplayEventType::PhoenixBonusSmallSpawn, "PhoenixBonusSmallSpawn"},
        {ServerGameplayEventType::PhoenixBonusBigSpawn, "PhoenixBonusBigSpawn"},
        {ServerGameplayEventType::FortuneWheelBossBonusAction, "FortuneWheelBossBonusAction"},
        {ServerGameplayEventType::FortuneWheelBossBonusResult, "FortuneWheelBossBonusResult"},
        {ServerGameplayEventType::DrillShoot, "DrillShoot"},
        {ServerGameplayEventType::DrillDestroyed, "DrillDestroyed"},
        {ServerGameplayEventType::VortexBonusAction, "VortexBonusAction"},
        {ServerGameplayEventType::ChainBonusAction, "ChainBonusAction"},
        {ServerGameplayEventType::HarpoonHit, "HarpoonHit"},
        {ServerGameplayEventType::StarfishShoot, "StarfishShoot"},
        {ServerGameplayEventType::CrocodileBonus, "CrocodileBonus"},
        {ServerGameplayEventType::BuffaloBonus, "BuffaloBonus"},
        {ServerGameplayEventType::ShamrockBonus, "ShamrockBonus"},
        {ServerGameplayEventType::ThunderDragonBonus, "ThunderDragonBonus"},
        {ServerGameplayEventType::FireDragonBonus, "FireDragonBonus"},
        {ServerGameplayEventType::MermaidBonus, "MermaidBonus"},
        {ServerGameplayEventType::LevelChanged, "LevelChanged"},
        {ServerGameplayEventType::LevelWillChange, "LevelWillChange"},
        {ServerGameplayEventType::LevelIntroStarted, "LevelIntroStarted"},
        {ServerGameplayEventType::LevelIntroEnded, "LevelIntroEnded"},
        {ServerGameplayEventType::RocketGunShoot, "RocketGunShoot"},
        {ServerGameplayEventType::FirestormBulletDestroyed, "FirestormBulletDestroyed"},
        {ServerGameplayEventType::FirestormShoot, "FirestormShoot"},
        {ServerGameplayEventType::FirestormBonusAction, "FirestormBonusAction"},
        {ServerGameplayEventType::FirestormWeaponBoost, "FirestormWeaponBoost"},
        {ServerGameplayEventType::FirestormExpired, "FirestormExpired"},
        {ServerGameplayEventType::WonAmount, "WonAmount"},
        {ServerGameplayEventType::PowerupMultiplier, "PowerupMultiplier"},
        {ServerGameplayEventType::OctopusLevelRotation, "OctopusLevelRotation"},
        {ServerGameplayEventType::PowerupInteract, "PowerupInteract"},
        {ServerGameplayEventType::PowerupInteractHit, "PowerupInteractHit"},
        {ServerGameplayEventType::EmperorCrabsBonus, "EmperorCrabsBonus"},
    };
    return NAMES;
}

// Cannon is 0, so WeaponType{} is a usable weapon and not an empty state. Code that needs to
// express "no weapon" has to use an optional.
enum class WeaponType : int {
    Cannon = 0,
    NetOMatic = 1,
    Energy = 2,
    Laser = 3,
    Drill = 4,
    Firestorm = 5,
    RocketGun = 6,
};

inline std::span<const Engine::JsonEnumName<WeaponType>> JsonEnumNames(WeaponType)
{
    static constexpr Engine::JsonEnumName<WeaponType> NAMES[] = {
        {WeaponType::Cannon, "Cannon"},       {WeaponType::NetOMatic, "NetOMatic"},
        {WeaponType::Energy, "Energy"},       {WeaponType::Laser, "Laser"},
        {WeaponType::Drill, "Drill"},         {WeaponType::Firestorm, "Firestorm"},
        {WeaponType::RocketGun, "RocketGun"},
    };
    return NAMES;
}

enum class BossType : int {
    Mermaid = 0,
    Phoenix = 1,
    // Singular here, while the bonus type and the server event are spelled EmperorCrabsBonus. A
    // bonus name therefore cannot be built from a boss name by adding a suffix: "EmperorCrabBonus"
    // matches no member.
    EmperorCrab = 2,
    ThunderDragon = 3,
    Buffalo = 4,
    Shamrock = 5,
};

inline std::span<const Engine::JsonEnumName<BossType>> JsonEnumNames(BossType)
{
    static constexpr Engine::JsonEnumName<BossType> NAMES[] = {
        {BossType::Mermaid, "Mermaid"},         {BossType::Phoenix, "Phoenix"},
        {BossType::EmperorCrab, "EmperorCrab"}, {BossType::ThunderDragon, "ThunderDragon"},
        {BossType::Buffalo, "Buffalo"},         {BossType::Shamrock, "Shamrock"},
    };
    return NAMES;
}

// Shares some names with WeaponType but not their numbers throughout: Laser is 3 in both, Drill is
// 4 as a weapon and 5 here, Firestorm is 5 there and 20 here. Convert with an explicit mapping or
// by name, not by a cast.
enum class BonusType : int {
    FortuneWheel = 0,
    Hammer = 1,
    Bomb = 2,
    Laser = 3,
    Harpoon = 4,
    Drill = 5,
    Whale = 6,
    Shell = 7,
    Vortex = 8,
    Chain = 9,
    BossKillAll = 10,
    PhoenixBonus = 11,
    // The words stand in another order than in the server event FortuneWheelBossBonusAction, so
    // one name cannot be derived from the other.
    BossFortuneWheel = 12,
    Starfish = 13,
    CrocodileBonus = 14,
    BuffaloBonus = 15,
    ShamrockBonus = 16,
    ThunderDragonBonus = 17,
    FireDragonBonus = 18,
    MermaidBonus = 19,
    Firestorm = 20,
    EmperorCrabsBonus = 21,
};

inline std::span<const Engine::JsonEnumName<BonusType>> JsonEnumNames(BonusType)
{
    static constexpr Engine::JsonEnumName<BonusType> NAMES[] = {
        {BonusType::FortuneWheel, "FortuneWheel"},
        {BonusType::Hammer, "Hammer"},
        {BonusType::Bomb, "Bomb"},
        {BonusType::Laser, "Laser"},
        {BonusType::Harpoon, "Harpoon"},
        {BonusType::Drill, "Drill"},
        {BonusType::Whale, "Whale"},
        {BonusType::Shell, "Shell"},
        {BonusType::Vortex, "Vortex"},
        {BonusType::Chain, "Chain"},
        {BonusType::BossKillAll, "BossKillAll"},
        {BonusType::PhoenixBonus, "PhoenixBonus"},
        {BonusType::BossFortuneWheel, "BossFortuneWheel"},
        {BonusType::Starfish, "Starfish"},
        {BonusType::CrocodileBonus, "CrocodileBonus"},
        {BonusType::BuffaloBonus, "BuffaloBonus"},
        {BonusType::ShamrockBonus, "ShamrockBonus"},
        {BonusType::ThunderDragonBonus, "ThunderDragonBonus"},
        {BonusType::FireDragonBonus, "FireDragonBonus"},
        {BonusType::MermaidBonus, "MermaidBonus"},
        {BonusType::Firestorm, "Firestorm"},
        {BonusType::EmperorCrabsBonus, "EmperorCrabsBonus"},
    };
    return NAMES;
}

// Lower-case members, as they travel.
enum class WeaponBoostType : int {
    // The lower case matters, because names are compared exactly: EnumFromName finds "multiplier"
    // and returns nothing for "Multiplier".
    multiplier = 0,
    time = 1,
};

inline std::span<const Engine::JsonEnumName<WeaponBoostType>> JsonEnumNames(WeaponBoostType)
{
    static constexpr Engine::JsonEnumName<WeaponBoostType> NAMES[] = {
        {WeaponBoostType::multiplier, "multiplier"},
        {WeaponBoostType::time, "time"},
    };
    return NAMES;
}

// GameConfig::Collider keeps this as text in its type field; EnumFromName<ColliderType> turns
// "Box" into Box and yields nothing for a name that is not in the table.
enum class ColliderType : int {
    Circle = 0,
    Box = 1,
};

inline std::span<const Engine::JsonEnumName<ColliderType>> JsonEnumNames(ColliderType)
{
    static constexpr Engine::JsonEnumName<ColliderType> NAMES[] = {
        {ColliderType::Circle, "Circle"},
        {ColliderType::Box, "Box"},
    };
    return NAMES;
}

// The member of E named exactly `name`, or nothing.
template <class E>
std::optional<E> EnumFromName(std::string_view name)
{
    // E{} serves only to pick the JsonEnumNames overload, which is found through the namespace of
    // E when the template is instantiated. Using an enumeration for which no overload can be found
    // is a compile error, not a failed lookup.
    for (const auto& entry : JsonEnumNames(E{})) {
        // Compares the characters, case included, and stops at the first match, so if two rows
        // shared a name the earlier one would win. EnumFromName<WeaponType>("Drill") passes
        // Cannon, NetOMatic, Energy and Laser, then returns Drill from the fifth row.
        if (entry.name == name) return entry.value;
    }
    // Reached after the whole table was searched. A name that the other side knows and this table
    // lacks also ends here, so the caller has to decide what an unknown name means.
    return std::nullopt;
}

// The member name of `value`, or an empty view for a value without one.
template <class E>
std::string_view EnumName(E value)
{
    // A linear search, at most 83 comparisons for the server events, which needs neither gaps-free
    // numbering nor a sorted table.
    for (const auto& entry : JsonEnumNames(E{})) {
        // The view refers to text that lives as long as the static table, so it stays valid after
        // the call and the caller need not copy it.
        if (entry.value == value) return entry.name;
    }
    // An enum class can hold a number that has no enumerator: static_cast<WeaponType>(7) is legal,
    // matches none of the rows 0 to 6 and ends here. Test the result for empty before using it as
    // a name.
    return {};
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
