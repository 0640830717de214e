// The play records of the data bundle and their look-ups.

#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "games/fish/play/data/GameplayData.h"

#include <gtest/gtest.h>

namespace Quastrodel::Tuzmerel::Gameplay::Data {
namespace {

using Networking::BonusType;
using Networking::BossType;

// Parses small JSON texts with GameplayData::Read and follows the look-ups to the records they
// should find. The first text holds deliberate collisions, such as two fish with one type id and a
// boss whose name and bossType disagree, so the record returned shows which key was used. The
// second test feeds Read texts it must refuse and captures the log to see the refusal reported.
TEST(GameplayData, ReadsTheRecordsAndFindsTheFirstMatch)
{
    const auto data = GameplayData::Read(R"({
        "fishes": [
            {"name": "Clown", "typeId": 7, "scale": 0.8, "sortingDepth": 12,
             "animations": [{"name": "Swim", "spriteAnimation": {"sprites": ["clown_0", "clown_1"], "frameRate": 12}}]},
            {"name": "Second", "typeId": 7},
            {"name": "Crab", "typeId": 30, "isSpine": true, "spineBasedPrefab": "Prefabs/Gameplay/Targets/Crab",
             "spineSkins": [{"name": "Bomb", "spineSkinName": "crab_bomb"}], "isBigFish": false}
        ],
        "turtleInfo": {"name": "Turtle", "typeId": 40, "prefab": "Prefabs/Gameplay/Targets/Turtle"},
        "bosses": [
            {"name": "Other", "bossType": "Phoenix", "typeId": 90},
            {"name": "Phoenix", "bossType": "Mermaid", "typeId": 91, "isSpine": true}
        ],
        "fishSettings": [{"typeId": 7, "isBigFish": true, "bonusType": "Bomb", "maxWin": 40}],
        "levels": [{"id": 3, "boss": "Buffalo"}],
        "bonuses": [{"bonusType": "Laser", "effects": [{"type": "Impact", "prefab": "Prefabs/VFX/Impact"}]}],
        "dynamicTextPrefabs": [{"textName": "FishWinNumbers", "dynamicTextPrefabs": "Prefabs/Texts/Fish"}],
        "weapons": [{"type": "Energy", "animations": [{"name": "Shoot", "spineAnimationName": "shoot"}]}],
        "firestormSprites": [{"multiplier": 3, "multiplierSprite": "x3"}],
        "isLocalServer": true
    })");
    ASSERT_TRUE(data);
    const FishInfo* clown = data->GetFishInfoByTypeId(7);
    ASSERT_NE(clown, nullptr);
    EXPECT_EQ(clown->name, "Clown") << "two records with one type id: the first wins";
    EXPECT_FLOAT_EQ(clown->scale, 0.8f);
    const AnimationInfo* swim = clown->GetAnimationByName("Swim");
    ASSERT_NE(swim, nullptr);
    EXPECT_EQ(swim->spriteAnimation.sprites.size(), 2u);
    EXPECT_TRUE(swim->spriteAnimation.loop) << "a sprite animation loops unless it says otherwise";
    // The skin is asked for by the record's name, Bomb, and yields the name used in the skeleton,
    // crab_bomb.
    EXPECT_EQ(data->GetFishInfoByTypeId(30)->GetSpineSkinByName("Bomb")->spineSkinName, "crab_bomb");
    EXPECT_EQ(data->GetFishInfoByTypeId(8), nullptr);
    EXPECT_EQ(data->turtleInfo.typeId, 40);

    // Two records compete here: Other has bossType Phoenix and type id 90, Phoenix has bossType
    // Mermaid and type id 91. Getting 91 proves that the name decided.
    const BossInfo* phoenix = data->GetBossInfoByType(BossType::Phoenix);
    ASSERT_NE(phoenix, nullptr);
    EXPECT_EQ(phoenix->typeId, 91) << "a boss record is found by its name, not by its bossType";
    // The text mentions Buffalo as the boss of level 3, but that does not make a boss record.
    EXPECT_EQ(data->GetBossInfoByType(BossType::Buffalo), nullptr);

    EXPECT_EQ(data->GetFishSettingsByTypeId(7)->maxWin, 40);
    // The same settings record is reached by a second key, its bonus type.
    EXPECT_EQ(data->GetFishSettingsByBonusType(BonusType::Bomb)->typeId, 7);
    EXPECT_EQ(data->GetLevelInfoById(3)->boss, BossType::Buffalo);
    const BonusInfo* laser = data->GetBonusInfoByType(BonusType::Laser);
    ASSERT_NE(laser, nullptr);
    // The Laser record gives neither scale, so 100 and 300 are the defaults of the record type.
    EXPECT_FLOAT_EQ(laser->scale, 100.0f);
    EXPECT_FLOAT_EQ(laser->weaponScale, 300.0f);
    EXPECT_EQ(laser->GetVFXInfoByType(VFXInfo::VFXType::Impact)->prefab, "Prefabs/VFX/Impact");
    EXPECT_EQ(laser->GetVFXInfoByType(VFXInfo::VFXType::BossMultiplier), nullptr);
    EXPECT_EQ(data->GetFontInfoByType("FishWinNumbers")->dynamicTextPrefabs, "Prefabs/Texts/Fish");
    EXPECT_EQ(
        data->GetWeaponInfoByType(Networking::WeaponType::Energy)->GetAnimationByName("Shoot")->spineAnimationName,
        "shoot");
    // Laser is listed among the bonuses, not the weapons; the weapon look-up does not see it.
    EXPECT_EQ(data->GetWeaponInfoByType(Networking::WeaponType::Laser), nullptr);
    EXPECT_EQ(data->GetFirestormSpriteDataByMultiplier(3)->multiplierSprite, "x3");
}

TEST(GameplayData, TextThatDoesNotReadGivesNothingAndSaysSo)
{
    // The first two texts are not complete JSON. The last two are well formed but have the wrong
    // shape: an object where the fish list belongs, and a list at the top.
    for (const char* text : {"", "{\"fishes\": [", "{\"fishes\": {\"typeId\": 1}}", "[1, 2]"}) {
        SCOPED_TRACE(text);
        // A new capture for each text keeps an earlier text's error from counting for the next.
        Engine::LogCapture log;
        EXPECT_FALSE(GameplayData::Read(text));
        EXPECT_GE(LogCount(log, Engine::LogLevel::Error), 1) << "logged at the error level";
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay::Data
