// IbrondSkivva loaded from its bundles against the stand-in.
#include "games/slots/ibrondskivva/IbrondSkivvaDef.h"

#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "games/slots/payline/testing/GameSession.h"

#include <gtest/gtest.h>

using namespace SlotsMachineTesting;

TEST(IbrondSkivvaStartUp, TheFrontCanvasFitsTheWidthOnEveryScreen)
{
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {"wide_2340x1080", 2340, 1080}, {"plain_1920x1080", 1920, 1080}, {"narrow_1500x1000", 1500, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSessionSetup setup;
        setup.def = Tarvolim::IbrondSkivva::IbrondSkivvaDef();
        setup.registerGame = Tarvolim::IbrondSkivva::RegisterIbrondSkivva;
        setup.bundleSources = "yeskaro_dunfel";
        GameSession s(std::string("skivva-") + c.name, std::move(setup));
        s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        ASSERT_TRUE(s.StartGame()) << s.error;
        const auto* scaler = s.Game().FrontCanvas()->GetComponent<Engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.0f);
    }
}
