/*
 * Defines the records of the play settings, the JSON keys that fill them and the class that holds
 * and searches them. Each record's JsonFields hands a visitor pairs of key and member reference,
 * and the containers nest from GameplayData down to single sprite animations. Members start at
 * defaults that remain when the bundle leaves a key out. Load gives out the finished data as a
 * shared pointer to const, so its holders read the same records and keep them alive.
 */
#pragma once

#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/net/Enums.h"
#include "games/fish/shell/net/ValueRules.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quastrodel::Tuzmerel {
// Load takes the loader by reference, so a declaration is enough here and the header need not
// include its definition.
class LoadObjectsManager;
}

namespace Quastrodel::Tuzmerel::Gameplay::Data {

// The art-bound settings of play, read once from the data bundle's "Data/GameplayData" and
// never changed. Sprites are named by their bundle asset names and templates by their bundle
// paths. Every lookup returns the first matching record, or null.

struct SpriteAnimationInfo {
    std::vector<std::string> sprites;
    // A record without this key keeps 0, so code that divides by the rate has to deal with zero
    // first.
    int frameRate = 0;
    // Looping is the default; an animation that should play once has to say false in the data.
    bool loop = true;
    bool reverse = false;
    int startFrame = 0;

    // The visitor gets the members by reference so that it can write to them. A new member also
    // needs a line here, or it silently keeps its default whatever the bundle says.
    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("sprites", sprites);
        f("frameRate", frameRate);
        f("loop", loop);
        f("reverse", reverse);
        f("startFrame", startFrame);
    }
};

struct AnimationInfo {
    // An animation can be looked up by either of two strings: GetAnimationByName compares this
    // one, GetAnimationBySpineName the next.
    std::string name;
    std::string spineAnimationName;
    SpriteAnimationInfo spriteAnimation;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("name", name);
        f("spineAnimationName", spineAnimationName);
        f("spriteAnimation", spriteAnimation);
    }
};

struct SpineSkin {
    std::string name;
    std::string spineSkinName;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("name", name);
        f("spineSkinName", spineSkinName);
    }
};

// What fish, bosses and the turtle share.
struct IObjectInfo {
    std::string name;
    // The key of GetFishInfoByTypeId for fish. A record that leaves it out keeps 0 and is found
    // only under 0.
    int typeId = 0;
    float scale = 1.0f;
    bool isSpine = false;
    int sortingDepth = 0;
    std::vector<AnimationInfo> animations;
    // Both bonus scales default to 1, so a kind that leaves them out is neither enlarged nor
    // shrunk by them.
    float chainBonusScale = 1.0f;
    float vortexObjectBonusScale = 1.0f;

    // The returned pointer refers into this record's own animations, so it must not outlive the
    // record or a change to that vector.
    const AnimationInfo* GetAnimationByName(std::string_view key) const;
    const AnimationInfo* GetAnimationBySpineName(std::string_view key) const;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("name", name);
        f("typeId", typeId);
        f("scale", scale);
        f("isSpine", isSpine);
        f("sortingDepth", sortingDepth);
        f("animations", animations);
        f("chainBonusScale", chainBonusScale);
        f("vortexObjectBonusScale", vortexObjectBonusScale);
    }
};

struct FishInfo : IObjectInfo {
    std::string spineBasedPrefab;
    std::vector<SpineSkin> spineSkins;
    bool isBigFish = false;

    const SpineSkin* GetSpineSkinByName(std::string_view key) const;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        // The derived JsonFields hides the base's, so the shared fields have to be visited by this
        // explicit call. Without it a fish would keep typeId 0 and scale 1, and a lookup by its
        // real id would return null.
        IObjectInfo::JsonFields(f);
        f("spineBasedPrefab", spineBasedPrefab);
        f("spineSkins", spineSkins);
        f("isBigFish", isBigFish);
    }
};

