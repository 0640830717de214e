// Levels against hand-made level templates; the frame clock is stepped by hand.

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/testing/LogReadout.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/field/LevelBackgrounds.h"
#include "games/fish/play/field/LevelController.h"
#include "engine/render/Renderers.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/shell/testing/FrameClock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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
    // The newest boss banner placed beside the levels (a copy of the banner's template), or null.
    Engine::SceneObject* Banner() const
    {
        Engine::SceneObject* found = nullptr;
        for (std::size_t i = 0; i < node->GetTransform().ChildCount(); ++i) {
            Engine::SceneObject& child = node->GetTransform().GetChild(i)->GetSceneObject();
            if (child.Name().find("Banner") != std::string::npos && !child.IsDestroyed()) found = &child;
        }
        return found;
    }

    Engine::Runtime engine;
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
    EXPECT_NE(rig.Banner(), nullptr);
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
    EXPECT_EQ(rig.Banner(), nullptr) << "its own boss has no banner";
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
    EXPECT_TRUE(LogContains(capture, "Tried to set level 3 index which is not supporrted"));
}

TEST(LevelController, ALevelJittersWithinItsRangeForItsTimeAndComesBack)
{
    LevelRig rig;
    rig.controller.SetLevel(0, 0.0f);
    Engine::Transform& level = rig.controller.CurrentLevel()->SelfObject()->GetTransform();
    level.SetLocalPosition({10.0f, 20.0f, 0.0f});
    rig.controller.LevelJitter(5.0f, 0.1f, 1.0f);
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
    EXPECT_EQ(level.LocalPosition(), (Engine::Vector3{10.0f, 20.0f, 0.0f})) << "back in its place";
    rig.Seconds(0.5f);
    EXPECT_EQ(level.LocalPosition(), (Engine::Vector3{10.0f, 20.0f, 0.0f})) << "ended after its duration";

    rig.controller.LevelJitter(5.0f, 0.0f, 1.0f);
    rig.Seconds(0.1f);
    EXPECT_EQ(level.LocalPosition(), (Engine::Vector3{10.0f, 20.0f, 0.0f})) << "a period of no length does nothing";
}

// A level of its own kind with the art its background needs, built into the rig's templates.
Engine::SceneObject& LevelTemplate(LevelRig& rig, int id, Networking::BossType boss, bool customBoss)
{
    rig.levels.push_back({id, boss, customBoss});
    auto view = std::make_unique<Engine::SceneObject>("Level_" + std::to_string(id));
    Engine::SceneObject& level = *view;
    rig.templates["Prefabs/Gameplay/Levels/Level_" + std::to_string(id)] = std::move(view);
    return level;
}

// Level 3, a Buffalo level whose strip has four tiles 100 apart.
void BuffaloLevel(LevelRig& rig)
{
    Engine::SceneObject& level = LevelTemplate(rig, 3, Networking::BossType::Buffalo, true);
    Engine::SceneObject& strip = level.CreateChild("Backgrounds");
    for (int i = 0; i < 4; ++i) {
        Engine::SceneObject& tile = strip.CreateChild("Tile" + std::to_string(i));
        tile.GetTransform().SetLocalPosition({100.0f * static_cast<float>(i), 0.0f, 0.0f});
        tile.AddComponent<Engine::SpriteRenderer>();
    }
}

TEST(LevelBackgrounds, ABuffaloLevelsStripStartsAtItsProgressAndSlidesATileEveryThirtyFiveSeconds)
{
    LevelRig rig;
    BuffaloLevel(rig);
    rig.controller.SetLevel(3, 0.5f);
    Engine::Transform& built = *rig.controller.CurrentLevel()->Transform();
    const auto tileX = [&](int i) { return built.Find("Backgrounds/Tile" + std::to_string(i))->Position().x; };
    const auto flipped = [&](int i) {
        return built.Find("Backgrounds/Tile" + std::to_string(i))
            ->GetSceneObject()
            .GetComponent<Engine::SpriteRenderer>()
            ->flipX;
    };
    // Half a pass over four tiles: two steps left, the first two tiles moved to the end, flipped.
    EXPECT_FLOAT_EQ(built.Find("Backgrounds")->Position().x, -200.0f);
    EXPECT_FLOAT_EQ(tileX(0), 200.0f);
    EXPECT_FLOAT_EQ(tileX(1), 300.0f);
    EXPECT_FLOAT_EQ(tileX(2), 0.0f);
    EXPECT_TRUE(flipped(0) && flipped(1) && !flipped(2));

    rig.Seconds(1.0f);
    const float shown = built.Find("Backgrounds")->Position().x;
    rig.Seconds(35.0f);
    EXPECT_NEAR(built.Find("Backgrounds")->Position().x, shown - 100.0f, 3.0f) << "one tile in 35 s";
    EXPECT_FLOAT_EQ(built.Find("Backgrounds/Tile2")->LocalPosition().x, 600.0f) << "the next lead tile went to the end";
}

