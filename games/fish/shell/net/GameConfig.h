/*
 * Models the table configuration as nested structs that mirror the JSON tree, and checks the parts
 * without which a room cannot be played. Each struct lists its members for a visitor in
 * JsonFields, so a visitor that descends into nested values walks the whole tree from GameConfig
 * down. Names of kinds stay plain text and are not resolved to the enumerations of Enums.h.
 * JsonFields itself checks nothing; CheckBets is a separate step that has to run on the filled
 * configuration before its bets and field size are used.
 */
#pragma once

#include "engine/core/Result.h"
#include "games/fish/shell/net/NetworkVector2.h"
#include "games/fish/shell/net/ValueRules.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quastrodel::Tuzmerel::Gameplay::Networking {

// The table configuration of the server message GetConfig. The client reads the field size, the rooms' bet lists, a few projectile speeds and durations and the wheel multipliers; the rest is carried.
struct GameConfig {
    // A pair of bounds, used for counts, multipliers and wins. The struct neither enforces min <=
    // max nor says whether max itself is included, so code that draws from a range must settle
    // both; the default is 0 to 0.
    struct Range {
        int min = 0;
        int max = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("min", min);
            f("max", max);
        }
    };

    // type: a room kind ("Small", "Medium", "Large"); bets in the server's unit, in bet-index order.
    struct GameServerType {
        // Text and not an enumeration, so a room kind other than the three named above is kept as
        // well; CheckBets quotes it in its messages.
        std::string type;
        // The position in this list is the bet index, so sorting the list or removing entries
        // would make the same index stand for another bet.
        std::vector<double> bets;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("type", type);
            f("bets", bets);
        }
    };

    // Whole and fractional settings are mixed, and only the member's type tells them apart:
    // cannonShootDelay is a double and laserEndDelay an int, though both are delays. Units are not
    // stated, so find out the unit of each before adding or comparing two of them.
    struct Weapons {
        int netCatchRadius = 0;
        int bulletForcePower = 0;
        int firestormForcePower = 0;
        int netForcePower = 0;
        double cannonShootDelay = 0.0;
        double netOMaticShootDelay = 0.0;
        int laserLineWidth = 0;
        double laserShootDelay = 0.0;
        int laserEndDelay = 0;
        double energyShootDelay = 0.0;
        int harpoonProjectileMoveForce = 0;
        int harpoonProjectilePullForce = 0;
        int drillForcePower = 0;
        int drillExplosionRadius = 0;
        double drillEndForcePowerMultiplier = 0.0;
        int drillEndForceTriggerPercent = 0;
        int drillHighKillRateDuration = 0;
        Range rocketGunRockets;
        int rocketGunRadius = 0;
        double rocketGunUseChance = 0.0;
        int rocketGunUsageDelay = 0;
        double firestormShootDelay = 0.0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("netCatchRadius", netCatchRadius);
            f("bulletForcePower", bulletForcePower);
            f("firestormForcePower", firestormForcePower);
            f("netForcePower", netForcePower);
            f("cannonShootDelay", cannonShootDelay);
            f("netOMaticShootDelay", netOMaticShootDelay);
            f("laserLineWidth", laserLineWidth);
            f("laserShootDelay", laserShootDelay);
            f("laserEndDelay", laserEndDelay);
            f("energyShootDelay", energyShootDelay);
            f("harpoonProjectileMoveForce", harpoonProjectileMoveForce);
            f("harpoonProjectilePullForce", harpoonProjectilePullForce);
            f("drillForcePower", drillForcePower);
            f("drillExplosionRadius", drillExplosionRadius);
            f("drillEndForcePowerMultiplier", drillEndForcePowerMultiplier);
            f("drillEndForceTriggerPercent", drillEndForceTriggerPercent);
            f("drillHighKillRateDuration", drillHighKillRateDuration);
            f("rocketGunRockets", rocketGunRockets);
            f("rocketGunRadius", rocketGunRadius);
            f("rocketGunUseChance", rocketGunUseChance);
            f("rocketGunUsageDelay", rocketGunUsageDelay);
            f("firestormShootDelay", firestormShootDelay);
        }
    };

    struct AnimationKeyframe {
        NetworkVector2 toPosition;
        double time = 0.0;
        std::string type;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("toPosition", toPosition);
            f("time", time);
            f("type", type);
        }
    };

    // type: a ColliderType member name.
    struct Collider {
        NetworkVector2 position;
        // radius and size exist side by side whatever type says, so both may be set or both left
        // at their defaults. Read type first to know which one describes the shape.
        int radius = 0;
        NetworkVector2 size;
        int rotation = 0;
        std::string type;
        bool absolute = false;
        bool animated = false;
        // Independent of animated: the struct allows keyframes with animated false, and animated
        // true with an empty list, so code that plays them has to cope with both.
        std::vector<AnimationKeyframe> animationKeyframes;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("position", position);
            f("radius", radius);
            f("size", size);
            f("rotation", rotation);
            f("type", type);
            f("absolute", absolute);
            f("animated", animated);
            f("animationKeyframes", animationKeyframes);
        }
    };

    struct SmallSharks {
        int screenTime = 0;
        double travelDuration = 0.0;
        double biteInterval = 0.0;
        int biteAOE = 0;
        double spawnInterval = 0.0;
        int offScreenX = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("screenTime", screenTime);
            f("travelDuration", travelDuration);
            f("biteInterval", biteInterval);
            f("biteAOE", biteAOE);
            f("spawnInterval", spawnInterval);
            f("offScreenX", offScreenX);
        }
    };

    struct BigShark {
        int screenTime = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("screenTime", screenTime);
        }
    };

    // One shape serves whichever bonus holds it, so a bonus may fill only part of it. The optional
    // members can show that they were absent; the plain ones, such as startDelay and hitCount,
    // show 0 both when nothing was sent and when 0 was sent.
    struct BonusConfig {
        double startDelay = 0.0;
        Range hitCount;
        SmallSharks smallSharks;
        BigShark bigShark;
        std::vector<std::string> fishSize;
        std::optional<double> hitIntervalMadness;
        std::optional<double> madnessTransition;
        Range hitCountNormal;
        Range hitCountMadness;
        // Has three states: absent, false and true. Using the optional itself as a condition asks
        // whether it is present, so a received false would count as yes; look at the value inside,
        // for example with value_or(false) where absent should mean false.
        std::optional<bool> multiplier;
        std::string customEvent;
        std::optional<int> lastHitDelay;
        std::optional<double> hitIntervalLong;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("startDelay", startDelay);
            f("hitCount", hitCount);
            f("smallSharks", smallSharks);
            f("bigShark", bigShark);
            f("fishSize", fishSize);
            f("hitIntervalMadness", hitIntervalMadness);
            f("madnessTransition", madnessTransition);
            f("hitCountNormal", hitCountNormal);
            f("hitCountMadness", hitCountMadness);
            f("multiplier", multiplier);
            f("customEvent", customEvent);
            f("lastHitDelay", lastHitDelay);
            f("hitIntervalLong", hitIntervalLong);
        }
    };

    struct Bonus {
        // Text, where BonusCreateResponseData has a BonusType; EnumFromName<BonusType> links the
        // two when the spelling matches exactly.
        std::string type;
        double catchChance = 0.0;
        BonusConfig config;
        std::optional<bool> hidden;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("type", type);
            f("catchChance", catchChance);
            f("config", config);
            f("hidden", hidden);
        }
    };

    struct Boss {
        std::string type;
        int delay = 0;
        // The optional keeps index 0 apart from no index at all, which a plain int starting at 0
        // could not do.
        std::optional<int> movementTemplateIndex;
        NetworkVector2 frameSize;
        std::vector<Collider> colliders;
        double catchChance = 0.0;
        Range multiplier;
        Range win;
        std::vector<Bonus> bonuses;
        int backgroundId = 0;
        bool active = false;
        // The key is all lower case, unlike its neighbours. JSON keys are case-sensitive, so a
        // spelling in the style of the others would be a different key.
        std::optional<bool> bonusweaponresist;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("type", type);
            f("delay", delay);
            f("movementTemplateIndex", movementTemplateIndex);
            f("frameSize", frameSize);
            f("colliders", colliders);
            f("catchChance", catchChance);
            f("multiplier", multiplier);
            f("win", win);
            f("bonuses", bonuses);
            f("backgroundId", backgroundId);
            f("active", active);
            f("bonusweaponresist", bonusweaponresist);
        }
    };

    struct Level {
        int id = 0;
        std::string introConfig;
        std::vector<int> availableTargets;
        int levelDuration = 0;
        bool hasIntro = false;
        int bossesStartDelay = 0;
        // These are whole Boss values, not references into GameConfig::bosses: the two lists are
        // separate, and changing a boss in one leaves the other as it was.
        std::vector<Boss> bosses;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("id", id);
            f("introConfig", introConfig);
            f("availableTargets", availableTargets);
            f("levelDuration", levelDuration);
            f("hasIntro", hasIntro);
            f("bossesStartDelay", bossesStartDelay);
            f("bosses", bosses);
        }
    };

    struct Animations {
        double hammerBonusAnimationDuration = 0.0;
        int vortexBonusAnimationDuration = 0;
        int chainBonusAnimationDuration = 0;
        int bonusWeaponAnimationDuration = 0;
        int firestormWeaponAnimationDuration = 0;
        int rocketGunRocketMovementDuration = 0;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("hammerBonusAnimationDuration", hammerBonusAnimationDuration);
            f("vortexBonusAnimationDuration", vortexBonusAnimationDuration);
            f("chainBonusAnimationDuration", chainBonusAnimationDuration);
            f("bonusWeaponAnimationDuration", bonusWeaponAnimationDuration);
            f("firestormWeaponAnimationDuration", firestormWeaponAnimationDuration);
            f("rocketGunRocketMovementDuration", rocketGunRocketMovementDuration);
        }
    };

    struct Backgrounds {
        std::vector<int> available;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("available", available);
        }
    };

    struct WheelOfFortuneInfo {
        // A list of lists, while the boss wheel below has one flat list, so code that indexes one
        // does not fit the other: multipliers[0] is a whole list here and a single number there.
        // An inner list may be empty, so check its size before indexing it.
        std::vector<std::vector<int>> multipliers;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("multipliers", multipliers);
        }
    };

    struct WheelOfFortuneBossInfo {
        std::vector<int> multipliers;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("multipliers", multipliers);
        }
    };

    struct WhaleInfo {
        // multipliers and targets are separate lists, and their lengths are not tied to each other
        // here, so a position in one is not sure to exist in the other.
        std::vector<int> multipliers;
        std::vector<int> targets;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("multipliers", multipliers);
            f("targets", targets);
        }
    };

    struct VortexInfo {
        int minFishes = 0;
        int maxFishes = 0;
        std::vector<int> excludeFishes;
        std::vector<int> targets;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("minFishes", minFishes);
            f("maxFishes", maxFishes);
            f("excludeFishes", excludeFishes);
            f("targets", targets);
        }
    };

    struct ChainInfo {
        std::vector<int> targets;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("targets", targets);
        }
    };

    // Pairs a single chance with a list of amounts. BoostChances holds a list of these pairs, so
    // there may be several chances, each with its own amounts, and either list may be empty.
    struct BonusDurationIncreaseChance {
        int chance = 0;
        std::vector<int> amount;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("chance", chance);
            f("amount", amount);
        }
    };

    struct BoostChances {
        int increaseMultiplierChance = 0;
        std::vector<BonusDurationIncreaseChance> bonusDurationIncreaseChances;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("increaseMultiplierChance", increaseMultiplierChance);
            f("bonusDurationIncreaseChances", bonusDurationIncreaseChances);
        }
    };

    struct FirestormInfo {
        int defaultMultiplier = 0;
        int defaultDuration = 0;
        double startDelay = 0.0;
        int endDelay = 0;
        BoostChances boostChances;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("defaultMultiplier", defaultMultiplier);
            f("defaultDuration", defaultDuration);
            f("startDelay", startDelay);
            f("endDelay", endDelay);
            f("boostChances", boostChances);
        }
    };

    struct Bonuses {
        int bombRadius = 0;
        int bombFinalRadius = 0;
        int laserBonusDuration = 0;
        int drillBonusDuration = 0;
        WheelOfFortuneInfo wheelOfFortuneInfo;
        WheelOfFortuneBossInfo wheelOfFortuneBossInfo;
        WhaleInfo whaleInfo;
        int vortexBonusDropChance = 0;
        VortexInfo vortexInfo;
        int chainBonusDropChance = 0;
        Range chainFishCount;
        double chainHitInterval = 0.0;
        ChainInfo chainInfo;
        // A double, while vortexBonusDropChance and chainBonusDropChance are int. The scale of the
        // three is not stated here, so do not assume that they can be compared directly.
        double firestormBonusDropChance = 0.0;
        FirestormInfo firestormInfo;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("bombRadius", bombRadius);
            f("bombFinalRadius", bombFinalRadius);
            f("laserBonusDuration", laserBonusDuration);
            f("drillBonusDuration", drillBonusDuration);
            f("wheelOfFortuneInfo", wheelOfFortuneInfo);
            f("wheelOfFortuneBossInfo", wheelOfFortuneBossInfo);
            f("whaleInfo", whaleInfo);
            f("vortexBonusDropChance", vortexBonusDropChance);
            f("vortexInfo", vortexInfo);
            f("chainBonusDropChance", chainBonusDropChance);
            f("chainFishCount", chainFishCount);
            f("chainHitInterval", chainHitInterval);
            f("chainInfo", chainInfo);
            f("firestormBonusDropChance", firestormBonusDropChance);
            f("firestormInfo", firestormInfo);
        }
    };

    struct FishSize {
        std::vector<int> small;
        std::vector<int> medium;
        std::vector<int> big;
        std::vector<int> bonus;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("small", small);
            f("medium", medium);
            f("big", big);
            f("bonus", bonus);
        }
    };

    struct TemplateTarget {
        NetworkVector2 offset;
        // The member is itself named vector, so inside this struct the type has to be written with
        // std::. The inner rows may differ in length: take the size of each row and not that of
        // the first.
        std::vector<std::vector<int>> vector;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("offset", offset);
            f("vector", vector);
        }
    };

    // A fixed set of fifteen named members, not a map, so a template under a new key needs both a
    // member here and a line in JsonFields; without the line the member would keep its defaults.
    struct TemplateTargets {
        TemplateTarget boxBeta6;
        TemplateTarget boxBeta8;
        TemplateTarget boxBeta10;
        TemplateTarget boxBeta12;
        TemplateTarget box6;
        TemplateTarget box8;
        TemplateTarget box10;
        TemplateTarget box12;
        TemplateTarget box14;
        TemplateTarget boxTriangle9;
        TemplateTarget boxTriangle16;
        TemplateTarget boxElips24;
        TemplateTarget boxElips18;
        TemplateTarget boxHeart20;
        TemplateTarget TPose;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("boxBeta6", boxBeta6);
            f("boxBeta8", boxBeta8);
            f("boxBeta10", boxBeta10);
            f("boxBeta12", boxBeta12);
            f("box6", box6);
            f("box8", box8);
            f("box10", box10);
            f("box12", box12);
            f("box14", box14);
            f("boxTriangle9", boxTriangle9);
            f("boxTriangle16", boxTriangle16);
            f("boxElips24", boxElips24);
            f("boxElips18", boxElips18);
            f("boxHeart20", boxHeart20);
            f("TPose", TPose);
        }
    };

    // A fish kind.
    struct Target {
        int id = 0;
        int countInPlay = 0;
        double spawnDelay = 0.0;
        // A list here, while Boss, Bonus and Collider each have a single type string: the same key
        // has another JSON shape depending on the object it stands in.
        std::vector<std::string> type;
        std::vector<int> mirrorId;
        NetworkVector2 frameSize;
        double catchChance = 0.0;
        Range multiplier;
        Range win;
        std::vector<Bonus> bonuses;
        std::string paytable;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("id", id);
            f("countInPlay", countInPlay);
            f("spawnDelay", spawnDelay);
            f("type", type);
            f("mirrorId", mirrorId);
            f("frameSize", frameSize);
            f("catchChance", catchChance);
            f("multiplier", multiplier);
            f("win", win);
            f("bonuses", bonuses);
            f("paytable", paytable);
        }
    };

    struct Layer {
        int id = 0;
        // The layer holds whole Target values. GameConfig::targets is a separate list, so the same
        // id may occur in both with different settings.
        std::vector<Target> targets;
        int updateTime = 0;
        int delay = 0;
        std::optional<bool> uniqueMovements;

        template <class Fields>
        void JsonFields(Fields& f)
        {
            f("id", id);
            f("targets", targets);
            f("updateTime", updateTime);
            f("delay", delay);
            f("uniqueMovements", uniqueMovements);
        }
    };

    int gameId = 0;
    std::string gameUniqueCode;
    NetworkVector2 gameSize;
    int gameSizeMultiplier = 0;
    double syncEnvironmentInterval = 0.0;
    double syncWeaponsInterval = 0.0;
    double syncBonusesInterval = 0.0;
    int delayToUseWeaponAfterSwitch = 0;
    int changeEnvironmentInterval = 0;
    int bossActionFishesPoolAmount = 0;
    // CheckBets goes through all of these, not just the room being played, and stops at the first
    // fault, so one bad room makes the whole configuration unusable.
    std::vector<GameServerType> gameServerTypes;
    Weapons weapons;
    std::vector<Level> levels;
    Animations animations;
    Backgrounds backgrounds;
    Bonuses bonuses;
    FishSize fishSize;
    TemplateTargets template_targets;
    std::vector<Layer> layers;
    std::vector<Target> targets;
    std::vector<Boss> bosses;

    // Hands over all 21 members, including those the client does not read. A member left out of
    // this list would be neither filled nor written, and no error would show it.
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("gameId", gameId);
        f("gameUniqueCode", gameUniqueCode);
        f("gameSize", gameSize);
        f("gameSizeMultiplier", gameSizeMultiplier);
        f("syncEnvironmentInterval", syncEnvironmentInterval);
        f("syncWeaponsInterval", syncWeaponsInterval);
        f("syncBonusesInterval", syncBonusesInterval);
        f("delayToUseWeaponAfterSwitch", delayToUseWeaponAfterSwitch);
        f("changeEnvironmentInterval", changeEnvironmentInterval);
        f("bossActionFishesPoolAmount", bossActionFishesPoolAmount);
        f("gameServerTypes", gameServerTypes);
        f("weapons", weapons);
        f("levels", levels);
        f("animations", animations);
        f("backgrounds", backgrounds);
        f("bonuses", bonuses);
        f("fishSize", fishSize);
        f("template_targets", template_targets);
        f("layers", layers);
        f("targets", targets);
        f("bosses", bosses);
    }

    // Only what the client reads is held to a range; the rest is carried as it comes.
    static constexpr ValueRules VALUE_RULES = CONFIG_VALUES;
};

