// IbrondSkivva loaded from its bundles against the stand-in.
#include "games/slots/payline/tests/GameViews.h"
#include "games/slots/ibrondskivva/IbrondSkivvaDef.h"
#include "games/slots/paluvosirrek/PaluvoSirrekDef.h"
#include "games/slots/zirwelquamble/ZirwelQuambleDef.h"

#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "games/slots/payline/testing/GameSession.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

using namespace SlotsMachineTesting;

// A matchWidthOrHeight of 0 makes the canvas scale follow the screen's width alone. The cases run
// from about 2.17 times the height (2340x1080) through 1.78 down to exactly 1.5, so a rule that
// switched the match by aspect ratio would show in at least one of them.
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
        // The setup is moved into the session, so each pass builds a new one. The case name goes
        // into the session's name to keep the three apart.
        GameSession s(std::string("skivva-") + c.name, std::move(setup));
        // The size is set before the start, because anything the game chooses from the aspect
        // ratio as it starts must see this case's screen.
        s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
        ASSERT_TRUE(s.StartGame()) << s.error;
        const auto* scaler = FrontCanvasOf(s.Game())->GetComponent<Engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.0f);
    }
}

// The tile-pick games' camera shows 5 units on a screen no wider than 1.5 times its height and
// keeps the art's size on a wider one (the art's camera set to 7 here, so that the two differ).
TEST(TilePickGamesStartUp, ANarrowScreensCameraShowsFiveUnits)
{
    struct Game {
        const char* name;
        Tarvolim::Slots::PaylineDef (*def)();
        void (*registerGame)(Engine::ComponentRegistry&);
        const char* folder;
    };
    // The defs are kept as function pointers and called once per session, so no session shares a
    // def with another.
    const Game games[] = {
        {"zirwelQuamble", &Tarvolim::zirwelQuamble::zirwelQuambleDef, &Tarvolim::zirwelQuamble::RegisterzirwelQuamble,
         "zirwel_quamble"},
        {"PaluvoSirrek", &Tarvolim::PaluvoSirrek::PaluvoSirrekDef, &Tarvolim::PaluvoSirrek::RegisterPaluvoSirrek,
         "paluvo_sirrek"},
        {"IbrondSkivva", &Tarvolim::IbrondSkivva::IbrondSkivvaDef, &Tarvolim::IbrondSkivva::RegisterIbrondSkivva,
         "yeskaro_dunfel"},
    };
    struct Screen {
        const char* name;
        int width, height;
        float size;
    };
    // The limit itself counts as narrow: 1500 / 1000 = 1.5 gives 5, while 1510 / 1000 = 1.51
    // already keeps the 7 written below. 1280 / 1024 = 1.25 and 1920 / 1080 = 1.78 lie well to
    // either side.
    const Screen screens[] = {{"exactly_1.5", 1500, 1000, 5.0f},
                              {"narrower", 1280, 1024, 5.0f},
                              {"just_wider", 1510, 1000, 7.0f},
                              {"wide", 1920, 1080, 7.0f}};
    for (const Game& g : games) {
        for (const Screen& c : screens) {
            SCOPED_TRACE(std::string(g.name) + " " + c.name);
            GameSessionSetup setup;
            setup.def = g.def();
            setup.registerGame = g.registerGame;
            setup.bundleSources = g.folder;
            // Writes 7 into the camera of the field's data, so that a 5 read back can only have
            // been set by the game and a 7 means that it left the art's value alone.
            setup.alterData = [](const fs::path& data) {
                fs::path file = data / "prefabs" / "gameplay" / "slots.json";
                // The temporary stream closes at the end of this statement, which lets the same
                // path be opened for writing further down.
                nlohmann::json slots = nlohmann::json::parse(std::ifstream(file));
                // A field that is an include of a shared one: that one (the session's copy).
                if (slots.contains("include")) {
                    // The path is changed along with the JSON, so that the write at the end goes
                    // to the file that holds the children and not to the one that includes it.
                    file = data / slots["include"].get<std::string>();
                    slots = nlohmann::json::parse(std::ifstream(file));
                }
                for (auto& child : slots["children"]) {
                    // A child without a name reads as empty and is passed over instead of
                    // throwing.
                    if (child.value("name", "") != "Camera") continue;
                    for (auto& component : child["components"]) {
                        if (component.value("type", "") == "Camera") component["fields"]["orthographicSize"] = 7.0;
                    }
                }
                std::ofstream(file) << slots.dump(1);
            };
            GameSession s(std::string("tilepick-camera-") + g.folder + "-" + c.name, std::move(setup));
            s.engine.GetPlatform().GetScreen().SetSize(c.width, c.height);
            ASSERT_TRUE(s.StartGame()) << s.error;
            // The camera is looked up beside the front canvas, under the parent they share.
            Engine::Transform* root = FrontCanvasOf(s.Game())->GetTransform().Parent();
            ASSERT_NE(root, nullptr);
            Engine::Transform* camera = root->Find("Camera");
            ASSERT_NE(camera, nullptr);
            const auto* lens = camera->GetSceneObject().GetComponent<Engine::Camera>();
            ASSERT_NE(lens, nullptr);
            EXPECT_FLOAT_EQ(lens->orthographicSize, c.size);
        }
    }
}
