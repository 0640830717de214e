/*
 * Turns the bundle's play settings from text into typed records and answers lookups on them. Load
 * fetches the asset's text and hands it to Read, which parses the JSON, converts it into records
 * and logs at the stage that fails. The lookups share one linear search and return pointers into
 * the loaded vectors, so a result lives no longer than the data it came from. Callers have to
 * handle null, both from Load and from a lookup.
 */
#include "games/fish/play/data/GameplayData.h"

#include "engine/json/JsonValue.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/net/GameEvent.h"

namespace Quastrodel::Tuzmerel::Gameplay::Data {

using Common::Enumerators::LoggingLevelType;
using Test::TestHelper;

namespace {
// Scans in stored order and stops at the first match, so with duplicates the earlier record wins:
// if the entries at indexes 2 and 5 both have typeId 7, a search for 7 gives the address of index
// 2.
template <class Record, class Match>
const Record* First(const std::vector<Record>& records, Match match)
{
    // The loop variable has to stay a reference, since its address is returned; a copy would be
    // gone when the function returns.
    for (const Record& record : records) {
        if (match(record)) return &record;
    }
    return nullptr;
}
} // namespace

const AnimationInfo* IObjectInfo::GetAnimationByName(std::string_view key) const
{
    // The comparison is exact and respects case, unlike the matching of JSON keys: "idle" does not
    // find a record named "Idle".
    return First(animations, [key](const AnimationInfo& a) { return a.name == key; });
}

const AnimationInfo* IObjectInfo::GetAnimationBySpineName(std::string_view key) const
{
    return First(animations, [key](const AnimationInfo& a) { return a.spineAnimationName == key; });
}

const SpineSkin* FishInfo::GetSpineSkinByName(std::string_view key) const
{
    return First(spineSkins, [key](const SpineSkin& s) { return s.name == key; });
}

const VFXInfo* BonusInfo::GetVFXInfoByType(VFXInfo::VFXType type) const
{
    return First(effects, [type](const VFXInfo& v) { return v.type == type; });
}

const AnimationInfo* WeaponInfo::GetAnimationByName(std::string_view key) const
{
    return First(animations, [key](const AnimationInfo& a) { return a.name == key; });
}

std::optional<GameplayData> GameplayData::Read(std::string_view text)
{
    auto parsed = Engine::JsonValue::Parse(text);
    if (!parsed) {
        TestHelper::Log("GameplayData does not read: " + parsed.ErrorMessage(), LoggingLevelType::Error);
        return std::nullopt;
    }
    auto data = Networking::ToGameData<GameplayData>(parsed.Value());
    // A message that does not convert is only a debug note; play records that do not are a damaged bundle.
    if (!data) TestHelper::Log("GameplayData does not read: its records do not fit", LoggingLevelType::Error);
    return data;
}

std::shared_ptr<const GameplayData> GameplayData::Load(LoadObjectsManager& loader)
{
    auto text = loader.GetTextByPath(PATH);
    if (!text) {
        TestHelper::Log("no \"" + std::string(PATH) + "\" in the data bundle", LoggingLevelType::Error);
        return nullptr;
    }
    // Read has already logged its own failure, so an empty result becomes null without a second
    // message.
    auto data = Read(*text);
    return data ? std::make_shared<const GameplayData>(std::move(*data)) : nullptr;
}

const FishInfo* GameplayData::GetFishInfoByTypeId(int id) const
{
    return First(fishes, [id](const FishInfo& r) { return r.typeId == id; });
}

const BossInfo* GameplayData::GetBossInfoByType(Networking::BossType type) const
{
    const std::string_view name = Networking::EnumName(type);
    // The match is on the record's name, not its bossType field, so a record with the right
    // bossType but another name is not found.
    return First(bosses, [name](const BossInfo& r) { return r.name == name; });
}

const FishSettings* GameplayData::GetFishSettingsByTypeId(int id) const
{
    return First(fishSettings, [id](const FishSettings& r) { return r.typeId == id; });
}

const FishSettings* GameplayData::GetFishSettingsByBonusType(Networking::BonusType type) const
{
    // Records that leave bonusType out hold the enum's zero value, so asking for that value gives
    // the first of them.
    return First(fishSettings, [type](const FishSettings& r) { return r.bonusType == type; });
}

const LevelInfo* GameplayData::GetLevelInfoById(int id) const
{
    return First(levels, [id](const LevelInfo& r) { return r.id == id; });
}

const BonusInfo* GameplayData::GetBonusInfoByType(Networking::BonusType type) const
{
    return First(bonuses, [type](const BonusInfo& r) { return r.bonusType == type; });
}

const DynamicTextPrefabs* GameplayData::GetFontInfoByType(std::string_view type) const
{
    return First(dynamicTextPrefabs, [type](const DynamicTextPrefabs& r) { return r.textName == type; });
}

const WeaponInfo* GameplayData::GetWeaponInfoByType(Networking::WeaponType type) const
{
    return First(weapons, [type](const WeaponInfo& r) { return r.type == type; });
}

const FirestormMultiplierSprites* GameplayData::GetFirestormSpriteDataByMultiplier(int multiplier) const
{
    return First(firestormSprites,
                 [multiplier](const FirestormMultiplierSprites& r) { return r.multiplier == multiplier; });
}

} // namespace Quastrodel::Tuzmerel::Gameplay::Data