struct BossInfo : IObjectInfo {
    // Filled from the data, but GetBossInfoByType does not look at it; that lookup goes by the
    // inherited name.
    Networking::BossType bossType{};
    std::string spineBasedPrefab;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        IObjectInfo::JsonFields(f);
        f("bossType", bossType);
        f("spineBasedPrefab", spineBasedPrefab);
    }
};

struct TurtleInfo : IObjectInfo {
    std::string prefab;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        IObjectInfo::JsonFields(f);
        f("prefab", prefab);
    }
};

// One per fish kind: its lock-on and win presentation.
// A fish kind's record; the fields the lock-on popup shows come from its base.
struct FishSettings : LockOnFishSettings {
    int typeId = 0;
    bool isBigFish = false;
    bool isBoss = false;
    // Braces give the enum its zero value, so a record that names no bonus still matches a lookup
    // for the type whose value is 0.
    Networking::BonusType bonusType{};
    Networking::BossType bossType{};

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("typeId", typeId);
        // The base's fields are listed here one by one, mixed with this record's own, instead of
        // through a call to the base. A field added to LockOnFishSettings is therefore read from
        // the bundle only once it has a line here too.
        f("isHaveText", isHaveText);
        f("lockOnPreviewSprite", lockOnPreviewSprite);
        f("titleImageWidth", titleImageWidth);
        f("titleImageHeight", titleImageHeight);
        f("constWin", constWin);
        f("minWin", minWin);
        f("maxWin", maxWin);
        f("isBigFish", isBigFish);
        f("isBoss", isBoss);
        f("bonusType", bonusType);
        f("bossType", bossType);
        f("isMirror", isMirror);
    }
};

struct LevelInfo {
    int id = 0;
    Networking::BossType boss{};
    bool customBoss = false;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("id", id);
        f("boss", boss);
        f("customBoss", customBoss);
    }
};

struct VFXInfo {
    // The names these values have in JSON are listed separately in JsonEnumNames below; a new
    // value needs an entry in both places.
    enum class VFXType : int { Default = 0, Impact = 1, BossMultiplier = 2 };
    VFXType type = VFXType::Default;
    std::string prefab;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("type", type);
        f("prefab", prefab);
    }
};

// The unnamed parameter carries no information: its type alone selects this overload among those
// for other enums.
inline std::span<const Engine::JsonEnumName<VFXInfo::VFXType>> JsonEnumNames(VFXInfo::VFXType)
{
    // The array is static because the returned span only points at it; an ordinary local array
    // would be gone after the return.
    static constexpr Engine::JsonEnumName<VFXInfo::VFXType> NAMES[] = {
        {VFXInfo::VFXType::Default, "Default"},
        {VFXInfo::VFXType::Impact, "Impact"},
        {VFXInfo::VFXType::BossMultiplier, "BossMultiplier"},
    };
    return NAMES;
}

struct BonusInfo {
    Networking::BonusType bonusType{};
    std::string weaponPreview;
    // Here a missing scale means 100, and a missing weaponScale 300, not the 1 that IObjectInfo
    // uses, so the two kinds of scale cannot be swapped for each other.
    float scale = 100.0f;
    float weaponScale = 300.0f;
    std::vector<VFXInfo> effects;
    std::string bannerPrefabSimple;
    std::string bannerPrefabPowerUp;
    float bottomBannerYoffsetSimle = 0.0f;
    float bottomBannerYoffsetPowerUp = 0.0f;
    float topBannerYoffsetSimle = 0.0f;
    float topBannerYoffsetPowerUp = 0.0f;

    // Returns the first effect of that type. An entry without a type counts as Default, so it can
    // answer a lookup for Default ahead of a later entry that names it.
    const VFXInfo* GetVFXInfoByType(VFXInfo::VFXType type) const;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("bonusType", bonusType);
        f("weaponPreview", weaponPreview);
        f("scale", scale);
        f("weaponScale", weaponScale);
        f("effects", effects);
        f("bannerPrefabSimple", bannerPrefabSimple);
        f("bannerPrefabPowerUp", bannerPrefabPowerUp);
        // The key's spelling is part of the data format. If it changes here while the bundle keeps
        // the old one, the bundle's key counts as unknown and the offset stays 0 without an error.
        f("bottomBannerYoffsetSimle", bottomBannerYoffsetSimle);
        f("bottomBannerYoffsetPowerUp", bottomBannerYoffsetPowerUp);
        f("topBannerYoffsetSimle", topBannerYoffsetSimle);
        f("topBannerYoffsetPowerUp", topBannerYoffsetPowerUp);
    }
};

