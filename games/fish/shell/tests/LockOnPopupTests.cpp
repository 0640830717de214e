// The lock-on popup's grid of fish kinds, with the game's services running on a loopback
// data bundle and a stand-in for play.

#include "bridge/testing/FakeGameHost.h"
#include "engine/app/Engine.h"
#include "engine/assets/AssetBundleWriter.h"
#include "engine/core/Log.h"
#include "engine/net/NetManager.h"
#include "engine/app/testing/SettledFrames.h"
#include "engine/net/tests/TestServer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "games/fish/shell/app/FishGame.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/UIManager.h"
#include "games/shell/tests/BundleHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace Quastrodel::Tuzmerel {
namespace {

namespace Common = Tarvolim::Ondrith::Common;
using Gameplay::LockOnFishSettings;

constexpr std::string_view POPUP = R"({"name": "LockOnSettingPopup", "components": [{"type": "RectTransform"}],
 "children": [
  {"name": "Image_Background", "components": [{"type": "RectTransform"}],
   "children": [{"name": "Container", "components": [{"type": "RectTransform"}]}]},
  {"name": "Button_Clear", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "Button_Ok", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
  {"name": "Button_Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]})";

constexpr std::string_view ITEM = R"({"name": "LockOnItem",
 "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
 "children": [
  {"name": "Image_Title", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
  {"name": "Image_Plate", "components": [{"type": "RectTransform"}, {"type": "Image"}],
   "children": [{"name": "Text_Value", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"name": "Image_Selection", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})";

// Play as the popup sees it: the kinds and the chosen ones, and what it asked of the seat.
class StandInPlay final : public Gameplay::IGameplayController, public Gameplay::ILockOnTargets {
public:
    explicit StandInPlay(std::vector<LockOnFishSettings>& kinds) : _kinds(kinds) {}
    void Init() override {}
    void Update() override {}
    void Dispose() override {}
    void ResetAll() override {}
    void StartGameplay() override {}
    void StopGameplay() override {}
    void SetRoomType(Tuzmerel::Common::Enumerators::GameRoomType) override {}

    std::vector<const LockOnFishSettings*> LockOnFishKinds() const override
    {
        std::vector<const LockOnFishSettings*> out;
        for (const auto& kind : _kinds) out.push_back(&kind);
        return out;
    }
    std::vector<const LockOnFishSettings*> LockOnTargets() const override { return targets; }
    void ClearLockOnTargets() override { targets.clear(); }
    void AddLockOnTarget(const LockOnFishSettings& settings) override
    {
        if (std::find(targets.begin(), targets.end(), &settings) == targets.end()) targets.push_back(&settings);
    }
    void SetLocalAutoMode(bool autoMode, bool updateToggle) override
    {
        seat.push_back(std::string("auto ") + (autoMode ? "on" : "off") + (updateToggle ? " with toggle" : ""));
    }
    void SetLocalLockOnButtonActive(bool active) override
    {
        seat.push_back(std::string("lock-on button ") + (active ? "shown" : "hidden"));
    }

    std::vector<const LockOnFishSettings*> targets;
    std::vector<std::string> seat;

private:
    std::vector<LockOnFishSettings>& _kinds;
};

std::string MakeBundle()
{
    Engine::AssetBundleWriter writer;
    writer.AddAsset("prefabs/ui/popups/lockonsettingpopup.json", Engine::AssetType::Template, POPUP);
    writer.AddAsset("prefabs/ui/uiobjects/lockonitem.json", Engine::AssetType::Template, ITEM);
    auto bytes = writer.Build();
    return std::string(bytes.Value().begin(), bytes.Value().end());
}

struct Game {
    Game()
    {
        kinds = {
            {false, "lockon_a", 120, 80, true, true, 0, 20}, // A
            {true, "lockon_a_mirror", 120, 80, true, true, 0, 20},
            {false, "lockon_b", 90, 60, false, false, 2, 10}, // B
            {false, "lockon_c", 100, 70, true, false, 3, 6},  // C
        };
        ShellTesting::ServeBundle(server, game.DataBundlePath(), MakeBundle());
        server.Start();
        host.answers[Common::DataType::ServerData] = Common::Payload{server.Url(""), std::string("ZORLITH_QUOLT")};
        host.answers[Common::DataType::AccountData] =
            Common::Payload{std::string("tok"), std::string("1001"), 95, 50.0, 12.5};
        host.answers[Common::DataType::Sound] = Common::Payload{1.0f};
        engine.GetStorage().SetDataDirectory(dir);
        game.makeControllers = [this] {
            std::vector<std::unique_ptr<Gameplay::IController>> out;
            auto made = std::make_unique<StandInPlay>(kinds);
            play = made.get();
            out.push_back(std::move(made));
            return out;
        };
        auto& app = engine.Scenes().Place(std::make_unique<Engine::SceneObject>("VastrelUrbazz"));
        engine.Scenes().Place(std::make_unique<Engine::SceneObject>("Canvas"), &app).AddComponent<Engine::Canvas>();
        GameClient::Create(ServiceContext{&engine, &app, &game}).InitServices();
        for (int i = 0; i < 400 && !GameClient::Get<UIManager>().GetPopup<LockOnPopup>(); ++i) Frame();
    }
    ~Game()
    {
        if (GameClient::Exists()) GameClient::Instance().Dispose();
        std::filesystem::remove_all(dir);
    }
    void Frame()
    {
        engine.Step(1.0f / 30.0f);
        GameClient::Instance().Update();
    }
    LockOnPopup& Popup() { return *GameClient::Get<UIManager>().GetPopup<LockOnPopup>(); }
    void Open()
    {
        GameClient::Get<UIManager>().DrawPopup<LockOnPopup>();
        Frame();
    }
    void Tap(const char* button)
    {
        Engine::Transform* found = Popup().Self()->GetTransform().Find(button);
        ASSERT_NE(found, nullptr) << button;
        found->GetSceneObject().GetComponent<Engine::Button>()->onClick.Raise();
        Frame();
    }
    // The grid's items as drawn, in grid order.
    std::vector<Engine::SceneObject*> Items()
    {
        std::vector<Engine::SceneObject*> out;
        Engine::Transform* grid = Popup().Self()->GetTransform().Find("Image_Background/Container");
        for (std::size_t i = 0; grid && i < grid->ChildCount(); ++i) {
            Engine::SceneObject& item = grid->GetChild(i)->GetSceneObject();
            if (!item.IsDestroyed()) out.push_back(&item);
        }
        return out;
    }
    static std::string Picture(const Engine::SceneObject& item)
    {
        const Engine::SpritePtr shown =
            item.GetTransform().Find("Image_Title")->GetSceneObject().GetComponent<Engine::Image>()->GetSprite();
        return shown ? shown->Name() : std::string();
    }
    static bool ShownSelected(const Engine::SceneObject& item)
    {
        return item.GetTransform().Find("Image_Selection")->GetSceneObject().ActiveSelf();
    }
    // Taps the grid's item of `kind` (known by its picture).
    void Pick(const LockOnFishSettings& kind)
    {
        for (Engine::SceneObject* item : Items()) {
            if (Picture(*item) == kind.lockOnPreviewSprite) item->GetComponent<Engine::Button>()->onClick.Raise();
        }
    }
    // The pictures of the items drawn selected, in grid order.
    std::vector<std::string> Selected()
    {
        std::vector<std::string> out;
        for (Engine::SceneObject* item : Items()) {
            if (ShownSelected(*item)) out.push_back(Picture(*item));
        }
        return out;
    }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> out;
        for (const auto* kind : play->targets) out.push_back(kind->lockOnPreviewSprite);
        return out;
    }

    Engine::LogCapture log; // the bundle holds only the lock-on templates: the others are logged missing
    std::vector<LockOnFishSettings> kinds;
    FishGame game;
    Engine::Testing::TestServer server;
    Common::FakeGameHost host;
    Engine::Runtime engine;
    Engine::Testing::SettledFrames settled{engine};
    std::filesystem::path dir = ShellTesting::FreshCacheDir("fish-lockon");
    StandInPlay* play = nullptr;
};

TEST(LockOnPopup, TheGridShowsEveryKindButTheMirroredOnesWithTheirWins)
{
    Game g;
    ASSERT_NE(g.play, nullptr);
    g.play->targets = {&g.kinds[1]}; // a mirrored kind stays out even when chosen
    g.Open();
    ASSERT_TRUE(g.Popup().Self()->ActiveSelf());
    const std::vector<Engine::SceneObject*> items = g.Items();
    ASSERT_EQ(items.size(), 3u);
    struct Row {
        const char* sprite;
        float width, height;
        bool plate;
        const char* label;
    };
    const Row rows[] = {{"lockon_a", 120, 80, true, "x20"},
                        {"lockon_b", 90, 60, false, "x2~x10"},
                        {"lockon_c", 100, 70, true, "x3~x6"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].sprite);
        Engine::SceneObject& item = *items[i];
        EXPECT_EQ(item.GetTransform().Parent(), g.Popup().Self()->GetTransform().Find("Image_Background/Container"));
        const auto* preview = item.GetTransform().Find("Image_Title")->GetSceneObject().GetComponent<Engine::Image>();
        ASSERT_NE(preview->GetSprite(), nullptr);
        EXPECT_EQ(preview->GetSprite()->Name(), rows[i].sprite);
        EXPECT_EQ(preview->GetRectTransform()->sizeDelta, (Engine::Vector2{rows[i].width, rows[i].height}));
        EXPECT_EQ(item.GetTransform().Find("Image_Plate")->GetSceneObject().ActiveSelf(), rows[i].plate);
        EXPECT_EQ(
            item.GetTransform().Find("Image_Plate/Text_Value")->GetSceneObject().GetComponent<Engine::Text>()->text,
            rows[i].label);
        EXPECT_FALSE(item.GetTransform().Find("Image_Selection")->GetSceneObject().ActiveSelf());
    }
}

TEST(LockOnPopup, OkStoresTheKindsInTheOrderPickedAndReopensWithThemSelected)
{
    Game g;
    g.Open();
    g.Pick(g.kinds[0]);
    g.Pick(g.kinds[3]);
    g.Pick(g.kinds[2]);
    g.Pick(g.kinds[2]);
    g.Pick(g.kinds[2]); // twice more: selected again, once in the list
    EXPECT_EQ(g.Selected(), (std::vector<std::string>{"lockon_a", "lockon_b", "lockon_c"}));
    g.Tap("Button_Ok");
    EXPECT_EQ(g.Targets(), (std::vector<std::string>{"lockon_a", "lockon_c", "lockon_b"}));
    EXPECT_EQ(g.play->seat, (std::vector<std::string>{"auto on with toggle", "lock-on button shown"}));
    EXPECT_FALSE(g.Popup().Self()->ActiveSelf());
    EXPECT_TRUE(g.Items().empty()) << "the grid is emptied when hidden";

    g.Open();
    EXPECT_EQ(g.Selected(), (std::vector<std::string>{"lockon_a", "lockon_b", "lockon_c"}));
    ASSERT_EQ(g.Items().size(), 3u);
    EXPECT_TRUE(Game::ShownSelected(*g.Items()[1]));
    g.play->seat.clear();
    g.Tap("Button_Ok");
    EXPECT_EQ(g.Targets(), (std::vector<std::string>{"lockon_a", "lockon_b", "lockon_c"}))
        << "preselected kinds enter in grid order";
}

TEST(LockOnPopup, ClearThenCloseKeepsTheTargetsAndClearThenOkEmptiesThem)
{
    Game g;
    g.play->targets = {&g.kinds[2]};
    g.Open();
    g.Tap("Button_Clear");
    EXPECT_TRUE(g.Selected().empty());
    g.Tap("Button_Close");
    EXPECT_EQ(g.Targets(), std::vector<std::string>{"lockon_b"});
    EXPECT_TRUE(g.play->seat.empty());

    g.Open();
    EXPECT_EQ(g.Selected(), std::vector<std::string>{"lockon_b"});
    g.Pick(g.kinds[0]);
    g.Tap("Button_Close");
    EXPECT_EQ(g.Targets(), std::vector<std::string>{"lockon_b"}) << "a choice closed without OK is dropped";

    g.Open();
    g.Tap("Button_Clear");
    g.Tap("Button_Ok");
    EXPECT_TRUE(g.Targets().empty());
    EXPECT_EQ(g.play->seat, std::vector<std::string>{"lock-on button hidden"}) << "automatic shooting stays as it was";
}

} // namespace
} // namespace Quastrodel::Tuzmerel
