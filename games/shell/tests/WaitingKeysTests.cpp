#include "engine/app/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/shell/WaitingKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Keys {
    Engine::Runtime engine;
    Engine::SceneObject& root = engine.Scenes().CreateScene("Hud").CreateRoot("Page");
    Engine::Button& spin = root.CreateChild("Button_Spin").AddComponent<Engine::Button>();
    Engine::Button& lobby = root.CreateChild("Button_Lobby").AddComponent<Engine::Button>();
};

} // namespace

// What the game's rules ask for a waiting key while it waits is what it shows once the data
// has come; a key that does not wait follows them at once.
TEST(WaitingKeys, AWaitingKeyShowsDisabledAndTakesTheLastStateAskedOnceReady)
{
    struct Case {
        const char* name;
        bool startsOn;
        std::vector<bool> askedWhileWaiting;
        bool shownOnceReady;
    };
    const Case cases[] = {
        {"asked nothing: its own state", true, {}, true},
        {"off from the start, asked nothing", false, {}, false},
        {"asked off (a round started)", true, {false}, false},
        {"asked off, then on again", true, {false, true}, true},
        {"asked on", false, {true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        k.spin.SetInteractable(c.startsOn);
        Tarvolim::Shell::WaitingKeys keys;
        keys.Add(Engine::Ref<Engine::Button>(&k.spin));
        EXPECT_FALSE(k.spin.Interactable());
        for (bool asked : c.askedWhileWaiting) {
            keys.Set(Engine::Ref<Engine::Button>(&k.spin), asked);
            EXPECT_FALSE(k.spin.Interactable()) << "still waiting";
        }
        keys.Set(Engine::Ref<Engine::Button>(&k.lobby), false);
        EXPECT_FALSE(k.lobby.Interactable()) << "a key that does not wait follows at once";
        keys.Ready();
        EXPECT_EQ(k.spin.Interactable(), c.shownOnceReady);
        // From now on every key follows at once, and a late Add waits for nothing.
        keys.Set(Engine::Ref<Engine::Button>(&k.spin), !c.shownOnceReady);
        EXPECT_EQ(k.spin.Interactable(), !c.shownOnceReady);
        keys.Add(Engine::Ref<Engine::Button>(&k.lobby));
        EXPECT_FALSE(k.lobby.Interactable());
        keys.Set(Engine::Ref<Engine::Button>(&k.lobby), true);
        EXPECT_TRUE(k.lobby.Interactable());
    }
}

// A figure from the data reads nothing while it waits, then the last value asked for it (its own
// words when none was); a text that does not wait follows at once, and Begin with the data come
// waits for nothing.
TEST(WaitingKeys, AWaitingFigureReadsNothingUntilReady)
{
    struct Case {
        const char* name;
        std::vector<std::string> askedWhileWaiting;
        std::string shownOnceReady;
    };
    const Case cases[] = {
        {"asked nothing: its own words", {}, "0"},
        {"asked a bet from before the list", {"0"}, "0"},
        {"asked twice", {"0", "20"}, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        Engine::Text& bet = k.root.CreateChild("Text_Bet").AddComponent<Engine::Text>();
        Engine::Text& lines = k.root.CreateChild("Text_Lines").AddComponent<Engine::Text>();
        bet.text = "0";
        const Engine::Ref<Engine::Button> spin(&k.spin);
        const Engine::Ref<Engine::Text> figure(&bet);
        Tarvolim::Shell::WaitingKeys keys;
        keys.Begin({&spin}, {&figure}, false);
        EXPECT_FALSE(k.spin.Interactable());
        EXPECT_EQ(bet.text, "");
        for (const std::string& asked : c.askedWhileWaiting) {
            keys.SetText(figure, asked);
            EXPECT_EQ(bet.text, "") << "still waiting";
        }
        keys.SetText(Engine::Ref<Engine::Text>(&lines), "20");
        EXPECT_EQ(lines.text, "20") << "a text that does not wait follows at once";
        keys.Ready();
        EXPECT_EQ(bet.text, c.shownOnceReady);
        keys.SetText(figure, "40");
        EXPECT_EQ(bet.text, "40");
        keys.Begin({}, {&figure}, true);
        EXPECT_EQ(bet.text, "40") << "the data has come already";
    }
}

// A key gone while it waited (its page destroyed) is passed over.
TEST(WaitingKeys, AKeyDestroyedWhileWaitingIsPassedOver)
{
    Keys k;
    Tarvolim::Shell::WaitingKeys keys;
    keys.Add(Engine::Ref<Engine::Button>(&k.spin));
    k.engine.Scenes().DestroyImmediate(k.spin.GetSceneObject());
    keys.Ready();
    // Ready all the same: a key added now waits for nothing.
    k.lobby.SetInteractable(true);
    keys.Add(Engine::Ref<Engine::Button>(&k.lobby));
    EXPECT_TRUE(k.lobby.Interactable());
}