// A server's progress past one pass (a RefreshState's double, narrowed) starts the strip where
// whole passes leave it, however large; one that is not a number starts it from the beginning.
// Either is logged once, and the level slides on.
TEST(LevelBackgrounds, ABuffaloProgressPastOnePassOrNotANumberStartsTheStripWhereItCanBeShown)
{
    struct Case {
        const char* what;
        float progress;
        float stripX;      // where the strip starts
        float firstTileX;  // tile 0's world x
        bool firstFlipped; // tile 0's flip
        const char* logged;
    };
    const Case cases[] = {
        {"two and a half passes: as half a pass", 2.5f, -200.0f, 200.0f, true, "past one pass"},
        {"1e30 passes: whole passes, as none", static_cast<float>(1e30), 0.0f, 0.0f, false, "past one pass"},
        {"infinite", static_cast<float>(1e39), 0.0f, 0.0f, false, "not a number"},
        {"not a number", std::nanf(""), 0.0f, 0.0f, false, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRig rig;
        BuffaloLevel(rig);
        Engine::LogCapture capture;
        rig.controller.SetLevel(3, c.progress);
        Engine::Transform& built = *rig.controller.CurrentLevel()->Transform();
        Engine::Transform& first = *built.Find("Backgrounds/Tile0");
        EXPECT_FLOAT_EQ(built.Find("Backgrounds")->Position().x, c.stripX);
        EXPECT_FLOAT_EQ(first.Position().x, c.firstTileX);
        EXPECT_EQ(first.GetSceneObject().GetComponent<Engine::SpriteRenderer>()->flipX, c.firstFlipped);
        const auto& entries = capture.Entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const Engine::LogEntry& e) {
                                    return e.message.find("background progress") != std::string::npos;
                                }),
                  1)
            << LogText(capture);
        EXPECT_TRUE(LogContains(capture, c.logged)) << LogText(capture);
        rig.Seconds(36.0f);
        EXPECT_NEAR(built.Find("Backgrounds")->Position().x, c.stripX - 100.0f, 3.0f) << "one tile in 35 s";
    }
}

TEST(LevelBackgrounds, APlatformSinksOnALevelWithItsOwnBossAndPulsesOnceShown)
{
    LevelRig rig;
    Engine::SceneObject& level = LevelTemplate(rig, 3, Networking::BossType::Mermaid, true);
    level.CreateChild("StonePlatform").CreateChild("SpriteRenderer_StonePlatform");
    rig.controller.SetLevel(3, 0.0f);
    Engine::Transform& built = *rig.controller.CurrentLevel()->Transform();
    Engine::Transform& stone = *built.Find("StonePlatform");
    Engine::Transform& platform = *built.Find("StonePlatform/SpriteRenderer_StonePlatform");
    rig.Seconds(3.1f);
    EXPECT_NEAR(stone.LocalScale().x, 1.0f / 1.5f, 1e-4f) << "sunk in 3 s";
    float largest = 1.0f;
    for (int i = 0; i < 50; ++i) {
        rig.Seconds(0.1f);
        largest = std::max(largest, platform.LocalScale().x);
    }
    EXPECT_GT(largest, 1.05f) << "the platform pulses";
    EXPECT_LE(largest, 1.1f + 1e-4f);
}