// Whether every room's bet list can be staked: not empty, at most MAX_BETS bets, every bet a
// positive amount up to MAX_BET, and a field to play on. A configuration that fails is not
// used: a negative bet would add to the balance with each shot, without a bet the cannon
// cannot fire, and a field without a size has no place for a fish.
inline Engine::Result<void> CheckBets(const GameConfig& config)
{
    // Written as a negated "greater than" so that NaN is refused: NaN > 0 is false and the
    // negation makes it a failure, whereas testing x <= 0 or y <= 0 would be false for NaN and let
    // it pass. A field of 1920 by 0 fails too, as both sides are required.
    if (!(config.gameSize.x > 0.0f && config.gameSize.y > 0.0f)) return Engine::MakeError("the field has no size");
    // Needed because the loop below has nothing to visit in an empty list, and the function would
    // then report success.
    if (config.gameServerTypes.empty()) return Engine::MakeError("no room has a bet list");
    for (const GameConfig::GameServerType& room : config.gameServerTypes) {
        if (room.bets.empty()) return Engine::MakeError("the room " + room.type + " has no bets");
        // Exactly MAX_BETS bets still pass. The cast brings the limit to size_t, the type that
        // size() returns, so the comparison does not mix signed and unsigned values.
        if (room.bets.size() > static_cast<std::size_t>(MAX_BETS))
            return Engine::MakeError("the room " + room.type + " has more than " + std::to_string(MAX_BETS) + " bets");
        // Only the amounts are tested, not their order or repetition, so a list that passed must
        // not be taken to be ascending or free of duplicates.
        for (double bet : room.bets) {
            // isfinite is needed for NaN, which answers false to both comparisons and would
            // otherwise pass; infinity would be caught by the upper limit anyway. The two limits
            // differ: 0 itself is refused, MAX_BET itself is accepted.
            if (!std::isfinite(bet) || bet <= 0.0 || bet > MAX_BET) {
                // std::to_string prints a double with six decimals, so a bet of -0.5 is reported
                // as -0.500000, and a very small negative one as -0.000000.
                return Engine::MakeError("the room " + room.type + " has a bet of " + std::to_string(bet) +
                                         ", outside 0 to " + std::to_string(MAX_BET));
            }
        }
    }
    return {};
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Networking