struct WeaponInfo {
    Networking::WeaponType type{};
    std::vector<AnimationInfo> animations;

    const AnimationInfo* GetAnimationByName(std::string_view key) const;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("type", type);
        f("animations", animations);
    }
};

// A number font.
struct DynamicTextPrefabs {
    // The string that GetFontInfoByType compares, exactly and with regard to case.
    std::string textName;
    std::string dynamicTextPrefabs;
    float charactersScaleModificator = 1.0f;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("textName", textName);
        f("dynamicTextPrefabs", dynamicTextPrefabs);
        f("charactersScaleModificator", charactersScaleModificator);
    }
};

struct FirestormMultiplierSprites {
    // Matched exactly, with no fallback to a neighbour: with records for 2 and 4, a request for 3
    // gives null.
    int multiplier = 0;
    std::string multiplierSprite;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("multiplier", multiplier);
        f("multiplierSprite", multiplierSprite);
    }
};

class GameplayData {
public:
    // The bundle path of the asset.
    static constexpr std::string_view PATH = "Data/GameplayData";

    // Reads the asset's text: keys without regard to case, unknown keys ignored, missing ones at
    // their defaults. Text that does not read is logged at the error level and gives nothing.
    static std::optional<GameplayData> Read(std::string_view text);
    // The data bundle's asset, or null (logged) when it is missing or does not read.
    static std::shared_ptr<const GameplayData> Load(LoadObjectsManager& loader);
    // The bundle's own data, not a server's: no range of the server's values applies.
    static constexpr Networking::ValueRules VALUE_RULES{};

    // The order of records in these vectors matters where keys repeat, because lookups take the
    // earliest. Adding or removing records could also invalidate pointers already handed out.
    std::vector<FishInfo> fishes;
    // A single record, not a list, so it has no lookup and is present even when the bundle omits
    // it, then with default values.
    TurtleInfo turtleInfo;
    std::vector<BossInfo> bosses;
    std::vector<FishSettings> fishSettings;
    std::vector<LevelInfo> levels;
    std::vector<BonusInfo> bonuses;
    std::vector<DynamicTextPrefabs> dynamicTextPrefabs;
    std::vector<WeaponInfo> weapons;
    std::vector<FirestormMultiplierSprites> firestormSprites;

    const FishInfo* GetFishInfoByTypeId(int id) const;
    // The record whose name is the type's member name.
    const BossInfo* GetBossInfoByType(Networking::BossType type) const;
    const FishSettings* GetFishSettingsByTypeId(int id) const;
    const FishSettings* GetFishSettingsByBonusType(Networking::BonusType type) const;
    const LevelInfo* GetLevelInfoById(int id) const;
    const BonusInfo* GetBonusInfoByType(Networking::BonusType type) const;
    const DynamicTextPrefabs* GetFontInfoByType(std::string_view type) const;
    const WeaponInfo* GetWeaponInfoByType(Networking::WeaponType type) const;
    // Like the other lookups this returns a pointer the caller does not own; keep the shared
    // pointer from Load for as long as the record is in use.
    const FirestormMultiplierSprites* GetFirestormSpriteDataByMultiplier(int multiplier) const;

    template <class Fields>
    void JsonFields(Fields& f)
    {
        f("fishes", fishes);
        f("turtleInfo", turtleInfo);
        f("bosses", bosses);
        f("fishSettings", fishSettings);
        f("levels", levels);
        f("bonuses", bonuses);
        f("dynamicTextPrefabs", dynamicTextPrefabs);
        f("weapons", weapons);
        f("firestormSprites", firestormSprites);
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay::Data