TEST(LevelBackgrounds, AShamrockLevelsLightsAndPortalsComeOnForTheEventAndGoOffAgain)
{
    LevelRig rig;
    Engine::SceneObject& level = LevelTemplate(rig, 3, Networking::BossType::Shamrock, true);
    level.CreateChild("Light").CreateChild("Lamp").AddComponent<Engine::SpriteRenderer>();
    level.CreateChild("Portal").CreateChild("Door").CreateChild("Frames").AddComponent<Helpers::AnimationSequence>();
    rig.controller.SetLevel(3, 0.0f);
    Level& shown = *rig.controller.CurrentLevel();
    Engine::Transform& built = *shown.Transform();
    Engine::SceneObject& lamp = built.Find("Light/Lamp")->GetSceneObject();
    Engine::SceneObject& frames = built.Find("Portal/Door/Frames")->GetSceneObject();
    frames.GetComponent<Helpers::AnimationSequence>()->LoadFrames({nullptr, nullptr}, false);
    Engine::Transform& door = *built.Find("Portal/Door");
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_FALSE(frames.ActiveSelf());
    EXPECT_FLOAT_EQ(door.LocalScale().x, 0.0f);

    rig.Seconds(1.0f); // the level's own fade-in
    shown.AnimationBackground().PlayEvent();
    EXPECT_TRUE(lamp.ActiveSelf() && frames.ActiveSelf());
    rig.Seconds(1.0f);
    EXPECT_NEAR(door.LocalScale().x, 0.7071f, 1e-3f) << "the portal opens by 0.1 every 0.1 s";
    EXPECT_FALSE(frames.GetComponent<Helpers::AnimationSequence>()->isPlaying);
    rig.Seconds(0.55f);
    EXPECT_FLOAT_EQ(door.LocalScale().x, 1.0f);
    EXPECT_TRUE(frames.GetComponent<Helpers::AnimationSequence>()->isPlaying) << "fully lit, the portals turn";

    shown.AnimationBackground().StopEvent();
    rig.Seconds(2.5f);
    EXPECT_FALSE(lamp.ActiveSelf()) << "all dark: the lights go";
    EXPECT_FALSE(frames.ActiveSelf());
    EXPECT_FLOAT_EQ(door.LocalScale().x, 0.0f);
}

// The banners' timelines from the server's announcement, on the timeline clock. The level
// announcing the change goes before its banner ends (the stand-in's next level comes 5 s after
// the announcement; a table whose clock jumps sends both in one frame), and its banner plays on
// to its end all the same, over the next level.
struct BannerChange {
    const char* what;
    float at; // seconds after the announcement; never when negative
};
const BannerChange BANNER_CHANGES[] = {
    {"the level stays", -1.0f},
    {"the next level comes 5 s after the announcement", 5.0f},
    {"the next level comes with the announcement", 0.0f},
};

constexpr float FRAME = Tarvolim::Shell::Testing::TIMELINE_FRAME;
constexpr float NEAR = Tarvolim::Shell::Testing::TIMELINE_NEAR;

// Announces the change on the rig's current level, then steps the timeline clock to each row's
// moment (from the announcement) and checks the row there; the next level (`nextLevel`) comes as
// `change` says.
template <class Row, class Check>
void PlayBannerTimeline(LevelRig& rig, const BannerChange& change, int nextLevel, const std::vector<Row>& rows,
                        Check check)
{
    rig.Server("LevelWillChange", {{"index", nextLevel}});
    long frames = 0;
    bool changed = change.at < 0.0f;
    const auto until = [&](float at) {
        for (; frames < std::lround(at / FRAME); ++frames) {
            rig.controller.Update();
            rig.engine.Step(FRAME);
        }
    };
    for (const Row& row : rows) {
        if (!changed && change.at <= row.at) {
            until(change.at);
            rig.Server("LevelChanged", {{"levelId", nextLevel}});
            changed = true;
        }
        until(row.at);
        SCOPED_TRACE(testing::Message() << "at " << row.at << " s");
        check(row);
    }
}

// A tilt about z in degrees, from -180 to 180.
float Tilt(const Engine::Transform& transform) { return std::remainder(transform.EulerAngles().z, 360.0f); }

