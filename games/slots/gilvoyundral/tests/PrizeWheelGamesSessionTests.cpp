// The prize-wheel games loaded from their bundles against the stand-in.
#include "games/slots/payline/tests/GameViews.h"
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/gilvoyundral/GilvoyundralDef.h"

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/testing/GameSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace SlotsMachineTesting;

namespace {

// Builds the session setup for one of the two wheel games, Gilvoyundral when first is true. The
// definition and the register function have to come from the same game, so one flag picks both.
GameSessionSetup WheelGameSetup(bool first)
{
    GameSessionSetup setup;
    setup.def = first ? Tarvolim::Gilvoyundral::GilvoyundralDef() : Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef();
    setup.registerGame =
        first ? Tarvolim::Gilvoyundral::RegisterGilvoyundral : Tarvolim::EfroskTolluVamri::RegisterEfroskTolluVamri;
    setup.bundleSources = setup.def.identity.bundleFolder;
    // Each sound is a stub: a .wav holding only "RIFF", with a .meta beside it that states the
    // length in seconds. The background's 30 outlasts the music test's 131 frames, while the win's
    // 1 is over within them.
    setup.alterData = [](const fs::path& data) {
        fs::create_directories(data / "sounds");
        for (const auto& [name, length] : {std::pair{"background", 30}, std::pair{"win", 1}}) {
            std::ofstream(data / "sounds" / (std::string(name) + ".wav")) << "RIFF";
            std::ofstream(data / "sounds" / (std::string(name) + ".wav.meta")) << "{\"length\": " << length << "}";
        }
    };
    return setup;
}

} // namespace

TEST(PrizeWheelGamesStartUp, TheFrontCanvasFitsTheWidthUnlessTheFirstGameRunsOnAWideScreen)
{
    struct Case {
        const char* name;
        bool first;
        int width, height;
        float match;
    };
    // The switch includes the exact ratio: 2000/1000 is 2.0 and matches the height (1), 1990/1000
    // is 1.99 and stays on the width (0). The second game stays on the width even at 2.2.
    const Case cases[] = {
        {"first_exactly_twice", true, 2000, 1000, 1.0f},
        {"first_just_under_twice", true, 1990, 1000, 0.0f},
        {"second_wide", false, 2200, 1000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession s(std::string("wheel-canvas-") + c.name, WheelGameSetup(c.first));
        // The size is set before the start so that the game starts up on the screen under test.
        s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        ASSERT_TRUE(s.StartGame()) << s.error;
        const auto* scaler = FrontCanvasOf(s.Game())->GetComponent<Engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
    }
}

TEST(PrizeWheelGamesStartUp, TheBackgroundPlaysFromTheStartAndMakesWayForAWinSound)
{
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first" : "second");
        GameSession s(std::string("wheel-music-") + (first ? "first" : "second"), WheelGameSetup(first));
        ASSERT_TRUE(s.StartGame()) << s.error;
        const Engine::SceneManager& scenes = s.engine.Scenes();
        // Without this check the later expectation of no background would also pass for music that
        // never started.
        ASSERT_NE(PlayingSound(scenes, "Background"), nullptr);
        s.engine.StepFrames(60);
        s.Game().GetSlotsMachineController()->PlaySound("Win");
        s.engine.StepFrames(1);
        EXPECT_EQ(PlayingSound(scenes, "Background"), nullptr);
        // The one-second win sound ends; the loop goes on from where it was.
        s.engine.StepFrames(70);
        EXPECT_EQ(PlayingSound(scenes, "Win"), nullptr);
        const Engine::AudioSource* background = PlayingSound(scenes, "Background");
        ASSERT_NE(background, nullptr);
        // The loop had run 60 frames before the win. Had it started over, it would have only the
        // few frames left of the 70 once the one-second win is over, well short of half a second.
        EXPECT_GT(background->Time(), 0.5f);
    }
}

TEST(PrizeWheelGamesStartUp, ANarrowScreenGivesTheCameraItsSizeOfFive)
{
    struct Case {
        const char* name;
        int width, height;
        float size;
    };
    // At 1500/1000 = 1.5 the start-up sets the size to 5; at 1.6 the 7 written into the prefab
    // survives, which shows the game leaves wider screens alone.
    const Case cases[] = {{"narrow_1500x1000", 1500, 1000, 5.0f}, {"wider_1600x1000", 1600, 1000, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionSetup setup = WheelGameSetup(true);
        // The sound writer is copied out first because the next assignment replaces it; the new
        // step calls the copy so the stubs are still written.
        const auto sounds = setup.alterData;
        setup.alterData = [sounds](const fs::path& data) {
            sounds(data);
            // The template's camera shows 7 units either way.
            const fs::path slots = data / "prefabs" / "gameplay" / "slots.json";
            std::ifstream in(slots);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string camera = R"("type": "Camera")";
            // Only the first camera entry is changed. If the text is not found, replace throws
            // std::out_of_range, so the test cannot go on with an unchanged prefab.
            text.replace(text.find(camera), camera.size(), camera + R"(, "fields": {"orthographicSize": 7})");
            std::ofstream(slots) << text;
        };
        GameSession s(std::string("wheel-camera-") + c.name, std::move(setup));
        s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        ASSERT_TRUE(s.StartGame()) << s.error;
        // The camera is looked up as a sibling of the front canvas, through their shared parent.
        Engine::Transform* camera = FrontCanvasOf(s.Game())->GetTransform().Parent()->Find("Camera");
        ASSERT_NE(camera, nullptr);
        EXPECT_FLOAT_EQ(camera->GetSceneObject().GetComponent<Engine::Camera>()->orthographicSize, c.size);
    }
}
