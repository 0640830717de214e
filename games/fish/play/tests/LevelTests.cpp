// Levels against hand-made level templates; the frame clock is stepped by hand.

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/field/LevelController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

namespace Quastrodel::Tuzmerel::Gameplay {
namespace {

struct LevelRig {
    LevelRig()
    {
        levels = {{0, Networking::BossType::Mermaid, false},
                  {1, Networking::BossType::Shamrock, true},
                  {2, Networking::BossType::EmperorCrab, false}};
        for (int id = 0; id < 3; ++id)
            templates["Prefabs/Gameplay/Levels/Level_" + std::to_string(id)] =
                std::make_unique<Engine::SceneObject>("Level_" + std::to_string(id));
        templates["Prefabs/Gameplay/BossBanner/BossBannerCrab"] = std::make_unique<Engine::SceneObject>("Banner");
        templates["Prefabs/Gameplay/Levels/TransitionBetweenLevels"] =
            std::make_unique<Engine::SceneObject>("TransitionBetweenLevels");
        node = &engine.Scenes().Place(std::make_unique<Engine::SceneObject>("[Levels]"));
        LevelContext context;
        context.engine = &engine;
        context.templateByPath = [this](std::string_view path) -> const Engine::SceneObject* {
            auto found = templates.find(std::string(path));
            return found == templates.end() ? nullptr : found->second.get();
        };
        context.isMirrorGameplay = [this] { return mirrored; };
        context.playSound = [this](std::string_view type) { sounds.emplace_back(type); };
        controller.Init(
            std::move(context), [this] { return &levels; }, [this] { return &node->GetTransform(); });
        controller.GameplayStartedEventHandler();
    }

    void Server(const char* type, const nlohmann::json& data)
    {
        controller.GameEventReceivedEventHandler(GameEvent{type, Engine::JsonValue::Parse(data.dump()).Value()});
    }
    void Seconds(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 20.0f + 0.5f); ++i) {
            controller.Update();
            engine.Step(0.05f);
        }
    }
    int Shown() const { return controller.CurrentLevel() ? controller.CurrentLevel()->LevelInfo().id : -1; }

    Engine::Engine engine;
    std::vector<Data::LevelInfo> levels;
    std::map<std::string, std::unique_ptr<Engine::SceneObject>> templates;
    Engine::SceneObject* node = nullptr;
    bool mirrored = false;
    std::vector<std::string> sounds;
    LevelController controller;
};

TEST(LevelController, ALevelWithoutItsOwnBossIsReplacedAtOnce)
{
    LevelRig rig;
    rig.controller.SetLevel(0, 0.0f);
    ASSERT_EQ(rig.Shown(), 0);
    EXPECT_NE(rig.controller.CurrentLevel()->BossBanner(), nullptr);
    EXPECT_EQ(rig.sounds.back(), "ForestBackground");
    rig.Server("LevelChanged", {{"levelId", 2}});
    EXPECT_EQ(rig.Shown(), 2);
    rig.Seconds(1.5f);
    EXPECT_EQ(rig.node->GetTransform().Find("Level_0(Clone)"), nullptr) << "the old level faded out and went";
}

TEST(LevelController, ALevelWithItsOwnBossIsLeftThroughAFiveSecondTransition)
{
    LevelRig rig;
    rig.controller.SetLevel(1, 0.0f);
    EXPECT_EQ(rig.controller.CurrentLevel()->BossBanner(), nullptr) << "its own boss has no banner";
    rig.Server("LevelChanged", {{"levelId", 0}});
    rig.Seconds(4.9f);
    EXPECT_EQ(rig.Shown(), 1);
    EXPECT_EQ(std::count(rig.sounds.begin(), rig.sounds.end(), "BackgroundSwitch"), 1);
    // A second change during the transition starts it again and drops the first one's level.
    rig.Server("LevelChanged", {{"levelId", 2}});
    rig.Seconds(4.9f);
    EXPECT_EQ(rig.Shown(), 1);
    rig.Seconds(0.2f);
    EXPECT_EQ(rig.Shown(), 2);
}

TEST(LevelController, AnIdOutsideTheDataIsLoggedAndKeepsTheLevel)
{
    LevelRig rig;
    rig.controller.SetLevel(0, 0.0f);
    Engine::LogCapture capture;
    rig.controller.SetLevel(3, 0.0f);
    EXPECT_EQ(rig.Shown(), 0);
    EXPECT_TRUE(capture.Contains("Tried to set level 3 index which is not supporrted"));
}

TEST(LevelController, ALevelJittersWithinItsRangeForItsTimeAndComesBack)
{
    LevelRig rig;
    rig.controller.SetLevel(0, 0.0f);
    Engine::Transform& level = rig.controller.CurrentLevel()->SelfObject()->GetTransform();
    level.SetLocalPosition({10.0f, 20.0f, 0.0f});
    rig.controller.LevelJitter(5.0f, 0.1f, 1.0f);
    EXPECT_TRUE(rig.controller.CurrentLevel()->IsJittering());
    int moved = 0;
    for (int i = 0; i < 19; ++i) {
        rig.Seconds(0.05f);
        const Engine::Vector3 at = level.LocalPosition();
        EXPECT_LE(std::fabs(at.x - 10.0f), 5.0f);
        EXPECT_LE(std::fabs(at.y - 20.0f), 5.0f);
        moved += at.x != 10.0f || at.y != 20.0f;
    }
    EXPECT_GT(moved, 10) << "it keeps moving";
    rig.Seconds(0.1f);
    EXPECT_FALSE(rig.controller.CurrentLevel()->IsJittering()) << "ended after its duration";
    EXPECT_EQ(level.LocalPosition(), (Engine::Vector3{10.0f, 20.0f, 0.0f})) << "back in its place";

    rig.controller.LevelJitter(5.0f, 0.0f, 1.0f);
    rig.Seconds(0.1f);
    EXPECT_EQ(level.LocalPosition(), (Engine::Vector3{10.0f, 20.0f, 0.0f})) << "a period of no length does nothing";
}

TEST(LevelController, TheLevelTurnsWithAMirroredField)
{
    LevelRig rig;
    rig.mirrored = true;
    rig.controller.SetLevel(2, 0.0f);
    EXPECT_FLOAT_EQ(rig.controller.CurrentLevel()->SelfObject()->GetTransform().LocalEulerAngles().z, 180.0f);
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