// The common banner over a 1920 by 1080 field, its centre (960, 540): in from 2320 (twice the
// centre and 400 beyond) to 720 in 1 s and on to the centre in 0.25 s; four swings of 1 s, each
// tilting to +15 or -15 degrees (alternately) at 9/8 of its size in 0.5 s and back upright at 7/8
// in 0.5 s; out to 1200 in 0.25 s and to -400 in 1 s, then hidden, keeping 7/8 of its size.
// Values at a moment are checked within two frames of their motion.
TEST(LevelBackgrounds, ACommonBannerSlidesInSwingsFourTimesAndSlidesOutHidden)
{
    struct Row {
        float at;
        bool active;
        float x, tilt, scale;
    };
    const float X_NEAR = 1600.0f * NEAR, TILT_NEAR = 30.0f * NEAR, SCALE_NEAR = 0.5f * NEAR;
    const std::vector<Row> rows = {
        {0.0f, true, 2320.0f, 0.0f, 1.0f},
        {1.0f, true, 720.0f, 0.0f, 1.0f},
        {1.25f, true, 960.0f, 0.0f, 1.0f},
        {1.75f, true, 960.0f, 15.0f, 1.125f},
        {2.25f, true, 960.0f, 0.0f, 0.875f},
        {2.75f, true, 960.0f, -15.0f, 1.125f},
        {3.25f, true, 960.0f, 0.0f, 0.875f},
        {3.75f, true, 960.0f, 15.0f, 1.125f},
        {4.25f, true, 960.0f, 0.0f, 0.875f},
        {4.75f, true, 960.0f, -15.0f, 1.125f},
        {5.25f, true, 960.0f, 0.0f, 0.875f},
        {5.5f, true, 1200.0f, 0.0f, 0.875f},
        {6.5f - NEAR, true, -400.0f + 1600.0f * NEAR, 0.0f, 0.875f},
        {6.5f + NEAR, false, -400.0f, 0.0f, 0.875f},
        {40.0f, false, -400.0f, 0.0f, 0.875f},
    };
    for (const BannerChange& change : BANNER_CHANGES) {
        SCOPED_TRACE(change.what);
        LevelRig rig;
        rig.templates["Prefabs/Gameplay/BossBanner/BossBannerCrab"]->GetTransform().SetPosition({960.0f, 540.0f, 0.0f});
        rig.controller.SetLevel(0, 0.0f);
        Engine::SceneObject& banner = *rig.Banner();
        EXPECT_FALSE(banner.ActiveSelf()) << "hidden until played";
        Engine::Transform& transform = banner.GetTransform();
        PlayBannerTimeline(rig, change, 2, rows, [&](const Row& row) {
            EXPECT_EQ(banner.ActiveSelf(), row.active);
            EXPECT_NEAR(transform.LocalPosition().x, row.x, X_NEAR);
            EXPECT_FLOAT_EQ(transform.LocalPosition().y, 540.0f);
            EXPECT_NEAR(Tilt(transform), row.tilt, TILT_NEAR);
            EXPECT_NEAR(transform.LocalScale().x, row.scale, SCALE_NEAR);
            EXPECT_NEAR(transform.LocalScale().y, row.scale, SCALE_NEAR);
        });
    }
}

