// PlitchKavritEznor loaded from its bundles against the stand-in.
#include "games/slots/payline/tests/GameViews.h"
#include "games/slots/plitchkavriteznor/PlitchKavritEznorDef.h"

#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "games/shell/SoundController.h"
#include "games/slots/payline/testing/GameSession.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace SlotsMachineTesting;

// Starts the whole game at three screen sizes and reads the match value of the front canvas's
// scaler. 1920 by 1080 is about 1.78 to 1 and gives 0, while 2160 by 1080 is exactly 2 to 1 and
// already gives 1.
TEST(PlitchKavritEznorStartUp, TheFrontCanvasFitsByAspectAndTheMusicStartsWithTheGame)
{
    struct Case {
        const char* name;
        int width, height;
        float match;
    };
    const Case cases[] = {
        {"wide_2340x1080", 2340, 1080, 1.0f},
        {"plain_1920x1080", 1920, 1080, 0.0f},
        {"exactly_twice_2160x1080", 2160, 1080, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionSetup setup;
        setup.def = Tarvolim::PlitchKavritEznor::PlitchKavritEznorDef();
        setup.registerGame = Tarvolim::PlitchKavritEznor::RegisterPlitchKavritEznor;
        setup.bundleSources = "kavrit_plitch_eznor";
        // Puts a background sound into the game's data before the start, since the last check asks
        // for that sound to be playing.
        setup.alterData = [](const fs::path& data) {
            fs::create_directories(data / "sounds");
            std::ofstream(data / "sounds" / "background.wav") << "RIFF";
            std::ofstream(data / "sounds" / "background.wav.meta") << R"({"length": 30})";
        };
        GameSession s(std::string("plitch-") + c.name, std::move(setup));
        // The size is set before StartGame, so the canvas is fitted to this case's screen from the
        // beginning.
        s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        ASSERT_TRUE(s.StartGame()) << s.error;
        const auto* scaler = FrontCanvasOf(s.Game())->GetComponent<Engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_NE(PlayingSound(s.engine.Scenes(), "Background"), nullptr);
    }
}
