// The prize-wheel games loaded from their bundles against the stand-in.
#include "games/slots/efrosktolluvamri/EfroskTolluVamriDef.h"
#include "games/slots/gilvoyundral/GilvoyundralDef.h"

#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/testing/GameSession.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace SlotsMachineTesting;

namespace {

GameSessionSetup WheelGameSetup(bool first)
{
    GameSessionSetup setup;
    setup.def = first ? Tarvolim::Gilvoyundral::GilvoyundralDef() : Tarvolim::EfroskTolluVamri::EfroskTolluVamriDef();
    setup.registerGame =
        first ? Tarvolim::Gilvoyundral::RegisterGilvoyundral : Tarvolim::EfroskTolluVamri::RegisterEfroskTolluVamri;
    setup.bundleSources = setup.def.identity.bundleFolder;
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
    const Case cases[] = {
        {"first_exactly_twice", true, 2000, 1000, 1.0f},
        {"first_just_under_twice", true, 1990, 1000, 0.0f},
        {"second_wide", false, 2200, 1000, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSession s(std::string("wheel-canvas-") + c.name, WheelGameSetup(c.first));
        s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        ASSERT_TRUE(s.StartGame()) << s.error;
        const auto* scaler = s.Game().FrontCanvas()->GetComponent<Engine::CanvasScaler>();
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
        Tarvolim::Shell::SoundController* sounds = s.Game().GetSoundController();
        ASSERT_NE(sounds, nullptr);
        ASSERT_NE(sounds->Find("Background"), nullptr);
        s.engine.StepFrames(60);
        sounds->PlaySound("Win");
        s.engine.StepFrames(1);
        EXPECT_EQ(sounds->Find("Background"), nullptr);
        // The one-second win sound ends; the loop goes on from where it was.
        s.engine.StepFrames(70);
        EXPECT_EQ(sounds->Find("Win"), nullptr);
        const auto* background = sounds->Find("Background");
        ASSERT_NE(background, nullptr);
        EXPECT_GT(background->Parameters.Time, 0.5f);
    }
}