// The Shamrock banner: a 1 s wait, then "Lucky" fades in (ten steps of 0.1 s) and pops from four
// times its size to its size in 0.4 s (to 1.5 times in 0.2 s, back in 0.2 s); at 1.6 s
// "Grubvane" and "Pot" pop from nothing in 0.3 s (then 0.15 s and 0.15 s) as "Rainbow" fades in;
// at 2.26 s "Grubvane" swells to 1.25 in 2 s; at 4.26 s it goes on to 1.5 times that in 0.3 s and
// to nothing in the next 0.3 s, while "Lucky" grows back to four times in 2 s and all four fade
// out; hidden at 4.86 s. Scales are checked within two frames of their motion, alphas within a
// step of their fade.
TEST(LevelBackgrounds, TheShamrockBannerPopsItsPartsSwellsItsTitleAndIsHiddenAt486)
{
    struct Row {
        float at;
        bool active;
        float lucky, grubvane, pot;               // x scales
        float luckyAlpha, rainbowAlpha, potAlpha; // "Grubvane" fades as "Pot" does
    };
    const float SCALE_NEAR = 7.5f * NEAR, ALPHA_NEAR = 0.1f + 1e-3f;
    const std::vector<Row> rows = {
        {0.0f, true, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, true, 4.0f, 0.0f, 0.0f, 0.1f, 0.0f, 1.0f},
        {1.4f, true, 1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f},
        {1.6f, true, 1.5f, 0.0f, 0.0f, 0.7f, 0.1f, 1.0f},
        {1.9f, true, 1.0f, 1.0f, 1.0f, 1.0f, 0.4f, 1.0f},
        {2.05f, true, 1.0f, 1.5f, 1.5f, 1.0f, 0.5f, 1.0f},
        {2.26f, true, 1.0f, 1.0f, 1.0f, 1.0f, 0.7f, 1.0f},
        {3.26f, true, 1.0f, 1.125f, 1.0f, 1.0f, 1.0f, 1.0f},
        {4.26f, true, 1.0f, 1.25f, 1.0f, 0.95f, 0.95f, 0.95f},
        {4.56f, true, 1.45f, 1.875f, 1.0f, 0.65f, 0.65f, 0.65f},
        {4.86f - NEAR, true, 1.9f - 1.5f * NEAR, 1.875f * NEAR / 0.3f, 1.0f, 0.35f, 0.35f, 0.35f},
        {4.86f + NEAR, false, 1.9f + 1.5f * NEAR, 0.0f, 1.0f, 0.35f, 0.35f, 0.35f},
        {5.16f, false, 2.35f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {40.0f, false, 4.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const BannerChange& change : BANNER_CHANGES) {
        SCOPED_TRACE(change.what);
        LevelRig rig;
        LevelTemplate(rig, 3, Networking::BossType::Shamrock, false);
        auto art = std::make_unique<Engine::SceneObject>("BossBannerShamrock");
        for (const char* name : {"Lucky", "Grubvane", "Rainbow", "Pot"})
            art->CreateChild(name).AddComponent<Engine::SpriteRenderer>();
        rig.templates["Prefabs/Gameplay/BossBanner/BossBannerShamrock"] = std::move(art);
        rig.controller.SetLevel(3, 0.0f);
        Engine::SceneObject& banner = *rig.Banner();
        const auto node = [&](const char* name) -> Engine::Transform& { return *banner.GetTransform().Find(name); };
        const auto alpha = [&](const char* name) {
            return node(name).GetSceneObject().GetComponent<Engine::SpriteRenderer>()->color.a;
        };
        EXPECT_FALSE(banner.ActiveSelf()) << "hidden until played";
        EXPECT_FLOAT_EQ(alpha("Lucky"), 0.0f);
        EXPECT_FLOAT_EQ(alpha("Rainbow"), 0.0f);
        EXPECT_FLOAT_EQ(alpha("Grubvane"), 1.0f);
        PlayBannerTimeline(rig, change, 0, rows, [&](const Row& row) {
            EXPECT_EQ(banner.ActiveSelf(), row.active);
            EXPECT_NEAR(node("Lucky").LocalScale().x, row.lucky, SCALE_NEAR);
            EXPECT_NEAR(node("Grubvane").LocalScale().x, row.grubvane, SCALE_NEAR);
            EXPECT_NEAR(node("Pot").LocalScale().x, row.pot, SCALE_NEAR);
            EXPECT_NEAR(alpha("Lucky"), row.luckyAlpha, ALPHA_NEAR);
            EXPECT_NEAR(alpha("Rainbow"), row.rainbowAlpha, ALPHA_NEAR);
            EXPECT_NEAR(alpha("Pot"), row.potAlpha, ALPHA_NEAR);
            EXPECT_NEAR(alpha("Grubvane"), row.potAlpha, ALPHA_NEAR);
        });
    }
}

TEST(LevelController, TheLevelTurnsWithAMirroredField)
{
    LevelRig rig;
    rig.mirrored = true;
    rig.controller.SetLevel(2, 0.0f);
    EXPECT_FLOAT_EQ(rig.controller.CurrentLevel()->SelfObject()->GetTransform().LocalEulerAngles().z, 180.0f);
}

// The stand-in bundle's level and banner templates, as the bundle names them.
const std::string STANDIN_DATA = "tools/standin/bundles/vastrel_urbazz/data/";

std::string ReadStandInFile(const std::string& path)
{
    std::ifstream in(STANDIN_DATA + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LevelBackgrounds, TheStandInsLevelsAndBannersCarryThePartsTheirKindsMoveAndTheirPictures)
{
    LevelRig rig;
    Helpers::RegisterRenderHelpers(rig.engine.Components());
    auto data = Data::GameplayData::Read(ReadStandInFile("data/gameplaydata.json"));
    ASSERT_TRUE(data);
    rig.levels = data->levels;
    auto load = [&](const std::string& path, const std::string& file) {
        auto loaded = rig.engine.Templates().LoadObject(ReadStandInFile(file), file);
        ASSERT_TRUE(loaded.Ok()) << file << ": " << loaded.ErrorMessage();
        rig.templates[path] = std::move(loaded).Value();
    };
    for (const Data::LevelInfo& info : rig.levels) {
        const std::string id = std::to_string(info.id);
        load("Prefabs/Gameplay/Levels/Level_" + id, "prefabs/gameplay/levels/level_" + id + ".json");
    }
    for (const char* banner : {"BossBannerCrab", "BossBannerBiffalo", "BossBannerShamrock"}) {
        std::string file = banner;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        load(std::string("Prefabs/Gameplay/BossBanner/") + banner, "prefabs/gameplay/bossbanner/" + file + ".json");
    }
    // Every sprite the templates name has its picture in the bundle.
    for (const auto& [path, root] : rig.templates) {
        for (Engine::SpriteRenderer* renderer : root->GetComponentsInChildren<Engine::SpriteRenderer>(true)) {
            const std::string sprite = renderer->SpriteName();
            if (sprite.empty()) continue;
            EXPECT_TRUE(std::filesystem::exists(STANDIN_DATA + "images/levels/" + sprite + ".png") ||
                        std::filesystem::exists(STANDIN_DATA + "images/bossbanner/" + sprite + ".png"))
                << path << " names " << sprite;
        }
    }

    std::vector<Networking::BossType> bosses;
    for (const Data::LevelInfo& info : rig.levels) {
        SCOPED_TRACE(info.id);
        bosses.push_back(info.boss);
        rig.controller.SetLevel(info.id, 0.0f);
        rig.Seconds(1.0f); // faded in, its background started
        Level& level = *rig.controller.CurrentLevel();
        Engine::Transform& node = level.SelfObject()->GetTransform();
        if (info.boss == Networking::BossType::Shamrock) {
            level.AnimationBackground().PlayEvent();
            rig.Seconds(2.5f);
            Engine::Transform* light = node.Find("Light/Light_0");
            Engine::Transform* door = node.Find("Portal/Door_Left");
            ASSERT_TRUE(light && door);
            EXPECT_TRUE(light->GetSceneObject().ActiveSelf());
            EXPECT_FLOAT_EQ(light->GetSceneObject().GetComponent<Engine::SpriteRenderer>()->color.a, 1.0f);
            EXPECT_FLOAT_EQ(door->LocalScale().x, 1.0f) << "the portal opened";
        } else if (info.boss == Networking::BossType::Buffalo) {
            Engine::Transform* strip = node.Find("Backgrounds");
            ASSERT_NE(strip, nullptr);
            const float x = strip->Position().x;
            rig.Seconds(1.0f);
            EXPECT_LT(strip->Position().x, x) << "the strip slides";
        } else {
            Engine::Transform* platform = node.Find("StonePlatform/SpriteRenderer_StonePlatform");
            ASSERT_NE(platform, nullptr);
            const float scale = platform->LocalScale().x;
            rig.Seconds(1.25f);
            EXPECT_GT(platform->LocalScale().x, scale) << "the platform pulses";
        }
        // The banner plays when the server announces the change.
        Engine::SceneObject* banner = rig.Banner();
        ASSERT_NE(banner, nullptr);
        if (info.boss == Networking::BossType::Shamrock) {
            for (const char* part : {"Lucky", "Grubvane", "Rainbow", "Pot"}) {
                EXPECT_NE(banner->GetTransform().Find(part), nullptr) << part;
            }
        }
        EXPECT_FALSE(banner->ActiveSelf());
        rig.Server("LevelWillChange", {{"index", info.id}});
        EXPECT_TRUE(banner->ActiveSelf());
        rig.Seconds(7.0f);
        EXPECT_FALSE(banner->ActiveSelf()) << "played to its end";
    }
    // The bundle's levels bring every kind of background.
    for (auto boss : {Networking::BossType::Shamrock, Networking::BossType::Buffalo, Networking::BossType::Mermaid}) {
        EXPECT_NE(std::find(bosses.begin(), bosses.end(), boss), bosses.end()) << Networking::EnumName(boss);
    }
}

} // namespace
} // namespace Quastrodel::Tuzmerel::Gameplay
