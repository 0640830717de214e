// The stand-in bundle's play records and object templates, as the objects use them.

#include "games/fish/play/objects/ObjectKinds.h"
#include "games/fish/play/objects/testing/ObjectsRig.h"
#include "games/fish/shell/helpers/RenderHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

using namespace Testing;

// Reads the bundle's gameplay data from disk and checks it in two passes: first the records alone,
// then objects built from them in an ObjectsRig. The second test hands the parsed data to the rig,
// registers the render helpers and fills the rig's template map, and does this before it creates a
// fish, a boss or the turtle. The path is relative, so the tests find the bundle when they run
// from the directory that holds tools/.
const std::string BUNDLE = "tools/standin/bundles/vastrel_urbazz/data/";

// A file that cannot be opened gives an empty string, not an error. A missing bundle file
// therefore shows up at the caller, where the parsed result is checked.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BundleRecords, TheStandInsFishAndBossesHaveTheirRecords)
{
    const auto data = Data::GameplayData::Read(ReadFile(BUNDLE + "data/gameplaydata.json"));
    ASSERT_TRUE(data);
    for (int typeId = 1; typeId <= 7; ++typeId) {
        SCOPED_TRACE(typeId);
        const Data::FishInfo* info = data->GetFishInfoByTypeId(typeId);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(data->GetFishSettingsByTypeId(typeId), nullptr);
        // The stand-in's big kinds are 6 and 7: 7 s to the credit, and the flight to the seat.
        EXPECT_EQ(info->isBigFish, typeId >= 6);
        // The flag stands both in the fish record and in its settings, and the two must agree:
        // type 5 is false in both, type 6 true in both.
        EXPECT_EQ(data->GetFishSettingsByTypeId(typeId)->isBigFish, typeId >= 6);
    }
    for (auto type :
         {Networking::BossType::Mermaid, Networking::BossType::Phoenix, Networking::BossType::EmperorCrab,
          Networking::BossType::ThunderDragon, Networking::BossType::Buffalo, Networking::BossType::Shamrock}) {
        SCOPED_TRACE(Networking::EnumName(type));
        const Data::BossInfo* boss = data->GetBossInfoByType(type);
        ASSERT_NE(boss, nullptr);
        // The look-up goes by the record's name, so finding a record does not yet prove that its
        // bossType field agrees.
        EXPECT_EQ(boss->bossType, type);
    }
    // The stand-in's five levels, each with its boss.
    for (int id = 0; id < 5; ++id) EXPECT_NE(data->GetLevelInfoById(id), nullptr) << id;
}

TEST(BundleRecords, FishAndBossesAreMadeFromTheBundlesTemplates)
{
    auto data = Data::GameplayData::Read(ReadFile(BUNDLE + "data/gameplaydata.json"));
    ASSERT_TRUE(data);
    // The parsed data is moved into the rig; from here on the records are read through rig.data.
    ObjectsRig rig(std::move(*data));
    Tuzmerel::Helpers::RegisterRenderHelpers(rig.engine.Components());
    // The sprite template and the Mermaid's skeleton template, at the path its record names (the
    // bundle's files are the paths in lower case).
    const Data::BossInfo* mermaidInfo = rig.data.GetBossInfoByType(Networking::BossType::Mermaid);
    ASSERT_NE(mermaidInfo, nullptr);
    for (const std::string& path : {std::string(SpriteAnimatedTransform::ATLAS_TEMPLATE), mermaidInfo->spineBasedPrefab,
                                    rig.data.turtleInfo.prefab}) {
        std::string file = path;
        // The lambda takes an unsigned char because std::tolower is undefined for the negative
        // values a plain char can hold.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        auto loaded = rig.engine.Templates().LoadObject(ReadFile(BUNDLE + file + ".json"), path);
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorMessage();
        // The key is the path as the record spells it. The lower-case form serves just to open the
        // file, so a key in that form would not match the record's path.
        rig.templates[path] = std::move(loaded).Value();
    }
    IObjectBase* fish = rig.Create(1, 6);
    ASSERT_NE(fish, nullptr);
    EXPECT_NE(fish->SpriteRenderer(), nullptr);
    EXPECT_NE(fish->ShadowSpriteRenderer(), nullptr);
    EXPECT_EQ(fish->Depth(), 16u);
    auto* mermaid = dynamic_cast<InteractableObjectBossSpineMermaid*>(rig.CreateBoss(2, Networking::BossType::Mermaid));
    ASSERT_NE(mermaid, nullptr);
    ASSERT_NE(mermaid->SkeletonAnimation(), nullptr);
    EXPECT_EQ(mermaid->GetRootBone(), 38);
    const Engine::Vector3 body = mermaid->BoneWorldPosition(38);
    const Engine::Vector3 origin = mermaid->SpineWorldPosition();
    // Comparing x alone is enough: a bone that had stayed at the skeleton's origin would give the
    // same x.
    EXPECT_NE(body.x, origin.x) << "the body bone lies off the skeleton's origin";
    rig.Send(R"({"type": "IObjectBossHit", "data": {"objectId": 2, "playerId": 1, "hitSource": "Cannon"}})");
    EXPECT_GT(rig.hitEffects, 0);
    // The turtle's five parts, each drawn from a picture of the bundle above its shadow.
    IObjectBase* turtle = rig.Create(3, rig.data.turtleInfo.typeId);
    ASSERT_NE(dynamic_cast<InteractableObjectTurtle*>(turtle), nullptr);
    for (const char* part :
         {"Container/Model/Hand_Right/Model", "Container/Model/Hand_Left/Model", "Container/Model/Foot_Right/Model",
          "Container/Model/Foot_Left/Model", "Container/Model"}) {
        SCOPED_TRACE(part);
        Engine::Transform* model = turtle->Transform()->Find(part);
        ASSERT_NE(model, nullptr);
        auto* renderer = model->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The picture's file name is built from the renderer's sprite name, so a template that
        // names a picture the bundle lacks fails here, with the name printed.
        EXPECT_TRUE(std::filesystem::exists(BUNDLE + "images/art/" + renderer->SpriteName() + ".png"))
            << renderer->SpriteName();
        Engine::Transform* shadow = model->Find("Model_Shadow");
        ASSERT_NE(shadow, nullptr);
        EXPECT_NE(shadow->GetSceneObject().GetComponent<Tuzmerel::Helpers::ObjectSorting>(), nullptr);
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
