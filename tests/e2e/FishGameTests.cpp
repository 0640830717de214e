// The fish game from the lobby: its bundles served by the stand-in, its game server the fish
// stand-in (the real socket.io package) on a free loopback port. Frames are stepped by hand;
// before each the session waits for what is in flight, never for time.

#include "engine/audio/Audio.h"
#include "engine/tween/testing/TweenTestAccess.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/draw/FrameDrawer.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/SocketIo.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "engine/input/Input.h"
#include "games/fish/play/bonuses/BonusesController.h"
#include "games/fish/play/bonuses/BuffaloBonus.h"
#include "games/fish/play/bonuses/FortuneWheelBonus.h"
#include "games/fish/play/bonuses/MermaidBonus.h"
#include "games/fish/play/bonuses/ShamrockBonus.h"
#include "games/fish/play/effects/FortuneWheelVFX.h"
#include "games/fish/play/field/EffectControllers.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/play/field/HUDController.h"
#include "games/fish/play/field/LevelController.h"
#include "games/fish/play/data/GameplayData.h"
#include "games/fish/play/objects/ObjectsController.h"
#include "games/fish/play/seats/Player.h"
#include "games/fish/play/seats/PlayerController.h"
#include "games/fish/play/seats/Weapon.h"
#include "games/fish/shell/app/GameClient.h"
#include "games/fish/shell/app/GameplayManager.h"
#include "games/fish/shell/app/MainApp.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/UIManager.h"
#include "games/fish/shell/net/NetworkController.h"
#include "games/fish/shell/helpers/AnimationSequence.h"
#include "games/fish/shell/helpers/OnBehaviourHandler.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/play/testing/SeatView.h"
#include "games/fish/shell/testing/GlyphsShown.h"
#include "bridge/GameHolderTool.h"
#include "bridge/Money.h"
#include "bridge/ValueKinds.h"
#include "tests/e2e/FishSessionTest.h"
#include "tools/standin/Faults.h"
#include "tests/e2e/ScreenPicture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace Casino::Testing {
namespace {

namespace Fish = Quastrodel::Tuzmerel;
using Fish::Gameplay::Testing::AutoToggleShownOn;
using Fish::Gameplay::Testing::ShownBalance;
using Fish::Gameplay::Testing::ShownWinBalance;

constexpr const char* ROOM_LOW = "VastrelUrbazz/Canvas/MainPage(Clone)/Panel_ButtonsGroup/Button_RoomLow";
constexpr const char* HOME = "VastrelUrbazz/Canvas/MainPage(Clone)/Button_Home";
constexpr const char* DISCONNECTION_OK =
    "VastrelUrbazz/Canvas/DisconectionPopup(Clone)/Container/Image_Plate/Button_OK";
constexpr const char* BALANCE = "Container/[UI]/Panel_TwoWalletsBalance/Panel_Entries/Text_BalanceValue";
constexpr const char* WIN_BALANCE = "Container/[UI]/Panel_TwoWalletsBalance/Panel_TotalWin/Text_TotalWinValue";
// A minute of frames: a bound that only a fault comes near.
constexpr int FRAME_LIMIT = 60 * 60;

class FishGameTest : public FishSessionTest {
protected:
    // Frames until `done`, at most FRAME_LIMIT (each waits for what is in flight first).
    template <class F>
    bool NetFramesUntil(F done)
    {
        for (int i = 0; i < FRAME_LIMIT && !done(); ++i) session->Frame();
        return done();
    }

    // The game's live application object in the session's scenes, or nullptr.
    Fish::MainApp* LiveApp() const { return Fish::MainApp::Instance(session->GetEngine().Scenes()); }

    bool OnPage(const char* name) const
    {
        if (!LiveApp() || !Fish::GameClient::Exists()) return false;
        auto& ui = Fish::GameClient::Get<Fish::UIManager>();
        const bool main = dynamic_cast<Fish::MainPage*>(ui.CurrentPage()) != nullptr;
        return std::string_view(name) == "MainPage" ? main : !main && ui.CurrentPage() != nullptr;
    }

    Fish::Gameplay::Player* LocalSeat() const
    {
        if (!LiveApp() || !Fish::GameClient::Exists()) return nullptr;
        auto* players =
            Fish::GameClient::Get<Fish::GameplayManager>().FindController<Fish::Gameplay::PlayerController>();
        return players ? players->GetLocalPlayer() : nullptr;
    }

    // The first live object named `name` anywhere under the play field, or null.
    Engine::SceneObject* OnTheField(std::string_view name) const
    {
        if (!LiveApp() || !Fish::GameClient::Exists()) return nullptr;
        auto* field =
            Fish::GameClient::Get<Fish::GameplayManager>().FindController<Fish::Gameplay::GameplayController>();
        std::vector<Engine::Transform*> open;
        if (field && field->GameplayObject()) open.push_back(&field->GameplayObject()->GetTransform());
        while (!open.empty()) {
            Engine::Transform* at = open.back();
            open.pop_back();
            if (at->GetSceneObject().Name() == name && !at->GetSceneObject().IsDestroyed())
                return &at->GetSceneObject();
            for (std::size_t i = 0; i < at->ChildCount(); ++i) open.push_back(at->GetChild(i));
        }
        return nullptr;
    }

    // The lock-on popup's items as its grid draws them, in grid order.
    std::vector<Engine::SceneObject*> LockOnItemsShown() const
    {
        std::vector<Engine::SceneObject*> out;
        Engine::SceneObject* popup = Fish::GameClient::Get<Fish::UIManager>().GetPopup<Fish::LockOnPopup>()->Self();
        Engine::Transform* grid = popup ? popup->GetTransform().Find("Image_Background/Container") : nullptr;
        for (std::size_t i = 0; grid && i < grid->ChildCount(); ++i) {
            Engine::SceneObject& item = grid->GetChild(i)->GetSceneObject();
            if (!item.IsDestroyed()) out.push_back(&item);
        }
        return out;
    }
    static bool ShownSelected(const Engine::SceneObject* item)
    {
        const Engine::Transform* mark = item->GetTransform().Find("Image_Selection");
        return mark && mark->GetSceneObject().ActiveSelf();
    }

    // The shots flying over the field: the objects under its "[DynamicObjects]".
    std::vector<Engine::SceneObject*> BulletsOnTheField() const
    {
        std::vector<Engine::SceneObject*> out;
        if (!LiveApp() || !Fish::GameClient::Exists()) return out;
        auto* field =
            Fish::GameClient::Get<Fish::GameplayManager>().FindController<Fish::Gameplay::GameplayController>();
        Engine::SceneObject* view = field ? field->ViewContainer() : nullptr;
        Engine::Transform* flying = view ? view->GetTransform().Find("[DynamicObjects]") : nullptr;
        for (std::size_t i = 0; flying && i < flying->ChildCount(); ++i) {
            Engine::SceneObject& bullet = flying->GetChild(i)->GetSceneObject();
            if (bullet.ActiveSelf() && !bullet.IsDestroyed()) out.push_back(&bullet);
        }
        return out;
    }

    // The small room's bet list in the table's configuration; empty before one came.
    std::vector<double> SmallRoomBets() const
    {
        if (!LiveApp() || !Fish::GameClient::Exists()) return {};
        auto* field =
            Fish::GameClient::Get<Fish::GameplayManager>().FindController<Fish::Gameplay::GameplayController>();
        if (!field || !field->GameConfig()) return {};
        for (const auto& room : field->GameConfig()->gameServerTypes) {
            if (room.type == "Small") return room.bets;
        }
        return {};
    }

    // The win balance the stand-in holds for Ada, or nothing when it does not answer.
    std::optional<double> StandInWinBalance() const
    {
        auto account = fishServer->Control("GET", "account?userId=1001");
        if (!account) return std::nullopt;
        return nlohmann::json::parse(account.Value())["data"]["win_balance"].get<double>();
    }

    // The balance and win balance in entries that the fish stand-in holds for Ada (with the
    // lobby's wallet: what the lobby last answered, and the wins on their way to it).
    std::optional<std::pair<std::int64_t, std::int64_t>> FishServerHolds() const
    {
        auto account = fishServer->Control("GET", "account?userId=1001");
        if (!account) return std::nullopt;
        const nlohmann::json record = nlohmann::json::parse(account.Value())["data"];
        return std::make_pair(std::int64_t{std::llround(record["balance"].get<double>() * 100.0)},
                              std::int64_t{std::llround(record["win_balance"].get<double>() * 100.0)});
    }

    // The fish stand-in's warnings and errors, as one text.
    std::string FishServerWarnings() const
    {
        auto warnings = fishServer->Control("GET", "warnings");
        return warnings ? warnings.Value() : warnings.ErrorMessage();
    }

    // The stand-in's table clock `seconds` on, once the server has taken in and answered what
    // the last frame sent (a shot, a bet): what the move brings about follows from the frames
    // the test stepped, never from how soon the server took a message in.
    void MoveTableClock(double seconds) { ASSERT_TRUE(AdvanceTableClock(seconds)); }
    // The same where a failed move cannot end the test at once (inside a loop of frames).
    bool AdvanceTableClock(double seconds)
    {
        settled->Settle();
        return fishServer->Control("POST", "clock", nlohmann::json{{"advance", seconds}}.dump()).Ok();
    }

    // A tap where the pointer is: pressed for a frame, released the next.
    void Tap()
    {
        auto& input = session->GetEngine().GetInput();
        input.InjectMouseButton(0, true);
        session->Frame();
        input.InjectMouseButton(0, false);
        session->Frame();
    }

    // A tap at this point of the screen, the pointer moved there in the frame of the press (as
    // a touch lands).
    void TapAt(Engine::Vector2 at)
    {
        session->GetEngine().GetInput().InjectPointerPosition(at);
        Tap();
    }

    // The pointer at this point for a frame, then a tap there (as a mouse comes to a point and
    // clicks).
    void PointAndTap(Engine::Vector2 at)
    {
        session->GetEngine().GetInput().InjectPointerPosition(at);
        session->Frame();
        Tap();
    }

    // A tap on the field once the local seat's cannon is ready again: it fires there.
    void Shoot()
    {
        ASSERT_TRUE(NetFramesUntil([this] { return !LocalSeat()->ActiveWeapon()->IsCooldown(); }));
        TapAt({960.0f, 700.0f});
    }

    // The stand-in gives the local seat a bonus: "hits" a ring of fish, one carrying `bonus`, taken
    // by `tap`; otherwise a boss of type `boss` swims in and, once `bossReady` holds, "bonuswin" puts
    // `bonus` on it and wins it, "rope" catches it by the rope (two pulls and one madness) and
    // "boss" wins it. The bonus's id where the stand-in names it (with "bonuswin"), else empty.
    // With `otherSeat`, that stand-in seat wins it in the same way (the ring's newest fish comes
    // with "bonuswin", as that seat shoots nothing; its rope it pulls itself, or, with
    // "idlerope", never: a player who stopped playing). With `low`, the boss is caught by the rope
    // where it swims within 250 of the field's foot as the player sees it: what its bonus shows at
    // the boss (its coins, its bursts of 400 across) would reach down to the player's keys.
    void CatchBonus(const std::string& catchBy, const std::string& bonus, const std::string& boss,
                    const std::function<void()>& tap, const std::function<bool()>& bossReady, std::string& id,
                    std::optional<int> otherSeat = std::nullopt, bool low = false)
    {
        const std::string user = otherSeat ? "standin-" + std::to_string(*otherSeat) : "1001";
        const auto winWith = [&](const char* route) {
            auto given = fishServer->Control("POST", route, nlohmann::json{{"type", bonus}, {"userId", user}}.dump());
            ASSERT_TRUE(given) << given.ErrorMessage();
            id = nlohmann::json::parse(given.Value())["id"].get<std::string>();
        };
        if (catchBy == "hits") {
            ASSERT_TRUE(fishServer->Control("POST", "fish", R"({"typeId": 4, "circle": true, "count": 20})"));
            if (otherSeat) {
                ASSERT_NO_FATAL_FAILURE(winWith("bonuswin"));
                return;
            }
            ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1, "bonus": ")" + bonus + "\"}"));
            tap();
            return;
        }
        ASSERT_TRUE(fishServer->Control("POST", "boss", R"({"type": ")" + boss + "\"}"));
        ASSERT_TRUE(NetFramesUntil(bossReady)) << TraceText();
        // Bosses come one after another until one swims low: each is followed along its way
        // across the field (40 s at most) or until it has gone.
        const auto waiting = []() -> const Fish::Gameplay::IObjectBase* {
            auto& bonuses =
                Fish::GameClient::Get<Fish::GameplayManager>().GetController<Fish::Gameplay::BonusesController>();
            for (const Fish::Gameplay::Bonus* b : bonuses.Bonuses()) {
                if (b->BossBonus && !b->IsActive && b->Owner()) return b->Owner();
            }
            return nullptr;
        };
        for (int tries = 0; low && tries < 12; ++tries) {
            int frames = 0;
            for (; frames < 40 * 60 && waiting() && waiting()->WorldPosition().y >= 250.0f; ++frames) session->Frame();
            if (waiting() && waiting()->WorldPosition().y < 250.0f) break;
            ASSERT_TRUE(fishServer->Control("POST", "boss", R"({"type": ")" + boss + "\"}"));
            ASSERT_TRUE(NetFramesUntil(bossReady)) << TraceText();
        }
        ASSERT_TRUE(!low || (waiting() && waiting()->WorldPosition().y < 250.0f)) << "no " << boss << " swam low";
        if (catchBy == "bonuswin") {
            ASSERT_NO_FATAL_FAILURE(winWith("bonuswin"));
        } else if (catchBy == "rope" || catchBy == "idlerope") {
            ASSERT_TRUE(fishServer->Control(
                "POST", "rope",
                nlohmann::json{{"userId", user}, {"normal", 2}, {"madness", 1}, {"pulls", catchBy == "rope"}}.dump()));
        } else {
            ASSERT_TRUE(fishServer->Control(
                "POST", "boss/win", nlohmann::json{{"playerId", otherSeat ? *otherSeat : LocalSeat()->Id()}}.dump()));
        }
    }

    // Once the room choice has faded out (1 s): fish swim in.
    void LetFishSwimIn()
    {
        auto& objects =
            Fish::GameClient::Get<Fish::GameplayManager>().GetController<Fish::Gameplay::ObjectsController>();
        for (int i = 0; i < 70; ++i) session->Frame();
        ASSERT_NO_FATAL_FAILURE(MoveTableClock(3));
        ASSERT_TRUE(NetFramesUntil([&] { return !objects.IObjects().empty(); })) << TraceText();
    }

    // Away from the table for 2 s: back to the lobby.
    bool AwayToTheLobby()
    {
        const int framesPerSecond = static_cast<int>(std::lround(1.0 / Session::FRAME_SECONDS));
        session->GetEngine().SetPause(true);
        for (int i = 0; i < framesPerSecond * 21 / 10; ++i) session->Frame();
        session->GetEngine().SetPause(false);
        return BackInTheLobby();
    }

    static std::string SeatText(const Fish::Gameplay::Player& seat, const char* path)
    {
        Engine::Transform* found = seat.SelfObject() ? seat.SelfObject()->GetTransform().Find(path) : nullptr;
        const auto* text = found ? found->GetSceneObject().GetComponent<Engine::TextMesh>() : nullptr;
        return text ? text->text : "<none>";
    }

    // Signs Ada in, opens the fish game from its tile and waits for the room choice.
    void OpenFishGame()
    {
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ran = TapTile("Vastrel Urbazz");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(FramesUntilItComes([this] { return OnPage("MainPage"); })) << TraceText();
    }

    void JoinSmallRoom()
    {
        auto ran = Run(std::string("tap ") + ROOM_LOW + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(NetFramesUntil([this] { return LocalSeat() != nullptr; })) << TraceText();
    }

    // The game opened and its small room joined, the seat showing its bet and balance, and the
    // room choice faded out.
    void SitWithABet()
    {
        ASSERT_NO_FATAL_FAILURE(OpenFishGame());
        ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
        Fish::Gameplay::Player& seat = *LocalSeat();
        ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; }))
            << TraceText();
        for (int i = 0; i < 70; ++i) session->Frame();
    }

    // Frames with the stand-in's clock moving half a second every half second of them, until
    // `done`, at most `seconds` of play.
    template <class F>
    bool PlayFor(float seconds, F done)
    {
        const int frames = static_cast<int>(seconds / Session::FRAME_SECONDS);
        for (int i = 0; i < frames && !done(); ++i) {
            if (i % 30 == 0) (void)AdvanceTableClock(0.5);
            session->Frame();
        }
        return done();
    }

    // The game opened and its small room joined, the room choice faded out (1 s) while the table
    // played its first 10 s, and two seconds on: every fish the table lists has swum in and the
    // ones that came in at the field's edges are well inside it.
    void SitAmongTheTablesFish()
    {
        ASSERT_NO_FATAL_FAILURE(SitWithABet());
        auto& objects =
            Fish::GameClient::Get<Fish::GameplayManager>().GetController<Fish::Gameplay::ObjectsController>();
        ASSERT_NO_FATAL_FAILURE(MoveTableClock(10));
        auto tables = fishServer->Control("GET", "tables");
        ASSERT_TRUE(tables);
        const int fish = nlohmann::json::parse(tables.Value()).at(0)["fish"].get<int>();
        ASSERT_GT(fish, 0);
        ASSERT_TRUE(NetFramesUntil([&] { return static_cast<int>(objects.IObjects().size()) == fish; })) << TraceText();
        for (int i = 0; i < 120; ++i) session->Frame();
    }

    bool BackInTheLobby()
    {
        return FramesUntilItComes([this] { return LiveApp() == nullptr; }) &&
               Run("wait-page SceneLobbyPage within 5\nwait 1\n").Ok();
    }

    Engine::Result<void> LobbyShowsAdasBalances()
    {
        return Run(std::string("expect-text-at ") + ENTRIES + " 5000\nexpect-text-at " + WIN + " 12.50\n");
    }
};

TEST_F(FishGameTest, OpensFromItsTileJoinsARoomShowsTheBalancesAndReturns)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Fish::Gameplay::Player& seat = *LocalSeat();
    // Ada's lobby balances, in entries: 50.00 and 12.50.
    EXPECT_EQ(SeatText(seat, BALANCE), "5000");
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), "1250");
    ASSERT_TRUE(NetFramesUntil([] {
        return !Fish::GameClient::Get<Fish::UIManager>().GetPopup<Fish::ConnectingPopup>()->Self()->ActiveSelf();
    }));
    // The seat told the server who sits there.
    EXPECT_TRUE(NetFramesUntil([&] {
        auto received = fishServer->Control("GET", "received");
        return received && received.Value().find("\"SetPlayerInfo\"") != std::string::npos;
    }));

    // Away for 1.9 s: the game goes on. Away for 2 s and more: back to the lobby, the balances
    // as they were.
    const int framesPerSecond = static_cast<int>(std::lround(1.0 / Session::FRAME_SECONDS));
    session->GetEngine().SetPause(true);
    for (int i = 0; i < framesPerSecond * 19 / 10; ++i) session->Frame();
    session->GetEngine().SetPause(false);
    for (int i = 0; i < 10; ++i) session->Frame();
    ASSERT_NE(LiveApp(), nullptr);
    session->GetEngine().SetPause(true);
    for (int i = 0; i < framesPerSecond * 21 / 10; ++i) session->Frame();
    session->GetEngine().SetPause(false);
    ASSERT_TRUE(BackInTheLobby()) << TraceText();
    auto shown = LobbyShowsAdasBalances();
    EXPECT_TRUE(shown.Ok()) << shown.ErrorMessage() << "\n" << TraceText();
}

TEST_F(FishGameTest, TheRoomChoiceFadesOutAsTheRoomOpens)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    Engine::SceneObject* page = session->GetEngine().Scenes().FindObject("VastrelUrbazz/Canvas/MainPage(Clone)");
    ASSERT_NE(page, nullptr);
    auto* backdrop = page->GetComponent<Engine::Image>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->color.a, 1.0f);
    // Pressed here, so that the frames of the fade are counted from the press.
    auto pressed = session->GetEngine().Ui().Click(ROOM_LOW);
    ASSERT_TRUE(pressed.Ok()) << pressed.ErrorMessage();
    float faintest = 1.0f;
    int frames = 0;
    ASSERT_TRUE(NetFramesUntil([&] {
        if (!page->ActiveSelf()) return true;
        faintest = std::min(faintest, backdrop->color.a);
        ++frames;
        return false;
    })) << TraceText();
    EXPECT_LT(faintest, 0.5f) << "faded while it was still shown";
    // Ten steps 0.1 s apart, the first at once: the page goes 0.9 s after the press.
    EXPECT_NEAR(static_cast<float>(frames) * Session::FRAME_SECONDS, 0.9f, 2.0f * Session::FRAME_SECONDS + 1e-4f);
}

TEST_F(FishGameTest, TheHomeButtonOfTheRoomChoiceReturnsToTheLobby)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    auto ran = Run(std::string("tap ") + HOME + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(BackInTheLobby()) << TraceText();
    auto shown = LobbyShowsAdasBalances();
    EXPECT_TRUE(shown.Ok()) << shown.ErrorMessage() << "\n" << TraceText();
}

TEST_F(FishGameTest, ADroppedConnectionShowsTheDisconnectionPopupAndReturnsWithTheBalancesIntact)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    ASSERT_TRUE(fishServer->Control("POST", "drop", "{}"));
    auto& ui = Fish::GameClient::Get<Fish::UIManager>();
    ASSERT_TRUE(NetFramesUntil([&] { return ui.GetPopup<Fish::DisconectionPopup>()->Self()->ActiveSelf(); }))
        << TraceText();
    // The popup counts nothing down and does not reconnect.
    for (int i = 0; i < 60; ++i) session->Frame();
    // Its words are its plate's, each once: no caption left under the plate.
    std::multiset<std::string> words;
    for (Engine::Text* text :
         ui.GetPopup<Fish::DisconectionPopup>()->Self()->GetComponentsInChildren<Engine::Text>(false)) {
        words.insert(text->text.str());
    }
    EXPECT_EQ(words, (std::multiset<std::string>{"CONNECTION LOST", "OK", "CLOSE"}));
    ExpectScreen(*session, "fish-connection-lost");
    auto sessions = fishServer->Control("GET", "sessions");
    ASSERT_TRUE(sessions);
    EXPECT_EQ(sessions.Value(), "[]") << "no new connection";
    auto ran = Run(std::string("tap ") + DISCONNECTION_OK + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(BackInTheLobby()) << TraceText();
    auto shown = LobbyShowsAdasBalances();
    EXPECT_TRUE(shown.Ok()) << shown.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}

// The client gameplay messages of `type` that the fish server has received.
int ReceivedOf(FishServer::FishServerProcess& server, const std::string& type)
{
    auto received = server.Control("GET", "received");
    if (!received) return -1;
    int count = 0;
    for (const auto& entry : nlohmann::json::parse(received.Value())) {
        if (entry.value("event", "") == "gameplayEvent" && entry.value("type", "") == type) ++count;
    }
    return count;
}

TEST_F(FishGameTest, SoundsComeFromTheBundlesTableMusicOnceAndEffectsOverlapping)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    auto& sounds = Fish::GameClient::Get<Fish::SoundManager>();
    ASSERT_FALSE(sounds.GetSoundData().sounds.empty()) << "the bundle's table is read";
    // The sounds playing, by the sources under the game's sound container ("[Sound] - Click - 2.5").
    auto playing = [&](const std::string& type) {
        int count = 0;
        Engine::Transform* container = LiveApp()->GetSceneObject().GetTransform().Find("[SoundContainer]");
        for (std::size_t i = 0; container && i < container->ChildCount(); ++i) {
            Engine::SceneObject& sound = container->GetChild(i)->GetSceneObject();
            const auto* source = sound.GetComponent<Engine::AudioSource>();
            if (source && source->IsPlaying() && !sound.IsDestroyed() &&
                (type.empty() || sound.Name().starts_with("[Sound] - " + type + " - ")))
                ++count;
        }
        return count;
    };
    sounds.PlaySound("MainMenuBackground");
    sounds.PlaySound("MainMenuBackground");
    sounds.PlayClick();
    sounds.PlayClick();
    sounds.PlaySound("Unknown");
    sounds.PlaySound("NoSuchSound"); // no entry in the table
    EXPECT_EQ(playing("MainMenuBackground"), 1) << "music already playing is not restarted";
    EXPECT_EQ(playing("Click"), 2) << "effects overlap";
    EXPECT_EQ(playing(""), 3);
    // A clip of 0.5 s ends and goes; the looping music stays.
    for (int i = 0; i < 60; ++i) session->Frame();
    EXPECT_EQ(playing("Click"), 0);
    EXPECT_EQ(playing("MainMenuBackground"), 1);

    sounds.PlaySoundDelayed("Click", -1.0f);
    EXPECT_EQ(playing("Click"), 1) << "a negative delay plays at once";
    sounds.PlaySoundDelayed("Click", 5000.0f);
    for (int i = 0; i < 120; ++i) session->Frame();
    EXPECT_EQ(playing("Click"), 0) << "a long delay waits";

    sounds.StopSound("MainMenuBackground");
    session->Frame();
    EXPECT_EQ(playing("MainMenuBackground"), 0);
}

TEST_F(FishGameTest, TheLobbysForceDisposeEndsTheGameDuringPlay)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(Tarvolim::Ondrith::Common::EventType::ForceDispose);
    ASSERT_TRUE(NetFramesUntil([this] { return LiveApp() == nullptr; }));
    EXPECT_FALSE(Fish::GameClient::Exists()) << "every service disposed with the application object";
    ASSERT_TRUE(NetFramesUntil([&] {
        auto sessions = fishServer->Control("GET", "sessions");
        return sessions && sessions.Value() == "[]";
    })) << "the connection to the game server is closed";
}

TEST_F(FishGameTest, ALobbyPurchaseRefreshesTheAccountOnceAndTheSeatShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    ASSERT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "SetPlayerInfo") == 1; }));
    const int before = ReceivedOf(*fishServer, "GetAccountInfo");
    // The purchase changed the lobby's wallet, which is the fish table's.
    standin.server->State().With([](Standin::StateData& d) {
        d.FindByCode(ADA)->balance = 6125;
        d.FindByCode(ADA)->winBalance = 50;
    });
    Tarvolim::Ondrith::Common::GameHolderTool::SetGameAction(Tarvolim::Ondrith::Common::EventType::PurchaseSuccess);
    Fish::Gameplay::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return SeatText(seat, BALANCE) == "6125"; })) << SeatText(seat, BALANCE);
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), "50");
    for (int i = 0; i < 12; ++i) session->Frame();
    EXPECT_EQ(ReceivedOf(*fishServer, "GetAccountInfo"), before + 1) << "one request for one purchase";
}

TEST_F(FishGameTest, AnUnusableConfigurationIsAskedForAgainAfterADelayAtMostThreeTimesInARow)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    constexpr const char* BAD = R"({"type": "GetConfig", "data": {"gameSize": "wide"}})";
    // From now on the server answers every request with another unusable configuration.
    ASSERT_TRUE(fishServer->Control(
        "POST", "script",
        std::string(R"({"trigger": "GetConfig", "replace": true, "count": 10, "messages": [)") + BAD + "]}"));
    // Three arrive together: they cost one request, and not at once.
    ASSERT_TRUE(
        fishServer->Control("POST", "send", std::string(R"({"messages": [)") + BAD + "," + BAD + "," + BAD + "]}"));
    // A frame takes them in (it waits for what is in flight), the next hands them to the table.
    session->Frame();
    session->Frame();
    for (int i = 0; i < 12; ++i) session->Frame();
    EXPECT_EQ(ReceivedOf(*fishServer, "GetConfig"), 0) << "half a second later nothing was asked yet";
    ASSERT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "GetConfig") == 3; }));
    // Five seconds more: no fourth request.
    for (int i = 0; i < 300; ++i) {
        session->Frame();
    }
    EXPECT_EQ(ReceivedOf(*fishServer, "GetConfig"), 3);
    EXPECT_TRUE(LiveApp() != nullptr) << "the game plays on";
    // The unreadable data and the new request are debug notes, no errors of the session.
    EXPECT_EQ(TraceText().find("Parse data Error"), std::string::npos) << TraceText();
    EXPECT_EQ(TraceText().find("Config data is null"), std::string::npos) << TraceText();
}

// A configuration whose bets are not all positive amounts is refused as an unusable one: a
// negative bet would raise the balance with each shot. Asked for again three times in vain, the
// game cannot start and says so as a fish game that cannot start does: it ends, and the player
// is back on the sign-in page, charged nothing.
TEST_F(FishGameTest, AConfigurationWithANegativeBetIsRefusedAndTheGameCannotStart)
{
    ASSERT_TRUE(fishServer->Control("POST", "config",
                                    R"({"gameServerTypes": [{"type": "Small", "bets": [-1, 0.2]},)"
                                    R"({"type": "Medium", "bets": [1]}, {"type": "Large", "bets": [1]}]})"));
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    EXPECT_EQ(LocalSeat()->GetBetValue(), 0.0) << "no bet taken from the refused configuration";
    auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
    ASSERT_TRUE(NetFramesUntil([&] { return LiveApp() == nullptr; })) << TraceText();
    EXPECT_TRUE(NetFramesUntil([&] { return states.GetAppState() == Lobby::AppState::LOG_IN; })) << TraceText();
    EXPECT_EQ(ReceivedOf(*fishServer, "WeaponShoot"), 0);
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(std::int64_t{5000}, std::int64_t{1250}));
}

// While the table's configuration is held back the seat has no bet: its bet keys and auto
// toggle show disabled, and neither a tap on them nor a shot reaches the server. Once the
// configuration comes they act.
TEST_F(FishGameTest, ASeatBeforeItsConfigurationSendsNothingAndItsBetKeysWaitDisabled)
{
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_TRUE(fishServer->Control("POST", "faults", R"({"kind": "slow", "type": "GetConfig", "count": 10})"));
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Fish::Gameplay::Player& seat = *LocalSeat();
    for (int i = 0; i < 70; ++i) session->Frame();
    const auto key = [&](const char* path) -> Fish::Helpers::SpriteRendererButton& {
        return *seat.SelfObject()
                    ->GetTransform()
                    .Find(path)
                    ->GetSceneObject()
                    .GetComponent<Fish::Helpers::SpriteRendererButton>();
    };
    Fish::Helpers::SpriteRendererButton& up = key("Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet");
    Fish::Helpers::SpriteRendererButton& down = key("Container/[UI]/Panel_Bets/Panel_Main/Button_DecreaseBet");
    EXPECT_EQ(seat.GetBetValue(), 0.0);
    EXPECT_FALSE(up.interactable);
    EXPECT_FALSE(down.interactable);
    PointAndTap({600.0f, 40.0f}); // Button_IncreaseBet
    TapAt({960.0f, 700.0f});
    for (int i = 0; i < 60; ++i) session->Frame();
    EXPECT_EQ(ReceivedOf(*fishServer, "SetPlayerBet"), 0);
    EXPECT_EQ(ReceivedOf(*fishServer, "WeaponShoot"), 0);

    ASSERT_TRUE(fishServer->Control("POST", "release"));
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    EXPECT_TRUE(up.interactable);
    EXPECT_TRUE(down.interactable);
    PointAndTap({600.0f, 40.0f});
    EXPECT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "SetPlayerBet") == 1; }));
    ASSERT_NO_FATAL_FAILURE(Shoot());
    EXPECT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "WeaponShoot") >= 1; }));
}

// Two stand-in players hold seats 0 and 1, so the local player sits on seat 2, on top: the
// field turns and the local seat is drawn bottom left. A shot that the stand-in lets hit and win
// a fish is charged at once and credited after the catch is shown, with the balance the stand-in
// holds; a level change builds the next level; the away return goes back to the lobby, and
// joining again rebuilds the table from its state.
TEST_F(FishGameTest, ASeatOnTopTurnsTheFieldAShotWinsAFishCreditedAfterItsDelayAndALevelChanges)
{
    namespace Play = Fish::Gameplay;
    ASSERT_TRUE(fishServer->Control("POST", "seats", R"({"roomType": "Small", "count": 2})"));
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& field = gameplay.GetController<Play::GameplayController>();
    auto& players = gameplay.GetController<Play::PlayerController>();
    auto& objects = gameplay.GetController<Play::ObjectsController>();
    Play::Player& seat = *LocalSeat();
    EXPECT_EQ(seat.Id(), 2);
    EXPECT_TRUE(field.IsMirrorGameplay());
    EXPECT_FALSE(seat.IsOnTop()) << "the local seat is drawn at the bottom";
    EXPECT_EQ(players.Players().front().get(), &seat) << "the seat drawn bottom left is seat 2";
    EXPECT_TRUE(players.IsPlayerOnTop(0));
    ASSERT_TRUE(NetFramesUntil([&] {
        return players.GetPlayerById(0)->IsConnected() && players.GetPlayerById(1)->IsConnected() &&
               seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0;
    })) << TraceText();
    const double balance = ShownBalance(seat);
    const double bet = seat.GetBetValue();

    // The room choice fades out, then fish swim in; the next shot hits the newest and wins it.
    ASSERT_NO_FATAL_FAILURE(LetFishSwimIn());
    ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1})"));
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return ShownBalance(seat) == balance - bet; }))
        << "the shot is charged on its CannonShoot: " << ShownBalance(seat);
    const double winBefore = ShownWinBalance(seat);
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.2));
    ASSERT_TRUE(NetFramesUntil([&] {
        return std::any_of(objects.IObjects().begin(), objects.IObjects().end(),
                           [](const Play::IObjectBase* o) { return o->HasBeenWon(); });
    })) << TraceText();
    // Not before the catch has been shown (2.5 s, 7 s for a big fish), then what the stand-in paid.
    for (int i = 0; i < 140; ++i) session->Frame();
    EXPECT_EQ(ShownWinBalance(seat), winBefore) << "credited before its delay";
    for (int i = 0; i < 300; ++i) session->Frame();
    const std::optional<double> held = StandInWinBalance();
    ASSERT_TRUE(held);
    const double standInWin = *held;
    EXPECT_EQ(ShownWinBalance(seat), Play::Player::Entries(standInWin));
    EXPECT_GT(ShownWinBalance(seat), winBefore);

    // The level changes on the server's word.
    auto& levels = gameplay.GetController<Play::LevelController>();
    ASSERT_TRUE(NetFramesUntil([&] { return levels.CurrentLevel() != nullptr; }));
    EXPECT_EQ(levels.CurrentLevel()->LevelInfo().id, 0);
    ASSERT_TRUE(fishServer->Control("POST", "level", "{}"));
    ASSERT_TRUE(NetFramesUntil([&] { return levels.CurrentLevel()->LevelInfo().id == 1; })) << TraceText();

    ASSERT_TRUE(AwayToTheLobby()) << TraceText();

    // Back at the table, which played on: its state rebuilds the level and every fish that swims.
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(3));
    auto tables = fishServer->Control("GET", "tables");
    ASSERT_TRUE(tables);
    const auto table = nlohmann::json::parse(tables.Value()).at(0);
    ASSERT_GT(table["fish"].get<int>(), 0);
    // The lobby greets a returning player with its phone-bonus offer.
    auto closed = ClosePhoneBonusOffer();
    ASSERT_TRUE(closed.Ok()) << closed.ErrorMessage() << "\n" << TraceText();
    auto ran = TapTile("Vastrel Urbazz");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(NetFramesUntil([this] { return OnPage("MainPage"); })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& again = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& rejoinedObjects = again.GetController<Play::ObjectsController>();
    auto& rejoinedLevels = again.GetController<Play::LevelController>();
    ASSERT_TRUE(NetFramesUntil([&] {
        return static_cast<int>(rejoinedObjects.IObjects().size()) == table["fish"].get<int>() &&
               rejoinedLevels.CurrentLevel() && rejoinedLevels.CurrentLevel()->LevelInfo().id == 1;
    })) << rejoinedObjects.IObjects().size()
        << " fish of " << table["fish"] << "\n"
        << TraceText();
    EXPECT_EQ(LocalSeat()->Id(), 2);
}

// The player's money is the lobby's wallet: what a slot spin spends is what the fish seat
// shows, and the table's bet and win are what the lobby holds and shows afterwards.
TEST_F(FishGameTest, MoneySpentInASlotGameReachesTheFishTableAndItsBetAndWinReachTheLobby)
{
    namespace Play = Fish::Gameplay;
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    constexpr const char* IRRIK_OZOR = "Tarvolim.IrrikOzor.MainApp";
    Slots::GameController* slot = OpenGame("1", IRRIK_OZOR);
    ASSERT_NE(slot, nullptr) << TraceText();
    Slots::SlotsMachineController* machine = slot->GetSlotsMachineController();
    const std::string spin = std::string(HUD) + "Panel_Right/Button_StartSpin";
    ASSERT_TRUE(FramesUntil([&] {
        if (machine->IsSpinning) return true;
        // A click that a popup still covers does nothing; the next frame tries again.
        static_cast<void>(session->GetEngine().Ui().Click(spin));
        return false;
    })) << TraceText();
    ASSERT_TRUE(FramesUntil([&] { return !machine->IsSpinning && machine->endedSpining; })) << TraceText();
    ASSERT_TRUE(LeaveGame(IRRIK_OZOR)) << TraceText();
    ran = Run("wait-page SceneLobbyPage within 5\nwait 2\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ran = ClosePhoneBonusOffer();
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    const auto stored = StoredBalances(ADA);
    const std::int64_t balance = stored.first, win = stored.second;
    ASSERT_LT(balance, 5000) << "the spin's stake left the lobby's balance";

    ran = TapTile("Vastrel Urbazz");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(NetFramesUntil([this] { return OnPage("MainPage"); })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(
        NetFramesUntil([&] { return ReceivedOf(*fishServer, "SetPlayerInfo") == 1 && seat.GetBetValue() > 0.0; }));
    EXPECT_EQ(FishServerHolds(), std::make_pair(balance, win)) << "the fish table reads the lobby's wallet";
    EXPECT_EQ(SeatText(seat, BALANCE), std::to_string(balance));
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), std::to_string(win));

    // A shot that wins a fish: its bet leaves the lobby's balance, its win reaches the lobby's
    // win balance.
    ASSERT_NO_FATAL_FAILURE(LetFishSwimIn());
    const auto bet = static_cast<std::int64_t>(seat.GetBetValue());
    ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1})"));
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return ShownBalance(seat) == static_cast<double>(balance - bet); }))
        << TraceText();
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - bet, win));
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.2));
    auto& objects = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::ObjectsController>();
    ASSERT_TRUE(NetFramesUntil([&] {
        return std::any_of(objects.IObjects().begin(), objects.IObjects().end(),
                           [](const Play::IObjectBase* o) { return o->HasBeenWon(); });
    })) << TraceText();
    const auto [left, won] = StoredBalances(ADA);
    EXPECT_EQ(left, balance - bet);
    EXPECT_GT(won, win);
    EXPECT_EQ(FishServerHolds(), std::make_pair(left, won));

    // Back in the lobby, which shows what it holds.
    ASSERT_TRUE(AwayToTheLobby()) << TraceText();
    ran = Run(std::string("expect-text-at ") + ENTRIES + " " + std::to_string(left) + "\nexpect-text-at " + WIN + " " +
              MoneyText(won) + "\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    EXPECT_EQ(FishServerWarnings(), "[]");
}

// A bet index the room's list does not reach, sent for the local seat: the seat keeps the bet the
// table stakes (its first), and after two shots it shows the balance the lobby holds; a negative
// win for the seat counts no banner and credits nothing. Each is refused with a logged error.
TEST_F(FishGameTest, ABetIndexOutsideTheRoomsListAndANegativeWinLeaveTheShownBalanceTheBooks)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    Play::Player& seat = *LocalSeat();
    ASSERT_EQ(seat.CurrentBetIndex(), 0);
    const double bet = seat.GetBetValue();
    ASSERT_EQ(bet, 1.0) << "the small room's first bet";
    const auto stored = StoredBalances(ADA);
    const std::int64_t balance = stored.first;
    const std::int64_t win = stored.second;
    ASSERT_EQ(balance, 5000);
    const std::string id = std::to_string(seat.Id());
    WatchTheLog();

    ASSERT_TRUE(fishServer->Control("POST", "send",
                                    R"({"messages": [{"type": "SetPlayerBet", "data": {"playerId": )" + id +
                                        R"(, "betIndex": -1}}, {"type": "WonAmount", "data": {"playerId": )" + id +
                                        R"(, "totalWin": -100000}}, {"type": "SetPlayerBet", "data": {"playerId": )" +
                                        id + R"(, "betIndex": 1000000000}}]})"));
    // Each frame waits for what the server has written: a few frames take the three in.
    for (int i = 0; i < 10; ++i) session->Frame();
    EXPECT_EQ(seat.CurrentBetIndex(), 0);
    EXPECT_EQ(seat.GetBetValue(), bet);
    const std::string problems = LoggedProblems();
    EXPECT_NE(problems.find("betIndex: 1000000000 is outside 0 to 99"), std::string::npos) << problems;
    EXPECT_NE(problems.find("betIndex: -1 is outside 0 to 99"), std::string::npos) << problems;
    EXPECT_NE(problems.find("totalWin: -100000 is not a money amount of 0 or more"), std::string::npos) << problems;

    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] {
        return ReceivedOf(*fishServer, "WeaponShoot") == 2 && StoredBalances(ADA).first == balance - 2;
    })) << TraceText();
    for (int i = 0; i < 240; ++i) session->Frame();
    const auto [books, booksWin] = StoredBalances(ADA);
    EXPECT_EQ(books, 4998);
    EXPECT_EQ(ShownBalance(seat), static_cast<double>(books));
    EXPECT_EQ(SeatText(seat, BALANCE), std::to_string(books));
    EXPECT_EQ(booksWin, win);
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), std::to_string(win));
    Engine::Transform* effects =
        Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::VFXController>().GeneralParent();
    ASSERT_NE(effects, nullptr);
    for (std::size_t i = 0; i < effects->ChildCount(); ++i)
        EXPECT_EQ(effects->GetChild(i)->GetSceneObject().Name().find("WonAfterBonus"), std::string::npos)
            << "no banner counts a negative win";
}

// Messages that would move the seat's money without the books moving it, or that the books
// moved and the client cannot take: a shot that names no bullet or no fish charges nothing, and
// a win whose amount is refused makes the seat read the account again, once the wins on their
// way have come, so that the shown balances are the books' afterwards. Each row: what the table
// sends, and whether the next cannon shot hits and wins.
struct MoneyMessageRow {
    const char* name;
    // The messages sent for the seat ("{seat}" stands for its id), or none.
    const char* messages;
    // A fault on the next message of this type: its fields written over.
    const char* fault;
    bool winningShot;
};

void PrintTo(const MoneyMessageRow& row, std::ostream* out) { *out << row.name; }

class FishMoneyMessageTest : public FishGameTest, public testing::WithParamInterface<MoneyMessageRow> {};

TEST_P(FishMoneyMessageTest, LeavesTheShownBalancesTheBooks)
{
    namespace Play = Fish::Gameplay;
    const MoneyMessageRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    Play::Player& seat = *LocalSeat();
    ASSERT_EQ(StoredBalances(ADA).first, 5000);
    if (row.messages) {
        std::string messages = row.messages;
        const std::string id = std::to_string(seat.Id());
        for (std::size_t at; (at = messages.find("{seat}")) != std::string::npos;) messages.replace(at, 6, id);
        ASSERT_TRUE(fishServer->Control("POST", "send", R"({"messages": )" + messages + "}"));
        for (int i = 0; i < 10; ++i) session->Frame();
    }
    if (row.fault) {
        ASSERT_TRUE(fishServer->Control("POST", "faults", row.fault));
    }
    if (row.winningShot) {
        ASSERT_NO_FATAL_FAILURE(LetFishSwimIn());
        ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1})"));
    }
    // One shot the books play, and its end.
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return StoredBalances(ADA).first == 4999; })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(3));
    if (row.winningShot) {
        ASSERT_TRUE(NetFramesUntil([&] { return StoredBalances(ADA).second > 1250; })) << TraceText();
    }
    // Past every credit's delay (7 s at most) and an account asked again (1 s).
    for (int i = 0; i < 600; ++i) session->Frame();
    const auto [books, booksWin] = StoredBalances(ADA);
    EXPECT_EQ(books, 4999);
    EXPECT_EQ(ShownBalance(seat), static_cast<double>(books));
    EXPECT_EQ(SeatText(seat, BALANCE), std::to_string(books));
    EXPECT_EQ(ShownWinBalance(seat), static_cast<double>(booksWin));
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), std::to_string(booksWin));
    EXPECT_LE(ReceivedOf(*fishServer, "GetAccountInfo"), 1) << "the account is asked again once at most";
}

INSTANTIATE_TEST_SUITE_P(
    EmptyShotsAndRefusedWins, FishMoneyMessageTest,
    testing::Values(
        MoneyMessageRow{"CannonShootWithoutABullet",
                        R"([{"type": "CannonShoot", "data": {"playerId": {seat}, "type": "Cannon"}}])", nullptr, false},
        MoneyMessageRow{"CannonShootWithNothing", R"([{"type": "CannonShoot", "data": {}}])", nullptr, false},
        MoneyMessageRow{"EnergyShootWithoutAFish",
                        R"([{"type": "EnergyShoot", "data": {"playerId": {seat}, "type": "Energy"}}])", nullptr, false},
        MoneyMessageRow{"EnergyShootWithNothing", R"([{"type": "EnergyShoot", "data": {}}])", nullptr, false},
        MoneyMessageRow{"AWinWhoseAmountIsRefused", nullptr,
                        R"({"kind": "fields", "type": "IObjectWon", "fields": {"wonAmount": 1e300}})", true},
        MoneyMessageRow{
            "AWinWithoutItsNumbers", nullptr,
            R"({"kind": "fields", "type": "IObjectWon", "fields": {"wonAmount": "much", "playerId": null}})", true}),
    [](const testing::TestParamInfo<MoneyMessageRow>& row) { return std::string(row.param.name); });

// Books below zero (the account's credit taken): the game opens, the seat shows 0 from the
// lobby's balance and from the table's own account answers, and a later answer above zero shows
// again as it stands.
TEST_F(FishGameTest, ABalanceBelowZeroOpensTheTableAndTheSeatShowsZero)
{
    namespace Play = Fish::Gameplay;
    standin.server->State().With([](Standin::StateData& d) { d.FindByCode(ADA)->balance = -150; });
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "SetPlayerInfo") == 1; }));
    ASSERT_TRUE(NetFramesUntil([&] { return FishServerHolds() && FishServerHolds()->first == -150; }))
        << "the table read the books below zero";
    for (int i = 0; i < 10; ++i) session->Frame();
    EXPECT_EQ(ShownBalance(seat), 0.0);
    EXPECT_EQ(SeatText(seat, BALANCE), "0");
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), "1250");

    // The table's own answers: below zero shows 0, above it shows what it says.
    const auto account = [](const char* balance) {
        return std::string(
                   R"({"messages": [{"type": "GetAccountInfo", "data": {"status": true, "data": {"balance": )") +
               balance + R"(, "win_balance": -0.01}}}]})";
    };
    ASSERT_TRUE(fishServer->Control("POST", "send", account("7.5")));
    ASSERT_TRUE(NetFramesUntil([&] { return SeatText(seat, BALANCE) == "750"; })) << TraceText();
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), "0");
    ASSERT_TRUE(fishServer->Control("POST", "send", account("-2.5")));
    ASSERT_TRUE(NetFramesUntil([&] { return SeatText(seat, BALANCE) == "0"; })) << TraceText();
    EXPECT_EQ(ShownBalance(seat), 0.0);
    EXPECT_EQ(LiveApp() != nullptr, true) << "the game goes on";
}

// The largest amounts the seat may show: the balances at the most a player could hold, and the
// room's bet at the most one bet may stake. Each is drawn on one line on its plate (the entries
// short of the add key), the bet between its two keys; an everyday amount keeps the art's size.
TEST_F(FishGameTest, TheSeatsLargestAmountsStayOnTheirPlatesAndTheBetBetweenItsKeys)
{
    namespace Play = Fish::Gameplay;
    namespace HeldMoney = Tarvolim::Ondrith::Common;
    ASSERT_TRUE(fishServer->Control("POST", "config",
                                    nlohmann::json{{"gameServerTypes",
                                                    {{{"type", "Small"}, {"bets", {HeldMoney::MAX_BET}}},
                                                     {{"type", "Medium"}, {"bets", {1}}},
                                                     {{"type", "Large"}, {"bets", {1}}}}}}
                                        .dump()));
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    Play::Player& seat = *LocalSeat();
    const auto mesh = [&](const char* path) {
        Engine::Transform* found = seat.SelfObject()->GetTransform().Find(path);
        return found ? found->GetSceneObject().GetComponent<Engine::TextMesh>() : nullptr;
    };
    ASSERT_NE(mesh(BALANCE), nullptr);
    ASSERT_NE(mesh(WIN_BALANCE), nullptr);
    const float artSize = mesh(BALANCE)->characterSize;
    EXPECT_EQ(SeatText(seat, BALANCE), "5000");
    EXPECT_EQ(mesh(WIN_BALANCE)->characterSize, artSize) << "an everyday amount at the art's size";

    const double most = HeldMoney::MAX_HELD_ENTRIES / HeldMoney::IN_SERVER_MONEY;
    seat.SetUser(most, most);
    EXPECT_EQ(SeatText(seat, BALANCE), "10000000000000");
    EXPECT_EQ(SeatText(seat, WIN_BALANCE), "10000000000000");
    Engine::Transform* betPivot =
        seat.SelfObject()->GetTransform().Find("Container/[UI]/Panel_Bets/Text_BetValuePivot");
    ASSERT_NE(betPivot, nullptr);
    ASSERT_GT(betPivot->ChildCount(), 0u);
    Engine::SceneObject& betNumber = betPivot->GetChild(betPivot->ChildCount() - 1)->GetSceneObject();
    auto* betText = betNumber.GetComponent<Fish::Helpers::SpriteRendererBasedText>();
    ASSERT_NE(betText, nullptr);
    EXPECT_EQ(betText->text, "100000000");
    session->Frame();

    Engine::Camera* camera =
        Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::GameplayController>().GameplayCamera();
    ASSERT_NE(camera, nullptr);
    // A box of the screen, in pixels from the top left.
    struct Box {
        float left, top, right, bottom;
    };
    const auto sprite = [&](const char* path) {
        Engine::Transform* at = seat.SelfObject()->GetTransform().Find(path);
        const auto* renderer = at ? at->GetSceneObject().GetComponent<Engine::SpriteRenderer>() : nullptr;
        EXPECT_NE(renderer, nullptr) << path;
        if (!renderer) return Box{0, 0, 0, 0};
        const Engine::Vector3 scale = at->LossyScale();
        const Engine::Vector2 half{renderer->DrawSize().x * std::fabs(scale.x) / 2.0f,
                                   renderer->DrawSize().y * std::fabs(scale.y) / 2.0f};
        const Engine::Vector3 a = camera->WorldToScreenPoint(at->Position() - Engine::Vector3{half.x, half.y, 0.0f},
                                                             session->GetEngine().Render().ScreenSize());
        const Engine::Vector3 b = camera->WorldToScreenPoint(at->Position() + Engine::Vector3{half.x, half.y, 0.0f},
                                                             session->GetEngine().Render().ScreenSize());
        const float height = static_cast<float>(screenHeight);
        return Box{std::min(a.x, b.x), height - std::max(a.y, b.y), std::max(a.x, b.x), height - std::min(a.y, b.y)};
    };
    // The pixels a label's drawing changes: the screen drawn with it and without it.
    const auto ink = [&](const std::function<void(bool)>& show) -> std::optional<Box> {
        if (!session->Drawer().Draw()) return std::nullopt;
        const Engine::PixelImage with = session->Drawer().Pixels();
        show(false);
        const bool drawn = session->Drawer().Draw().Ok();
        show(true);
        if (!drawn) return std::nullopt;
        const Engine::PixelImage& without = session->Drawer().Pixels();
        std::optional<Box> box;
        for (int y = 0; y < with.height; ++y) {
            for (int x = 0; x < with.width; ++x) {
                const std::size_t at =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(with.width) + static_cast<std::size_t>(x)) *
                    4;
                if (std::equal(&with.rgba[at], &with.rgba[at] + 3, &without.rgba[at])) continue;
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                box = box ? Box{std::min(box->left, fx), std::min(box->top, fy), std::max(box->right, fx),
                                std::max(box->bottom, fy)}
                          : Box{fx, fy, fx, fy};
            }
        }
        return box;
    };
    const auto label = [&](const char* path) {
        return [&, path](bool shown) { mesh(path)->text = shown ? "10000000000000" : ""; };
    };
    const Box plate = sprite("Container/[UI]/Panel_TwoWalletsBalance");
    const Box addKey = sprite("Container/[UI]/Panel_TwoWalletsBalance/Panel_Entries/Button_AddEntries");
    const Box less = sprite("Container/[UI]/Panel_Bets/Panel_Main/Button_DecreaseBet");
    const Box more = sprite("Container/[UI]/Panel_Bets/Panel_Main/Button_IncreaseBet");
    struct Row {
        const char* what;
        std::function<void(bool)> show;
        float left, right;
    };
    const Row rows[] = {
        {"entries", label(BALANCE), plate.left, addKey.left},
        {"win balance", label(WIN_BALANCE), plate.left, plate.right},
        {"bet", [&](bool shown) { betNumber.SetActive(shown); }, less.right, more.left},
    };
    // A first drawing takes in what the frame changed; the rows' drawings differ by their label only.
    ASSERT_TRUE(session->Drawer().Draw());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::optional<Box> drawn = ink(row.show);
        ASSERT_TRUE(drawn) << "nothing drawn";
        EXPECT_GT(drawn->left, 0.0f) << "cut by the screen's edge";
        EXPECT_GE(drawn->left, row.left);
        EXPECT_LE(drawn->right, row.right);
        EXPECT_LT(drawn->bottom - drawn->top, 40.0f) << "one line";
        if (std::string_view(row.what) != "bet") {
            EXPECT_GE(drawn->top, plate.top);
            EXPECT_LE(drawn->bottom, plate.bottom);
        }
    }
}

// A server that reports a bullet in the same tick after its end (a bounce and the end of the
// bullet in one tick): the ended bullet is not made again, so the cannon's bullets in flight
// stay its own and it fires on past the thirty a seat may have in flight.
TEST_F(FishGameTest, AReportAfterItsBulletsEndMakesNoBulletAndTheCannonFiresOn)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    Play::Player& seat = *LocalSeat();
    auto* cannon = dynamic_cast<Play::Cannon*>(seat.ActiveWeapon());
    ASSERT_NE(cannon, nullptr);
    auto* popup = Fish::GameClient::Get<Fish::UIManager>().GetPopup<Fish::BulletLimitPopup>();
    constexpr int SHOTS = 40;
    ASSERT_TRUE(fishServer->Control("POST", "latereports", nlohmann::json{{"count", SHOTS}}.dump()));
    for (int shot = 1; shot <= SHOTS; ++shot) {
        SCOPED_TRACE(testing::Message() << "shot " << shot);
        ASSERT_NO_FATAL_FAILURE(Shoot());
        ASSERT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "WeaponShoot") == shot; })) << TraceText();
        ASSERT_TRUE(NetFramesUntil([&] { return BulletsOnTheField().size() == 1; })) << TraceText();
        // The bullet leaves the field and ends there; its late report follows.
        ASSERT_NO_FATAL_FAILURE(MoveTableClock(3));
        for (int i = 0; i < 5; ++i) session->Frame();
        ASSERT_TRUE(BulletsOnTheField().empty()) << "the report after the end made a bullet again";
        ASSERT_FALSE(popup->Self()->ActiveSelf());
    }
    EXPECT_EQ(StoredBalances(ADA).first, 5000 - SHOTS);
    EXPECT_EQ(ShownBalance(seat), static_cast<double>(5000 - SHOTS));
}

// The lobby's wallet failing under the table: a shot whose bet it cannot take is not played and
// costs nothing; a win it cannot take is kept and reaches it, once, ahead of the next shot.
TEST_F(FishGameTest, AShotTheLobbyCannotChargeIsRefusedAndAWinItCannotTakeReachesItOnceLater)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(
        NetFramesUntil([&] { return ReceivedOf(*fishServer, "SetPlayerInfo") == 1 && seat.GetBetValue() > 0.0; }));
    ASSERT_NO_FATAL_FAILURE(LetFishSwimIn());
    const auto bet = static_cast<std::int64_t>(seat.GetBetValue());
    const auto stored = StoredBalances(ADA);
    const std::int64_t balance = stored.first, win = stored.second;
    Standin::Fault failure;
    failure.kind = Standin::FaultKind::HttpStatus;
    failure.path = "/standin/control/wallet";
    failure.status = 503;

    Faults().Add(failure);
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return FishServerWarnings().find("the shot is refused") != std::string::npos; }))
        << FishServerWarnings();
    for (int i = 0; i < 30; ++i) session->Frame();
    EXPECT_EQ(ReceivedOf(*fishServer, "WeaponShoot"), 1);
    EXPECT_EQ(ShownBalance(seat), static_cast<double>(balance)) << "no shot came back to be charged";
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance, win));

    // The next shot hits and wins; the lobby fails to take the win.
    ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1})"));
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return ShownBalance(seat) == static_cast<double>(balance - bet); }))
        << TraceText();
    Faults().Add(failure);
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.2));
    ASSERT_TRUE(NetFramesUntil([&] { return FishServerWarnings().find("kept") != std::string::npos; }))
        << FishServerWarnings();
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - bet, win));
    const auto held = FishServerHolds();
    ASSERT_TRUE(held);
    const std::int64_t won = held->second - win;
    EXPECT_GT(won, 0) << "the table counts the win on its way";

    // The next shot: the win first, then its bet.
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return ShownBalance(seat) == static_cast<double>(balance - 2 * bet); }))
        << TraceText();
    EXPECT_EQ(StoredBalances(ADA), std::make_pair(balance - 2 * bet, win + won));
    EXPECT_EQ(FishServerHolds(), StoredBalances(ADA));
}

// Beside two stand-in players: another seat's aim report turns its cannon, the local seat's aim
// leaves while it shoots, and the seats the server no longer lists leave the table.
TEST_F(FishGameTest, AimReportsTravelBothWaysAndSeatsTheServerNoLongerListsLeave)
{
    namespace Play = Fish::Gameplay;
    ASSERT_TRUE(fishServer->Control("POST", "seats", R"({"roomType": "Small", "count": 2})"));
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& players = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::PlayerController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] {
        return players.GetPlayerById(0)->IsConnected() && players.GetPlayerById(1)->IsConnected() &&
               seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0;
    })) << TraceText();

    Play::Player& other = *players.GetPlayerById(1);
    const float aimed = Play::Weapon::ClampAngle(-30.0f, other.IsOnTop());
    const auto turnedTo = [&](float angle) {
        return std::fabs(std::remainder(other.ActiveWeapon()->Rotation().z - angle, 360.0f)) < 0.5f;
    };
    ASSERT_FALSE(turnedTo(aimed));
    ASSERT_TRUE(fishServer->Control("POST", "send", R"({"messages": [{"type": "SyncWeaponRotation", "data":
        {"weapons": [{"playerId": 1, "rotation": {"x": -30, "y": 0}}]}}]})"));
    ASSERT_TRUE(NetFramesUntil([&] { return turnedTo(aimed); })) << other.ActiveWeapon()->Rotation().z;

    // The room choice has faded; holding the pointer down shoots and reports the aim.
    for (int i = 0; i < 70; ++i) session->Frame();
    const int reports = ReceivedOf(*fishServer, "SyncWeaponRotation");
    auto& input = session->GetEngine().GetInput();
    input.InjectPointerPosition({700.0f, 700.0f});
    input.InjectMouseButton(0, true);
    for (int i = 0; i < 12; ++i) session->Frame();
    input.InjectMouseButton(0, false);
    session->Frame();
    EXPECT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "SyncWeaponRotation") > reports; }));

    ASSERT_TRUE(fishServer->Control("POST", "send", R"({"messages": [{"type": "PlayerDisconnected", "data": [2]}]})"));
    ASSERT_TRUE(NetFramesUntil([&] { return !players.GetPlayerById(0)->IsConnected(); })) << TraceText();
    EXPECT_FALSE(players.GetPlayerById(1)->IsConnected());
    EXPECT_TRUE(seat.IsConnected()) << "the seat still listed stays";
    EXPECT_NE(LiveApp(), nullptr);
}

TEST_F(FishGameTest, TheLockOnPopupGivesTheEnergyWeaponThePickedKindsInPickOrder)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& field = gameplay.GetController<Play::GameplayController>();
    auto& ui = Fish::GameClient::Get<Fish::UIManager>();
    Play::Player& seat = *LocalSeat();
    const auto tap = [](Engine::SceneObject* object) {
        ASSERT_NE(object, nullptr);
        object->GetComponent<Engine::Button>()->onClick.Raise();
    };
    const auto button = [&](const char* path) {
        Engine::Transform* found = ui.GetPopup<Fish::LockOnPopup>()->Self()->GetTransform().Find(path);
        return found ? &found->GetSceneObject() : nullptr;
    };

    // The grid: every kind of the bundle's records but the mirrored twin, with its wins.
    ui.DrawPopup<Fish::LockOnPopup>();
    const std::vector<Engine::SceneObject*> items = LockOnItemsShown();
    std::vector<std::string> shown;
    for (const auto& item : items) {
        const Engine::Transform* label = item->GetTransform().Find("Image_Plate/Text_Value");
        const Engine::Transform* preview = item->GetTransform().Find("Image_Title");
        ASSERT_TRUE(label && preview);
        const Engine::SpritePtr picture = preview->GetSceneObject().GetComponent<Engine::Image>()->GetSprite();
        shown.push_back(label->GetSceneObject().GetComponent<Engine::Text>()->text + " " +
                        (picture ? picture->Name() : std::string()));
    }
    ASSERT_GE(shown.size(), 7u);
    EXPECT_EQ(shown.size(), gameplay.GameplayData()->fishSettings.size() - 1) << "the mirrored kind is left out";
    EXPECT_EQ(shown[0], "x2 lockon_fish_1");
    EXPECT_EQ(shown[2], "x4~x5 lockon_fish_3");
    EXPECT_EQ(shown[6], "x25~x40 lockon_fish_7");

    // Two picks, the later first in the grid: OK hands them to the energy weapon in pick order
    // and turns the local seat's automatic shooting on.
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0; })) << TraceText();
    seat.SetWeapon(Play::Player::WeaponType::Energy);
    tap(items[3]);
    tap(items[1]);
    tap(button("Button_Ok"));
    EXPECT_FALSE(ui.GetPopup<Fish::LockOnPopup>()->Self()->ActiveSelf());
    const auto targets = field.LockOnShootTargets();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].typedId.AsDouble(), 4.0);
    EXPECT_EQ(targets[1].typedId.AsDouble(), 2.0);
    EXPECT_TRUE(AutoToggleShownOn(seat));
    // The energy weapon, now shooting by itself, names them to the server in that order.
    nlohmann::json named;
    ASSERT_TRUE(NetFramesUntil([&] {
        auto received = fishServer->Control("GET", "received");
        if (!received) return false;
        for (const auto& entry : nlohmann::json::parse(received.Value())) {
            const auto& payload = entry.value("data", nlohmann::json::object());
            if (entry.value("type", "") == "WeaponShoot" && payload.value("weaponType", "") == "Energy")
                named = payload;
        }
        return !named.is_null();
    })) << TraceText();
    ASSERT_EQ(named["targets"].size(), 2u) << named.dump();
    EXPECT_EQ(named["targets"][0]["typedId"], 4);
    EXPECT_EQ(named["targets"][1]["typedId"], 2);

    // Opened again, the grid shows the choice; Clear and OK empty it.
    ui.DrawPopup<Fish::LockOnPopup>();
    const std::vector<Engine::SceneObject*> again = LockOnItemsShown();
    ASSERT_EQ(again.size(), items.size()) << "the grid drawn anew";
    EXPECT_TRUE(ShownSelected(again[1]) && ShownSelected(again[3]) && !ShownSelected(again[0]));
    tap(button("Button_Clear"));
    tap(button("Button_Ok"));
    EXPECT_TRUE(field.LockOnShootTargets().empty());
}

TEST_F(FishGameTest, AShamrockRopeBonusSendsThePullsTheServerHitsAndItsTotalIsCreditedFromTheServersWin)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();

    // The boss comes with its bonus; the stand-in lets the local seat win it with two normal hits.
    ASSERT_TRUE(fishServer->Control("POST", "boss", R"({"type": "Shamrock"})"));
    ASSERT_TRUE(NetFramesUntil([&] { return bonuses.FindBonusByType<Play::ShamrockBonus>(false) != nullptr; }))
        << TraceText();
    Play::ShamrockBonus* bonus = bonuses.FindBonusByType<Play::ShamrockBonus>(false);
    const std::string id = bonus->Id;
    ASSERT_TRUE(fishServer->Control("POST", "rope", R"({"userId": "1001", "normal": 2, "madness": 0})"));
    // The rope's view shows over the field and the seat's weapon is locked.
    const auto ropeView = [&] { return OnTheField("ShamrockBonusVFX(Clone)"); };
    const auto gettingAway = [&] {
        Engine::Transform* panel = ropeView() ? ropeView()->GetTransform().Find("Panel_GettingAway") : nullptr;
        return panel && panel->GetSceneObject().ActiveInHierarchy();
    };
    ASSERT_TRUE(NetFramesUntil([&] { return ropeView() != nullptr; })) << TraceText();
    EXPECT_TRUE(seat.ActiveWeapon()->Locked());

    // Taps pull once the rope holds the boss and its cooldown is over; the stand-in answers each
    // pull with a hit.
    session->GetEngine().GetInput().InjectPointerPosition({960.0f, 700.0f});
    for (int pull = 1; pull <= 2; ++pull) {
        ASSERT_TRUE(NetFramesUntil([&] {
            if (ReceivedOf(*fishServer, "PowerupInteract") >= pull) return true;
            Tap();
            return false;
        })) << TraceText();
        EXPECT_FALSE(gettingAway()) << "pull " << pull << ": it escapes only once the hits are used up";
    }
    int pulls = 0;
    auto received = fishServer->Control("GET", "received");
    ASSERT_TRUE(received);
    for (const auto& entry : nlohmann::json::parse(received.Value())) {
        if (entry.value("type", "") != "PowerupInteract") continue;
        ++pulls;
        EXPECT_TRUE(entry.value("data", nlohmann::json::object()).empty()) << entry.dump();
    }
    EXPECT_EQ(pulls, 2);
    // Without madness hits it escapes, and the bonus ends; the seat gets its weapon back.
    ASSERT_TRUE(NetFramesUntil(gettingAway)) << TraceText();
    ASSERT_TRUE(NetFramesUntil([&] { return ropeView() == nullptr; })) << TraceText();
    EXPECT_FALSE(seat.ActiveWeapon()->Locked());

    // The total comes with the server's WonAmount and is credited 3 s later: what the stand-in holds.
    const double winBefore = ShownWinBalance(seat);
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(30));
    ASSERT_TRUE(NetFramesUntil([&] { return bonuses.FindBonusById(id) == nullptr; })) << TraceText();
    for (int i = 0; i < 200; ++i) session->Frame();
    const std::optional<double> held = StandInWinBalance();
    ASSERT_TRUE(held);
    const double standInWin = *held;
    EXPECT_EQ(ShownWinBalance(seat), Play::Player::Entries(standInWin));
    EXPECT_GT(ShownWinBalance(seat), winBefore);
}

TEST_F(FishGameTest, AWonBossPlaysItsBonusForTheSeatWhoseTotalIsCreditedAfterItsWonAmount)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    auto& objects = gameplay.GetController<Play::ObjectsController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();

    // The mermaid comes with its bonus.
    ASSERT_TRUE(fishServer->Control("POST", "boss", R"({"type": "Mermaid"})"));
    ASSERT_TRUE(NetFramesUntil([&] { return bonuses.FindBonusByType<Play::MermaidBonus>(false) != nullptr; }))
        << TraceText();
    const std::string id = bonuses.FindBonusByType<Play::MermaidBonus>(false)->Id;
    const auto bonus = [&] { return bonuses.FindBonusById(id); };
    EXPECT_TRUE(bonus()->BossBonus);
    EXPECT_NE(objects.FindIObjectBoss(bonus()->ObjectId), nullptr);

    // Won for the local seat: the boss's own win at once, the bonus plays for the seat.
    bool wonAmountHeard = false;
    auto& network = *gameplay.FindController<Play::NetworkController>();
    const Engine::EventHandle heard = network.GameEventReceivedEvent.Add(
        [&](Engine::Socket*, const Play::GameEvent& e) { wonAmountHeard = wonAmountHeard || e.type == "WonAmount"; });
    ASSERT_TRUE(fishServer->Control("POST", "boss/win", "{}"));
    ASSERT_TRUE(NetFramesUntil([&] { return bonus()->GetPlayer() != nullptr; })) << TraceText();
    EXPECT_EQ(bonus()->GetPlayer(), &seat);
    const auto standInWin = [&] { return StandInWinBalance().value_or(-1.0); };
    const double won = standInWin();
    ASSERT_TRUE(NetFramesUntil([&] { return ShownWinBalance(seat) > 0.0; })) << TraceText();
    const double boss = ShownWinBalance(seat);
    EXPECT_LT(boss, Play::Player::Entries(won)) << "the bonus's total waits for its WonAmount";

    // The show is over on the server: WonAmount and BonusDisposed; the total is credited 3 s
    // later, and the bonus leaves once its own show has ended.
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(40));
    ASSERT_TRUE(NetFramesUntil([&] { return wonAmountHeard; })) << TraceText();
    network.GameEventReceivedEvent.Remove(heard);
    for (int i = 0; i < 150; ++i) session->Frame();
    EXPECT_EQ(ShownWinBalance(seat), boss) << "credited before its delay";
    for (int i = 0; i < 60; ++i) session->Frame();
    EXPECT_EQ(ShownWinBalance(seat), Play::Player::Entries(won));
    EXPECT_TRUE(NetFramesUntil([&] { return bonus() == nullptr; })) << TraceText();
}

// A hammer, a fortune wheel and a boss multiplier (on a phoenix, after its death show) won in
// one session, each played out from the stand-in's messages; the seat's shown win balance ends
// on what the stand-in holds after each. The local tap stops the wheel's drum and the stand-in
// hears the press.
TEST_F(FishGameTest, AHammerAFortuneWheelAndABossMultiplierAreCreditedWithTheBalancesTheStandInHolds)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& objects = gameplay.GetController<Play::ObjectsController>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.IsConnected() && seat.GetBetValue() > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(3));
    ASSERT_TRUE(NetFramesUntil([&] { return !objects.IObjects().empty(); })) << TraceText();

    const auto standInWin = [&] {
        const std::optional<double> held = StandInWinBalance();
        return held ? Play::Player::Entries(*held) : -1.0;
    };
    // Frames (no waiting) until `done`, at most `seconds` of play.
    const auto playFor = [&](float seconds, auto done) {
        for (int i = 0; i < static_cast<int>(seconds / Session::FRAME_SECONDS) && !done(); ++i) session->Frame();
        return done();
    };
    const auto win = [&](const char* type) -> std::string {
        auto won = fishServer->Control("POST", "bonuswin", std::string(R"({"type": ")") + type + "\"}");
        return won ? nlohmann::json::parse(won.Value())["id"].get<std::string>() : std::string();
    };

    // The hammer: the fish is credited after its delay; the hammer plays and ends.
    const double beforeHammer = ShownWinBalance(seat);
    const std::string hammer = win("Hammer");
    ASSERT_FALSE(hammer.empty());
    ASSERT_TRUE(NetFramesUntil([&] {
        Play::Bonus* b = bonuses.FindBonusById(hammer);
        return b && b->IsActive;
    })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(4));
    EXPECT_TRUE(playFor(15.0f, [&] { return bonuses.FindBonusById(hammer) == nullptr; })) << "the hammer ends";
    EXPECT_TRUE(playFor(5.0f, [&] { return ShownWinBalance(seat) == standInWin(); }))
        << ShownWinBalance(seat) << " shown, the stand-in holds " << standInWin();
    EXPECT_GT(ShownWinBalance(seat), beforeHammer);

    // The fortune wheel: a tap stops its first drum; the wheel credits the seat.
    const double beforeWheel = ShownWinBalance(seat);
    const std::string wheel = win("FortuneWheel");
    ASSERT_FALSE(wheel.empty());
    const auto running = [&]() -> Play::FortuneWheelBonusVFX* {
        if (!bonuses.FindBonusById(wheel)) return nullptr;
        for (const auto& effect : gameplay.GetController<Play::VFXController>().VFXes()) {
            if (auto* shown = dynamic_cast<Play::FortuneWheelBonusVFX*>(effect.get())) return shown;
        }
        return nullptr;
    };
    ASSERT_TRUE(NetFramesUntil([&] { return running() != nullptr; })) << TraceText();
    ASSERT_TRUE(playFor(6.0f, [&] { return !running()->IsDrumSlows(); })) << "the first drum spins";
    TapAt({960.0f, 540.0f});
    EXPECT_TRUE(running()->IsDrumSlows());
    ASSERT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "FortuneWheelPressed") == 1; })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(4));
    EXPECT_TRUE(playFor(60.0f, [&] {
        Play::Bonus* b = bonuses.FindBonusById(wheel);
        return !b || !b->IsActive;
    })) << "the wheel ends";
    EXPECT_EQ(ShownWinBalance(seat), standInWin());
    EXPECT_GT(ShownWinBalance(seat), beforeWheel);

    // The boss multiplier on a phoenix: its death show, the counter, then the credit.
    auto boss = fishServer->Control("POST", "boss", R"({"type": "Phoenix"})");
    ASSERT_TRUE(boss);
    const std::int64_t bossId = nlohmann::json::parse(boss.Value())["objectId"].get<std::int64_t>();
    ASSERT_TRUE(NetFramesUntil([&] { return objects.FindIObjectBoss(bossId) != nullptr; })) << TraceText();
    const double beforeBoss = ShownWinBalance(seat);
    const std::string multiplier = win("BossFortuneWheel");
    ASSERT_FALSE(multiplier.empty());
    ASSERT_TRUE(NetFramesUntil([&] {
        Play::Bonus* b = bonuses.FindBonusById(multiplier);
        return b && b->IsActive;
    })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(4));
    EXPECT_TRUE(playFor(40.0f, [&] { return bonuses.FindBonusById(multiplier) == nullptr; })) << "the multiplier ends";
    EXPECT_EQ(ShownWinBalance(seat), standInWin());
    EXPECT_GT(ShownWinBalance(seat), beforeBoss);
}

// A laser bonus from the lobby: the stand-in puts it on the newest fish, the local seat's shot
// wins that fish, the server gives the seat its laser (the seat's controls locked meanwhile),
// the seat's laser shot wins the fish on its line, and the bonus's total arrives as WonAmount;
// the cannon comes back and the seat shows the win balance the stand-in holds.
TEST_F(FishGameTest, ALaserBonusGivesTheSeatItsLaserAndItsShotsTotalArrivesAsWonAmount)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& objects = gameplay.GetController<Play::ObjectsController>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    // The victim turns round (960, 540) from (1110, 540); the server's clock stands still, so
    // on the server it stays there. The fish carrying the laser swims after it.
    auto placed = fishServer->Control("POST", "fish", R"({"typeId": 4, "circle": true, "count": 20})");
    ASSERT_TRUE(placed);
    const std::int64_t victim = nlohmann::json::parse(placed.Value())["objectId"].get<std::int64_t>();
    ASSERT_TRUE(fishServer->Control("POST", "fish", R"({"typeId": 4})"));
    ASSERT_TRUE(fishServer->Control("POST", "bonus", R"({"type": "Laser"})"));
    ASSERT_TRUE(NetFramesUntil([&] { return bonuses.Bonuses().size() == 1; })) << TraceText();
    ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1})"));
    PointAndTap({960.0f, 700.0f});
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.2));
    ASSERT_TRUE(NetFramesUntil([&] {
        return seat.ActiveWeapon() && seat.ActiveWeapon()->Type() == Play::Player::WeaponType::Laser;
    })) << TraceText();
    Play::Bonus* laser = bonuses.Bonuses().front();
    EXPECT_TRUE(laser->IsActive);
    // The laser's aiming line and its target mark show from the bundle's seat until the shot.
    const auto aimLine = [&]() -> Engine::SceneObject* {
        Engine::Transform* found =
            seat.SelfObject()->GetTransform().Find("Container/[Weapons]/Laser/Weapon_Pivot/Laser");
        return found ? &found->GetSceneObject() : nullptr;
    };
    ASSERT_NE(aimLine(), nullptr);
    EXPECT_TRUE(aimLine()->ActiveInHierarchy());
    Engine::Transform* target = aimLine()->GetTransform().Find("aim/Target");
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->GetSceneObject().GetComponent<Engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(aimLine()->GetComponent<Engine::SpriteRenderer>(), nullptr);
    const auto rocketGunShown = [&] {
        return seat.SelfObject()->GetTransform().Find("Container/[Weapons]/RocketGun")->GetSceneObject().ActiveSelf();
    };
    EXPECT_FALSE(rocketGunShown()) << "the seat's controls are locked while the laser lasts";

    // The laser turns to the victim (at (1110, 540) in the field, where the server has it); its
    // shot reaches the server as a laser shot.
    Engine::Camera* camera = gameplay.GetController<Play::GameplayController>().GameplayCamera();
    ASSERT_NE(camera, nullptr);
    const Engine::Vector3 onScreen =
        camera->WorldToScreenPoint({1110.0f, 540.0f, 0.0f}, session->GetEngine().Render().ScreenSize());
    session->GetEngine().GetInput().InjectPointerPosition({onScreen.x, onScreen.y});
    for (int i = 0; i < 60; ++i) session->Frame();
    PointAndTap({onScreen.x, onScreen.y});
    nlohmann::json shot;
    ASSERT_TRUE(NetFramesUntil([&] {
        auto received = fishServer->Control("GET", "received");
        if (!received) return false;
        for (const auto& entry : nlohmann::json::parse(received.Value())) {
            const auto& payload = entry.value("data", nlohmann::json::object());
            if (entry.value("type", "") == "WeaponShoot" && payload.value("weaponType", "") == "Laser") shot = payload;
        }
        return !shot.is_null();
    })) << TraceText();
    EXPECT_FALSE(aimLine()->ActiveInHierarchy()) << "the line goes with the shot";
    // The fish on the laser's line is won; its own catch credits nothing (the total does).
    ASSERT_TRUE(NetFramesUntil([&] {
        const Play::IObjectBase* fish = objects.FindIObject(victim, 2);
        return fish && fish->HasBeenWon();
    })) << shot.dump();
    // The total and the cannon 1 s later, the bonus's end 1 s after that.
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(1));
    ASSERT_TRUE(NetFramesUntil([&] {
        return seat.ActiveWeapon() && seat.ActiveWeapon()->Type() == Play::Player::WeaponType::Cannon;
    })) << TraceText();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(1));
    // The seat's controls come back 4 s after the laser shot; the bonus goes after its banner.
    ASSERT_TRUE(NetFramesUntil([&] { return bonuses.Bonuses().empty(); })) << TraceText();
    EXPECT_TRUE(rocketGunShown());

    const std::optional<double> held = StandInWinBalance();
    ASSERT_TRUE(held);
    const double standInWin = *held;
    EXPECT_GT(standInWin, 12.5) << "the fish and the laser's total are paid";
    ASSERT_TRUE(NetFramesUntil([&] { return ShownWinBalance(seat) == Play::Player::Entries(standInWin); }))
        << ShownWinBalance(seat) << " shown, " << standInWin << " held";
    // Nothing more arrives: each amount was credited once.
    for (int i = 0; i < 600; ++i) session->Frame();
    EXPECT_EQ(ShownWinBalance(seat), Play::Player::Entries(standInWin));
}

// The network under the table lost, each way it goes, with shots fired into it: the shots the
// server never saw are not charged, the disconnection popup comes (at once for a cut, by the
// heartbeat for a silent network: at most its 25-s interval and 20-s wait) and stays, no new
// connection is tried while the network stays away past the connection's reconnection window,
// taps under the popup send nothing, and its button returns to the lobby, which shows the books.
// Each row: how the network goes, and whether the last shot's answer is lost in the cut after
// the server booked it.
struct OutageRow {
    const char* name;
    // Seconds of silence (nothing either way, new connections refused) before the cut or the
    // heartbeat ends the connection; 0: cut at once.
    int silentSeconds;
    // The silence ends with a reset of the connection (the network back, its front resetting
    // what lived through it); else it lasts until the heartbeat gives the connection up.
    bool resetAfter;
    bool answerLostInTheCut;
};

void PrintTo(const OutageRow& row, std::ostream* out) { *out << row.name; }

class FishOutageTest : public FishGameTest, public testing::WithParamInterface<OutageRow> {};

TEST_P(FishOutageTest, TheShotsTheServerNeverSawCostNothingAndThePopupLeadsToTheLobbysBooks)
{
    namespace Play = Fish::Gameplay;
    const OutageRow& row = GetParam();
    const int framesPerSecond = static_cast<int>(std::lround(1.0 / Session::FRAME_SECONDS));
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    Play::Player& seat = *LocalSeat();
    auto& network = *Fish::GameClient::Get<Fish::GameplayManager>().FindController<Play::NetworkController>();
    auto* popup = Fish::GameClient::Get<Fish::UIManager>().GetPopup<Fish::DisconectionPopup>();
    ASSERT_NO_FATAL_FAILURE(Shoot());
    ASSERT_TRUE(NetFramesUntil([&] { return ShownBalance(seat) == 4999.0; })) << TraceText();
    const auto outage = [&](bool on, bool reset) {
        auto answer = fishServer->Control("POST", "outage", nlohmann::json{{"on", on}, {"reset", reset}}.dump());
        EXPECT_TRUE(answer) << answer.ErrorMessage();
        return answer ? nlohmann::json::parse(answer.Value()) : nlohmann::json();
    };
    // Frames from the cut or the start of the silence to the popup.
    int frames = 0;
    if (row.answerLostInTheCut) {
        // The server takes the bet, and the connection is cut in place of its answer; the network
        // stays away.
        ASSERT_TRUE(fishServer->Control("POST", "faults", R"({"kind": "drop", "type": "CannonShoot", "count": 1})"));
        ASSERT_NO_FATAL_FAILURE(Shoot());
        outage(true, false);
    } else {
        outage(true, false);
        // A shot a second into the silence (a tap takes two frames), none answered.
        const auto shotsSent = [this] {
            const std::string text = TraceText();
            int count = 0;
            for (std::size_t at = 0; (at = text.find("fish sends WeaponShoot", at)) != std::string::npos; ++at) ++count;
            return count;
        };
        const int before = shotsSent();
        for (; frames < framesPerSecond * row.silentSeconds && !popup->Self()->ActiveSelf(); frames += 2) {
            if (frames % framesPerSecond == 0) {
                TapAt({960.0f, 700.0f});
            } else {
                session->Frame();
                session->Frame();
            }
        }
        EXPECT_GE(shotsSent() - before, row.silentSeconds / 2) << "the silence's shots left the seat";
        EXPECT_EQ(ShownBalance(seat), 4999.0) << "a shot the server never saw is charged";
        if (row.resetAfter) {
            EXPECT_FALSE(popup->Self()->ActiveSelf()) << "the silence outlived the connection";
            outage(false, true);
            frames = 0;
        }
    }
    for (; frames < framesPerSecond * 50 && !popup->Self()->ActiveSelf(); ++frames) session->Frame();
    ASSERT_TRUE(popup->Self()->ActiveSelf()) << TraceText();
    const double seconds = static_cast<double>(frames) * Session::FRAME_SECONDS;
    EXPECT_LE(seconds, row.silentSeconds > 0 && !row.resetAfter ? 45.1 : 0.1) << "the popup came late";
    EXPECT_FALSE(network.IsConnected());
    // The popup stays past the connection's reconnection window (20 s); nothing is tried again
    // and the field takes no shot under it.
    const int sent = ReceivedOf(*fishServer, "WeaponShoot");
    for (int i = 0; i < framesPerSecond * 25; ++i) {
        if (i % framesPerSecond == 0) TapAt({960.0f, 700.0f});
        session->Frame();
    }
    EXPECT_TRUE(popup->Self()->ActiveSelf());
    EXPECT_EQ(ReceivedOf(*fishServer, "WeaponShoot"), sent);
    if (!row.resetAfter) {
        EXPECT_EQ(outage(true, false)["refused"].get<int>(), 0) << "a new connection was tried";
    }
    outage(false, false);
    auto sessions = fishServer->Control("GET", "sessions");
    ASSERT_TRUE(sessions);
    EXPECT_EQ(sessions.Value(), "[]") << "a new connection";
    // Nor one later, now the server would take it: the connection has given up.
    for (int i = 0; i < framesPerSecond * 6; ++i) session->Frame();
    sessions = fishServer->Control("GET", "sessions");
    ASSERT_TRUE(sessions);
    EXPECT_EQ(sessions.Value(), "[]") << "a connection tried again";
    const std::int64_t books = StoredBalances(ADA).first;
    EXPECT_EQ(books, row.answerLostInTheCut ? 4998 : 4999);
    auto ran = Run(std::string("tap ") + DISCONNECTION_OK + "\n");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(BackInTheLobby()) << TraceText();
    ran = Run(std::string("expect-text-at ") + ENTRIES + " " + std::to_string(books) + "\nexpect-text-at " + WIN +
              " 12.50\n");
    EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
}

INSTANTIATE_TEST_SUITE_P(CutSilentAndReset, FishOutageTest,
                         testing::Values(OutageRow{"ACutWithTheShotsAnswerLost", 0, false, true},
                                         OutageRow{"ASilenceTheHeartbeatGivesUp", 50, false, false},
                                         OutageRow{"ASilenceEndedByAResetAsTheNetworkComesBack", 10, true, false}),
                         [](const testing::TestParamInfo<OutageRow>& row) { return std::string(row.param.name); });

// A join that the server answers with silence, or with everything but the player's seat (the
// stand-in holds those messages back), gives up after the connection's open time-out (20 s):
// the disconnection popup, the connection closed, and its button back to the lobby with the
// balances as they were.
class FishJoinTest : public FishGameTest {
public:
    void JoinAnsweredWithout(const std::string& heldBack)
    {
        ASSERT_TRUE(fishServer->Control("POST", "faults", heldBack));
        ASSERT_NO_FATAL_FAILURE(OpenFishGame());
        auto ran = Run(std::string("tap ") + ROOM_LOW + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        auto& network =
            *Fish::GameClient::Get<Fish::GameplayManager>().FindController<Fish::Gameplay::NetworkController>();
        ASSERT_TRUE(NetFramesUntil([&] { return network.IsConnected(); })) << TraceText();
        ASSERT_TRUE(NetFramesUntil([&] {
            auto received = fishServer->Control("GET", "received");
            return received && received.Value().find("findAndJoinRoom") != std::string::npos;
        }));
        auto& ui = Fish::GameClient::Get<Fish::UIManager>();
        const auto shown = [&](auto* popup) { return popup->Self()->ActiveSelf(); };
        const int framesPerSecond = static_cast<int>(std::lround(1.0 / Session::FRAME_SECONDS));
        for (int i = 0; i < framesPerSecond * 198 / 10; ++i) {
            session->Frame();
        }
        EXPECT_TRUE(shown(ui.GetPopup<Fish::ConnectingPopup>())) << "19.8 s: still connecting";
        EXPECT_FALSE(shown(ui.GetPopup<Fish::DisconectionPopup>()));
        EXPECT_TRUE(network.IsConnected());
        for (int i = 0; i < framesPerSecond * 4 / 10; ++i) session->Frame();
        EXPECT_TRUE(shown(ui.GetPopup<Fish::DisconectionPopup>())) << "20.2 s: the connection counts as lost";
        EXPECT_FALSE(network.IsConnected());
        EXPECT_EQ(LocalSeat(), nullptr);
        ASSERT_TRUE(NetFramesUntil([&] {
            auto sessions = fishServer->Control("GET", "sessions");
            return sessions && sessions.Value() == "[]";
        })) << "the connection to the game server is closed";
        ran = Run(std::string("tap ") + DISCONNECTION_OK + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(BackInTheLobby()) << TraceText();
        auto balances = LobbyShowsAdasBalances();
        EXPECT_TRUE(balances.Ok()) << balances.ErrorMessage() << "\n" << TraceText();
    }
};

TEST_F(FishJoinTest, AJoinAnsweredWithSilenceGivesUpAfterTwentySeconds)
{
    JoinAnsweredWithout(R"({"kind": "slow", "count": 100000})");
}

TEST_F(FishJoinTest, AJoinAnsweredWithoutASeatGivesUpAfterTwentySeconds)
{
    JoinAnsweredWithout(R"({"kind": "slow", "type": "PlayerRegister", "count": 10})");
}

// Presses at screen points shoot towards the play-field point drawn there: each row is a screen
// point, the cannon's angle it gives, and the shot's start and target positions as the server
// reads them (y down; on a turned field the field's far corner is the origin). The seat's cannon
// turns at (500, 0) with its shoot point 60 units along the barrel; the target lies 100 units on.
struct AimRow {
    Engine::Vector2 screen;
    float rotation;
    Engine::Vector2 start;
    Engine::Vector2 target;
};

class FishAimTest : public FishGameTest {
protected:
    void ExpectAim(const std::vector<AimRow>& rows)
    {
        namespace Play = Fish::Gameplay;
        ASSERT_NO_FATAL_FAILURE(OpenFishGame());
        ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
        Play::Player& seat = *LocalSeat();
        ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; }))
            << TraceText();
        // The room choice fades out (1 s) and leaves the field to the pointer.
        for (int i = 0; i < 70; ++i) session->Frame();
        for (const AimRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "screen (" << row.screen.x << ", " << row.screen.y << ")");
            const int before = ReceivedOf(*fishServer, "WeaponShoot");
            PointAndTap(row.screen);
            nlohmann::json shot;
            ASSERT_TRUE(NetFramesUntil([&] {
                auto received = fishServer->Control("GET", "received");
                if (!received) return false;
                int count = 0;
                for (const auto& entry : nlohmann::json::parse(received.Value())) {
                    if (entry.value("type", "") != "WeaponShoot") continue;
                    if (++count > before) shot = entry["data"];
                }
                return !shot.is_null();
            })) << TraceText();
            const float z = seat.ActiveWeapon()->Rotation().z;
            EXPECT_NEAR(std::remainder(z, 360.0f), row.rotation, 0.05f);
            EXPECT_NEAR(shot["startPosition"]["x"].get<double>(), row.start.x, 0.05) << shot.dump();
            EXPECT_NEAR(shot["startPosition"]["y"].get<double>(), row.start.y, 0.05) << shot.dump();
            EXPECT_NEAR(shot["targetPosition"]["x"].get<double>(), row.target.x, 0.05) << shot.dump();
            EXPECT_NEAR(shot["targetPosition"]["y"].get<double>(), row.target.y, 0.05) << shot.dump();
            // The shot interval runs out before the next press.
            for (int i = 0; i < 20; ++i) session->Frame();
        }
    }
};

TEST_F(FishAimTest, APressAimsTheBottomSeatsCannonAtThePointOnTheScreen)
{
    ExpectAim({
        {{500.0f, 540.0f}, 0.0f, {500.0f, 1020.0f}, {500.0f, 920.0f}},
        {{1100.0f, 600.0f}, -45.0f, {542.43f, 1037.57f}, {613.14f, 966.86f}},
        {{200.0f, 300.0f}, 45.0f, {457.57f, 1037.57f}, {386.86f, 966.86f}},
        // Beyond the cannon's reach it stops at 60 degrees.
        {{1900.0f, 100.0f}, -60.0f, {551.96f, 1050.0f}, {638.56f, 1000.0f}},
    });
}

TEST_F(FishAimTest, OnATurnedFieldThePressAimsAsDrawnAndTheServerHearsItsOwnFrame)
{
    // Two stand-in players hold seats 0 and 1: the local player's seat 2 is on top, the field
    // turns and the seat is drawn bottom left.
    ASSERT_TRUE(fishServer->Control("POST", "seats", R"({"roomType": "Small", "count": 2})"));
    ExpectAim({
        {{500.0f, 540.0f}, 0.0f, {1420.0f, 60.0f}, {1420.0f, 160.0f}},
        {{1100.0f, 600.0f}, -45.0f, {1377.57f, 42.43f}, {1306.86f, 113.14f}},
        {{200.0f, 300.0f}, 45.0f, {1462.43f, 42.43f}, {1533.14f, 113.14f}},
        {{1900.0f, 100.0f}, -60.0f, {1368.04f, 30.0f}, {1281.44f, 80.0f}},
    });
}

TEST_F(FishAimTest, OnAFourByThreeScreenTheWholeFieldShowsBetweenBarsAndThePressAimsAtThePointDrawnThere)
{
    // 1152 by 864: the field's camera keeps 16 by 9, so the whole field shows 1152 by 648 between
    // bars of 108 pixels above and below it, 1 2/3 field units a pixel.
    screenWidth = 1152;
    screenHeight = 864;
    ExpectAim({
        {{300.0f, 432.0f}, 0.0f, {500.0f, 1020.0f}, {500.0f, 920.0f}},
        {{660.0f, 468.0f}, -45.0f, {542.43f, 1037.57f}, {613.14f, 966.86f}},
        {{120.0f, 288.0f}, 45.0f, {457.57f, 1037.57f}, {386.86f, 966.86f}},
    });
}

// The local seat's balances are drawn at the seat (bottom left of the seat at (500, 0)), with
// the field, so every popup covers them: the disconnection popup's shade darkens them.
TEST_F(FishGameTest, TheLocalSeatsBalancesSitAtTheSeatUnderEveryPopup)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return SeatText(seat, BALANCE) == "5000"; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    Engine::Camera* camera =
        Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::GameplayController>().GameplayCamera();
    ASSERT_NE(camera, nullptr);
    const Engine::Transform* text = seat.SelfObject()->GetTransform().Find(BALANCE);
    ASSERT_NE(text, nullptr);
    const Engine::Vector3 at = camera->WorldToScreenPoint(text->Position(), session->GetEngine().Render().ScreenSize());
    EXPECT_LT(at.x, 480.0f) << "left of the seat's cannon";
    EXPECT_GT(at.x, 0.0f);
    EXPECT_LT(at.y, 150.0f) << "at the bottom edge";

    // The brightest pixel of the text, then the same pixel under the popup's shade.
    const auto brightest = [&](const Engine::PixelImage& image, int& bestX, int& bestY, bool find) {
        int best = -1;
        const int cx = static_cast<int>(at.x), cy = image.height - static_cast<int>(at.y);
        for (int y = std::max(0, cy - 24); y < std::min(image.height, cy + 24); ++y) {
            for (int x = std::max(0, cx - 80); x < std::min(image.width, cx + 80); ++x) {
                if (!find && (x != bestX || y != bestY)) continue;
                const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
                const int sum = p[0] + p[1] + p[2];
                if (sum <= best) continue;
                best = sum;
                if (find) {
                    bestX = x;
                    bestY = y;
                }
            }
        }
        return best;
    };
    session->GetEngine().Ui().UpdateCanvases();
    ASSERT_TRUE(session->Drawer().Draw());
    int x = 0, y = 0;
    const int open = brightest(session->Drawer().Pixels(), x, y, true);
    ASSERT_GT(open, 600) << "the balance is drawn there";
    Fish::GameClient::Get<Fish::UIManager>().DrawPopup<Fish::DisconectionPopup>();
    for (int i = 0; i < 60; ++i) session->Frame();
    session->GetEngine().Ui().UpdateCanvases();
    ASSERT_TRUE(session->Drawer().Draw());
    const int shaded = brightest(session->Drawer().Pixels(), x, y, false);
    EXPECT_LT(shaded, open / 2) << "the popup's shade lies over the balance";
}

// The local seat's controls, pressed where the field draws them (the seat turns at (500, 0)):
// each sends its message, and the seat shows what the stand-in answers.
TEST_F(FishGameTest, EachSeatControlPressedOnTheFieldSendsItsMessageAndShowsTheAnswer)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    // The latest message of `type` the stand-in received once there are `count` of them.
    const auto received = [&](const char* type, int count) {
        nlohmann::json latest;
        EXPECT_TRUE(NetFramesUntil([&] {
            auto all = fishServer->Control("GET", "received");
            if (!all) return false;
            int seen = 0;
            for (const auto& entry : nlohmann::json::parse(all.Value())) {
                if (entry.value("type", "") != type) continue;
                ++seen;
                latest = entry["data"];
            }
            return seen >= count;
        })) << type
            << " " << count << "\n"
            << TraceText();
        return latest;
    };
    const auto shown = [&](const char* path) {
        Engine::Transform* found = seat.SelfObject()->GetTransform().Find(path);
        return found && found->GetSceneObject().ActiveInHierarchy();
    };
    const std::size_t bets = SmallRoomBets().size();
    ASSERT_GE(bets, 2u);

    PointAndTap({600.0f, 40.0f}); // Button_IncreaseBet
    EXPECT_EQ(received("SetPlayerBet", 1)["index"], 1);
    EXPECT_TRUE(NetFramesUntil([&] { return seat.CurrentBetIndex() == 1; }));
    EXPECT_EQ(seat.GetBetValue(), SmallRoomBets()[1] * 100.0);
    PointAndTap({400.0f, 40.0f}); // Button_DecreaseBet
    EXPECT_EQ(received("SetPlayerBet", 2)["index"], 0);
    EXPECT_TRUE(NetFramesUntil([&] { return seat.CurrentBetIndex() == 0; }));
    PointAndTap({400.0f, 40.0f}); // from the first bet to the last
    EXPECT_EQ(received("SetPlayerBet", 3)["index"], static_cast<int>(bets) - 1);
    EXPECT_TRUE(NetFramesUntil([&] { return seat.CurrentBetIndex() == static_cast<int>(bets) - 1; }));

    // Auto on: the cannon shoots by itself, and the toggle shows it; off again: it stops.
    const int shotsBefore = ReceivedOf(*fishServer, "WeaponShoot");
    PointAndTap({760.0f, 40.0f}); // Toggle_Auto
    EXPECT_TRUE(AutoToggleShownOn(seat));
    EXPECT_TRUE(shown("Container/[UI]/Panel_WeaponSettings/Toggle_Auto/Sprite_Effect"));
    EXPECT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "WeaponShoot") >= shotsBefore + 2; }));
    PointAndTap({760.0f, 40.0f});
    EXPECT_FALSE(AutoToggleShownOn(seat));
    EXPECT_FALSE(shown("Container/[UI]/Panel_WeaponSettings/Toggle_Auto/Sprite_Effect"));

    // The weapon toggle asks for the energy weapon, which the seat takes on the server's word;
    // then its lock-on settings open the lock-on popup.
    EXPECT_FALSE(shown("Container/[UI]/Panel_WeaponSettings/Button_LockOnSettings"));
    PointAndTap({680.0f, 40.0f}); // Toggle_CurrentWeapon
    EXPECT_EQ(received("SetWeaponType", 1)["weaponType"], "Energy");
    EXPECT_TRUE(NetFramesUntil([&] { return seat.ActiveWeapon()->Type() == Play::Player::WeaponType::Energy; }));
    EXPECT_TRUE(shown("Container/[UI]/Panel_WeaponSettings/Button_LockOnSettings"));
    auto& ui = Fish::GameClient::Get<Fish::UIManager>();
    PointAndTap({840.0f, 40.0f}); // Button_LockOnSettings
    EXPECT_TRUE(ui.GetPopup<Fish::LockOnPopup>()->Self()->ActiveSelf());
    ui.HidePopup<Fish::LockOnPopup>();
    for (int i = 0; i < 12; ++i) session->Frame();

    // The switch-weapon button flips the toggle: back to the cannon.
    PointAndTap({320.0f, 40.0f}); // Button_SwitchWeapon
    EXPECT_EQ(received("SetWeaponType", 2)["weaponType"], "Cannon");
    EXPECT_TRUE(NetFramesUntil([&] { return seat.ActiveWeapon()->Type() == Play::Player::WeaponType::Cannon; }));

    // Presses on the seat itself, off its controls, shoot nothing; one on the field shoots once.
    const int shots = ReceivedOf(*fishServer, "WeaponShoot");
    for (const Engine::Vector2 at : {Engine::Vector2{500.0f, 40.0f}, Engine::Vector2{120.0f, 40.0f},
                                     Engine::Vector2{500.0f, 100.0f}, Engine::Vector2{260.0f, 40.0f}}) {
        PointAndTap(at);
        for (int i = 0; i < 15; ++i) session->Frame();
    }
    // Moved from the seat and pressed in one frame, as a touch lands: judged where it lands.
    TapAt({960.0f, 600.0f});
    EXPECT_TRUE(NetFramesUntil([&] { return ReceivedOf(*fishServer, "WeaponShoot") > shots; })) << TraceText();
    for (int i = 0; i < 30; ++i) session->Frame();
    EXPECT_EQ(ReceivedOf(*fishServer, "WeaponShoot"), shots + 1) << "only the press on the field";

    // Add entries asks the lobby for its cashier.
    PointAndTap({220.0f, 55.0f}); // Button_AddEntries
    EXPECT_NE(TraceText().find("game asks PurchasesPopup"), std::string::npos) << TraceText();
}

// The scripted fish session (app/scripts/fish.script) against a table of the stand-in whose
// clock runs: the next cannon shot wins the newest fish, which carries a bomb.
TEST_F(FishGameTest, TheFishSessionRunsAsScripted)
{
    ASSERT_TRUE(fishServer->Control("POST", "clock", R"({"manual": false})"));
    ASSERT_TRUE(fishServer->Control("POST", "seats", R"({"roomType": "Small", "count": 1})"));
    ASSERT_TRUE(fishServer->Control("POST", "fish", R"({"typeId": 4, "circle": true, "count": 20})"));
    ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1, "bonus": "Bomb"})"));
    const std::filesystem::path screens = data.Path() / "screens";
    screenshotDirectory = screens.string();
    WatchTheLog();
    StartSession();
    std::ifstream in(FishServer::SourceDir() + "/app/scripts/fish.script");
    ASSERT_TRUE(in) << "no fish script";
    std::stringstream script;
    script << in.rdbuf();
    auto ran = Run(script.str());
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    // The shot's bet, the fish and its bomb are paid by the stand-in.
    const std::optional<double> held = StandInWinBalance();
    ASSERT_TRUE(held);
    EXPECT_GT(*held, 12.5);
    EXPECT_TRUE(std::filesystem::exists(screens / "fish-after-a-catch.png"));
    EXPECT_EQ(LiveApp(), nullptr) << "the game is gone";
    // Nothing the table showed or asked its bundle for was missing.
    EXPECT_EQ(LoggedProblems(), "");
}

// The play field's menu, its sound toggle and the crosshair, pressed where the field draws them
// (the field fills the 1920 by 1080 screen, y up): the menu slides in and out on the HUD's
// timeline (0.4 s each way, the button away first), its toggle mutes and unmutes the game and
// the lobby and shows which, a press elsewhere closes it, its info button opens the info popup;
// the crosshair sits under the pointer and hides over a control or a seat.
TEST_F(FishGameTest, TheMenuSlidesInAndOutItsToggleMutesAndTheCrosshairFollowsThePointer)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    auto& field = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::GameplayController>();
    Engine::Transform* hud = field.GameplayObject()->GetTransform().Find("ViewContainer/[UI]");
    ASSERT_NE(hud, nullptr);
    Engine::Transform* menu = hud->Find("Button_Menu");
    Engine::Transform* panel = hud->Find("Panel_Settings");
    Engine::Transform* crosshair = hud->Find("Object_Crosshair");
    Engine::Transform* toggle = hud->Find("Panel_Settings/Toggle_Sound");
    ASSERT_TRUE(menu && panel && crosshair && toggle);
    auto& input = session->GetEngine().GetInput();
    const auto shown = [](const Engine::Transform* t) { return t->GetSceneObject().ActiveInHierarchy(); };

    // The crosshair.
    for (const Engine::Vector2 at : {Engine::Vector2{700.0f, 600.0f}, Engine::Vector2{1300.0f, 250.0f}}) {
        input.InjectPointerPosition(at);
        session->Frame();
        EXPECT_TRUE(shown(crosshair));
        EXPECT_NEAR(crosshair->Position().x, at.x, 0.01f);
        EXPECT_NEAR(crosshair->Position().y, at.y, 0.01f);
    }
    for (const Engine::Vector2 control : {Engine::Vector2{1839.0f, 1010.0f}, Engine::Vector2{400.0f, 40.0f}}) {
        input.InjectPointerPosition(control);
        session->Frame();
        EXPECT_FALSE(shown(crosshair)) << "over the control at " << control.x << ", " << control.y;
    }

    // A timeline of the menu's two slides: at each time after the press, which of the button and
    // the panel is shown, and the local x of the one that moves (a range while it moves).
    struct Step {
        float seconds;
        bool buttonShown;
        bool panelShown;
        float fromX, toX;
    };
    const auto slides = [&](const char* what, const std::vector<Step>& steps) {
        float elapsed = 0.0f;
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << what << " at " << step.seconds << " s");
            for (; elapsed < step.seconds; elapsed += Session::FRAME_SECONDS) session->Frame();
            EXPECT_EQ(shown(menu), step.buttonShown);
            EXPECT_EQ(shown(panel), step.panelShown);
            const float x = (step.panelShown ? panel : menu)->LocalPosition().x;
            EXPECT_GE(x, std::min(step.fromX, step.toX) - 0.5f);
            EXPECT_LE(x, std::max(step.fromX, step.toX) + 0.5f);
        }
    };
    PointAndTap({1839.0f, 1010.0f});
    slides("opening", {{0.2f, true, false, 1840.0f, 2023.0f},
                       {0.6f, false, true, 1819.0f, 2038.0f},
                       {1.0f, false, true, 1818.0f, 1818.0f}});
    for (const char* entry : {"Button_Info", "Button_Home", "Toggle_Sound"})
        EXPECT_TRUE(shown(panel->Find(entry))) << entry;

    // The toggle (at the panel's x, 120 below its middle) mutes the game's sound and music and
    // the lobby's, and shows it; pressed again it turns them back on.
    auto& sound = Fish::GameClient::Get<Fish::SoundManager>();
    auto* toggleSprite = toggle->GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    const auto lobbyVolume = [] {
        namespace Bridge = Tarvolim::Ondrith::Common;
        auto volume = Bridge::GameHolderTool::GetDataByType(Bridge::DataType::Sound);
        return volume && !volume->empty() ? volume->front().ToString() : std::string("<none>");
    };
    EXPECT_EQ(toggleSprite->SpriteName(), "hud_sound_on");
    const std::string lobbyOn = lobbyVolume();
    PointAndTap({1818.0f, 780.0f});
    session->Frame();
    EXPECT_EQ(sound.SoundVolume, 0.0f);
    EXPECT_EQ(sound.MusicVolume, 0.0f);
    EXPECT_EQ(toggleSprite->SpriteName(), "hud_sound_off");
    EXPECT_EQ(lobbyVolume(), "0f") << "the lobby is told the game is muted";
    PointAndTap({1818.0f, 780.0f});
    session->Frame();
    EXPECT_EQ(sound.SoundVolume, 1.0f);
    EXPECT_EQ(sound.MusicVolume, 1.0f);
    EXPECT_EQ(toggleSprite->SpriteName(), "hud_sound_on");
    EXPECT_EQ(lobbyVolume(), "1f") << "and then that it is not";
    EXPECT_EQ(lobbyOn, "1f");
    EXPECT_TRUE(shown(panel)) << "the panel's own controls leave it open";

    // A press outside the controls closes it.
    PointAndTap({960.0f, 400.0f});
    slides("closing", {{0.2f, false, true, 1819.0f, 2038.0f},
                       {0.6f, true, false, 1840.0f, 2038.0f},
                       {1.0f, true, false, 1839.0f, 1839.0f}});

    // The info button closes the menu and opens the info popup.
    PointAndTap({1839.0f, 1010.0f});
    slides("opening again", {{1.0f, false, true, 1818.0f, 1818.0f}});
    PointAndTap({1818.0f, 1020.0f});
    EXPECT_TRUE(Fish::GameClient::Get<Fish::UIManager>().GetPopup<Fish::InfoPopup>()->Self()->ActiveSelf());
    slides("closing for the info", {{1.0f, true, false, 1839.0f, 1839.0f}});
}

// The loading page while the data bundle loads (its manifest held back by the stand-in): the
// download's progress as a percentage with two decimals, the bar filled as far, and the coin
// riding along the bar from -40 at 0 to 1012 at 1; the page goes when the room choice comes.
TEST_F(FishGameTest, TheLoadingPageShowsTheProgressAndItsCoinRidesAlongTheBar)
{
    Standin::Fault held;
    held.kind = Standin::FaultKind::Delay;
    held.path = "/krelvanti/bundles/android/vastrel_urbazz/databundle.manifest";
    Faults().Add(held);
    StartSession();
    auto ran = Run(EnterLobbySteps(ADA));
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ran = TapTile("Vastrel Urbazz");
    ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
    ASSERT_TRUE(NetFramesUntil([&] { return Faults().Held() == 1; })) << TraceText();
    Engine::SceneObject* page = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        page = session->GetEngine().Scenes().FindObject("VastrelUrbazz/Canvas/LoadingPage");
        return page && page->ActiveSelf();
    })) << TraceText();
    Engine::Transform& fill = *page->GetTransform().Find("Image_Background/Image_Fill");
    const auto* bar = fill.GetSceneObject().GetComponent<Engine::Image>();
    const auto* text = fill.Find("Text_Progress")->GetSceneObject().GetComponent<Engine::Text>();
    const auto* coin = fill.Find("Image_Coin")->GetSceneObject().GetComponent<Engine::RectTransform>();
    ASSERT_TRUE(bar && text && coin);

    // Each row: the loader's progress, the text, the coin's x.
    struct Shown {
        float progress;
        const char* text;
        float coinX;
    };
    const auto expect = [&](const Shown& row) {
        SCOPED_TRACE(row.progress);
        EXPECT_FLOAT_EQ(bar->FillAmount(), row.progress);
        EXPECT_EQ(text->text, row.text);
        EXPECT_NEAR(coin->AnchoredPosition().x, row.coinX, 0.01f);
    };
    expect({0.0f, "0.00%", -40.0f}); // the download has started; the manifest is still on its way
    auto& loader = Fish::GameClient::Get<Fish::LoadObjectsManager>();
    for (const Shown& row : std::vector<Shown>{{0.25f, "25.00%", 223.0f},
                                               {0.5f, "50.00%", 486.0f},
                                               {0.33333f, "33.33%", 310.66f},
                                               {1.0f, "100.00%", 1012.0f}}) {
        loader.BundlesDataLoadingEvent.Raise(row.progress);
        session->Frame();
        expect(row);
    }
    Faults().ReleaseDelays();
    ASSERT_TRUE(NetFramesUntil([this] { return OnPage("MainPage"); })) << TraceText();
    EXPECT_FALSE(page->ActiveSelf());
}

// Thirty bullets in flight (the stand-in's clock stands still, so none lands): the next press
// shoots nothing and the bullet-limit popup pops up over the field, with its text, on its
// timeline (from half size to full in 0.5 s, bouncing, then to 0.4 in 0.3 s) and goes.
TEST_F(FishGameTest, TheThirtyFirstBulletInFlightShowsTheBulletLimitPopupWhichGoesByItself)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    const auto press = [&] { PointAndTap({960.0f, 700.0f}); };
    auto* cannon = dynamic_cast<Play::Cannon*>(seat.ActiveWeapon());
    ASSERT_NE(cannon, nullptr);
    auto* popup = Fish::GameClient::Get<Fish::UIManager>().GetPopup<Fish::BulletLimitPopup>();
    Engine::SceneObject& view = *popup->Self();
    for (int shot = 1; shot <= 30; ++shot) {
        press();
        ASSERT_TRUE(NetFramesUntil([&] { return BulletsOnTheField().size() == static_cast<std::size_t>(shot); }))
            << "shot " << shot << "\n"
            << TraceText();
        EXPECT_FALSE(view.ActiveSelf()) << "shot " << shot;
        for (int i = 0; i < 20; ++i) session->Frame();
    }
    press();
    ASSERT_TRUE(view.ActiveSelf());
    EXPECT_EQ(view.GetTransform().Find("Text_Title")->GetSceneObject().GetComponent<Engine::Text>()->text,
              "TOO MANY BULLETS");
    struct Step {
        float seconds;
        bool shown;
        float fromScale, toScale;
    };
    float elapsed = 0.0f;
    for (const Step& step : std::vector<Step>{{0.05f, true, 0.5f, 1.0f},
                                              {0.45f, true, 0.9f, 1.0f},
                                              {0.6f, true, 0.6f, 1.0f},
                                              {0.75f, true, 0.4f, 0.6f},
                                              {0.85f, false, 0.4f, 0.4f}}) {
        SCOPED_TRACE(testing::Message() << step.seconds << " s after the press");
        for (; elapsed < step.seconds; elapsed += Session::FRAME_SECONDS) session->Frame();
        EXPECT_EQ(view.ActiveSelf(), step.shown);
        const float scale = view.GetTransform().LocalScale().x;
        EXPECT_GE(scale, step.fromScale - 0.01f);
        EXPECT_LE(scale, step.toScale + 0.01f);
    }
    for (int i = 0; i < 60; ++i) session->Frame();
    EXPECT_EQ(ReceivedOf(*fishServer, "WeaponShoot"), 30) << "the press over the limit shot nothing";
    EXPECT_EQ(BulletsOnTheField().size(), 30u);
}

// Every bonus from the lobby, from the catch of its fish or boss to its end, with the bundle's
// art: its banner and effect views appear under the field's effects, the won amount is drawn
// in its font, everything is gone again once the bonus has left, and nothing the bonus asks the
// bundle for is missing. Each row: the bonus, how it is won ("hits": a cannon shot wins the
// fish that carries it; "boss": the boss that carries it is won; "bonuswin": the stand-in gives
// it to the seat on the boss; "rope": the seat catches the boss and pulls), the boss, the views
// it shows, the view whose animation events (its clips' event frames, its frame animations'
// loop points) drive it, the glyph sprites of the font its amount is drawn in, and the message
// and field the amount comes in.
struct BonusPlayRow {
    const char* bonus;
    const char* catchBy;
    const char* boss;
    std::vector<std::string> views;
    const char* animated;
    const char* font;
    const char* message;
    const char* amount;
};

void PrintTo(const BonusPlayRow& row, std::ostream* out) { *out << row.bonus; }

class FishBonusPlayTest : public FishGameTest, public testing::WithParamInterface<BonusPlayRow> {};

TEST_P(FishBonusPlayTest, PlaysWithItsViewsFromTheCatchToItsEnd)
{
    namespace Play = Fish::Gameplay;
    const BonusPlayRow& row = GetParam();
    const std::string_view catchBy = row.catchBy;
    Engine::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& field = gameplay.GetController<Play::GameplayController>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    for (int i = 0; i < 70; ++i) session->Frame();
    // Drawn on the screen (the field fills the 1920 by 1080 screen) within reach of its seat.
    Engine::Camera* camera = field.GameplayCamera();
    ASSERT_NE(camera, nullptr);
    const auto expectBySeat = [&](const Engine::Vector3& world, const Play::Player& owner, const std::string& what) {
        const Engine::Vector3 at = camera->WorldToScreenPoint(world, session->GetEngine().Render().ScreenSize());
        const Engine::Vector3 seatAt =
            camera->WorldToScreenPoint(owner.Transform()->Position(), session->GetEngine().Render().ScreenSize());
        EXPECT_TRUE(at.x > 0.0f && at.x < 1920.0f && at.y > 0.0f && at.y < 1080.0f)
            << what << " at (" << at.x << ", " << at.y << ") is off the screen";
        EXPECT_LT(std::fabs(at.x - seatAt.x), 300.0f) << what << " is not by its seat at x " << seatAt.x;
    };
    // Every seat, on either edge, has the anchors its effects are placed at.
    for (const auto& each : gameplay.GetController<Play::PlayerController>().Players()) {
        const std::pair<const char*, Engine::Transform*> anchors[] = {
            {"BonusBanner_Pivot", each->BonusBannerTransform()},
            {"BonusMultiplier_Pivot", each->BonusMultiplierTransform()},
            {"AdditionalUI_Pivot", each->AdditionalUITransform()},
            {"WinScore_Pivot", each->WinScorePivot()},
            {"FishDeath_Pivot",
             each->FishDeathPivotObject() ? &each->FishDeathPivotObject()->GetTransform() : nullptr}};
        for (const auto& [name, anchor] : anchors) {
            const std::string what = std::string(name) + " of seat " + std::to_string(each->Id());
            ASSERT_NE(anchor, nullptr) << what;
            expectBySeat(anchor->Position(), *each, what);
        }
    }

    // The amount the server gives the seat in the row's message, in entries.
    std::optional<long> won;
    auto& network = *gameplay.FindController<Play::NetworkController>();
    const Engine::EventHandle heard =
        network.GameEventReceivedEvent.Add([&](Engine::Socket*, const Play::GameEvent& e) {
            const Engine::JsonValue* player = e.data.Find("playerId");
            const Engine::JsonValue* amount = e.data.Find(row.amount);
            if (e.type != row.message || !player || !amount || player->AsDouble() != seat.Id()) return;
            if (const Engine::JsonValue* bonus = e.data.Find("triggersBonus"); bonus && bonus->Dump() != "true") return;
            won = std::lround(amount->AsDouble() * 100.0);
        });
    // What the effects parent has shown: its views by name, the numbers drawn in each font, and
    // the animation events each view relayed (shared with the handlers, which may outlive the test).
    std::set<std::string> seen;
    // Where each banner and score plaque was last shown.
    std::map<std::string, Engine::Vector3> bannersAt;
    std::map<std::string, std::set<std::string>> numbers;
    auto relayed = std::make_shared<std::map<std::string, int>>();
    std::vector<Engine::Ref<Fish::OnBehaviourHandler>> handlers;
    std::vector<Engine::Ref<Fish::Helpers::AnimationSequence>> sequences;
    const auto listen = [&]<class Component>(std::vector<Engine::Ref<Component>>& refs, Engine::SceneObject& view,
                                             auto subscribe) {
        std::erase_if(refs, [](const auto& ref) { return !ref; });
        for (Component* component : view.GetComponentsInChildren<Component>(true)) {
            if (std::any_of(refs.begin(), refs.end(), [&](const auto& ref) { return ref == component; })) continue;
            subscribe(*component, [relayed, name = view.Name()] { ++(*relayed)[name]; });
            refs.emplace_back(component);
        }
    };
    const auto effects = [&]() -> Engine::Transform* {
        Engine::SceneObject* object = field.GameplayObject();
        return object ? object->GetTransform().Find("ViewContainer/[VFX]") : nullptr;
    };
    const auto look = [&] {
        Engine::Transform* parent = effects();
        if (!parent) return;
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            Engine::SceneObject& view = parent->GetChild(i)->GetSceneObject();
            seen.insert(view.Name());
            if (view.Name().starts_with("AtlasBasedImage_") && view.ActiveInHierarchy())
                bannersAt[view.Name()] = view.GetTransform().Position();
            listen(handlers, view, [](Fish::OnBehaviourHandler& relay, auto count) {
                relay.OnAnimationsEvent.Add(count);
                relay.OnAnimationStringEvent.Add([count](const std::string&) { count(); });
            });
            listen(sequences, view, [](Fish::Helpers::AnimationSequence& frames, auto count) {
                frames.LoopPointReachedEvent.Add(count);
            });
        }
        for (auto* text :
             parent->GetSceneObject().GetComponentsInChildren<Fish::Helpers::SpriteRendererBasedText>(false)) {
            if (Fish::Testing::GlyphsShown<Engine::SpriteRenderer>(text->GetSceneObject()).empty() ||
                text->chars.empty())
                continue;
            const std::string& glyph = text->chars.front().sprite;
            numbers[glyph.substr(0, glyph.rfind('_'))].insert(text->text);
        }
    };
    const auto tap = [&] { PointAndTap({960.0f, 700.0f}); };
    // Frames with the stand-in's clock moving along (and, for a rope, a pull every second), at
    // most `seconds` of play. A frame a second is drawn, so that whatever shows a sprite without
    // a picture says so in the log.
    const auto playFor = [&](float seconds, auto done) {
        const int frames = static_cast<int>(seconds / Session::FRAME_SECONDS);
        for (int i = 0; i < frames && !done(); ++i) {
            if (i % 30 == 0) (void)AdvanceTableClock(0.5);
            if (catchBy == "rope" && i % 60 == 0) tap();
            session->Frame();
            look();
            if (i % 60 == 0) {
                session->GetEngine().Ui().UpdateCanvases();
                (void)session->Drawer().Draw();
            }
        }
        return done();
    };

    std::string id;
    ASSERT_NO_FATAL_FAILURE(CatchBonus(
        std::string(catchBy), row.bonus, row.boss, tap, [&] { return !bonuses.Bonuses().empty(); }, id));
    ASSERT_TRUE(playFor(10.0f, [&] {
        for (Play::Bonus* b : bonuses.Bonuses()) {
            if (id.empty() ? b->GetPlayer() == &seat : b->Id == id && b->IsActive) id = b->Id;
        }
        const Play::Bonus* found = id.empty() ? nullptr : bonuses.FindBonusById(id);
        return found && found->Type == Play::Networking::EnumFromName<Play::Networking::BonusType>(row.bonus);
    })) << TraceText();
    EXPECT_TRUE(playFor(90.0f, [&] { return bonuses.FindBonusById(id) == nullptr; })) << "the bonus ends";
    // The last plaque fades 8.3 s after the total.
    for (int i = 0; i < 600; ++i) {
        session->Frame();
        look();
    }
    network.GameEventReceivedEvent.Remove(heard);

    for (const std::string& view : row.views) {
        EXPECT_TRUE(seen.count(view + "(Clone)")) << view << " was shown";
        Engine::Transform* parent = effects();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->Find(view + "(Clone)"), nullptr) << view << " is gone";
    }
    if (*row.animated) {
        EXPECT_GT((*relayed)[std::string(row.animated) + "(Clone)"], 0) << row.animated << " relayed no event";
    }
    for (const auto& [name, at] : bannersAt) expectBySeat(at, seat, name);
    ASSERT_TRUE(won.has_value()) << "no " << row.message << " for the seat";
    EXPECT_TRUE(numbers[row.font].count(std::to_string(*won)))
        << *won << " in " << row.font << "; shown: " << testing::PrintToString(numbers);
    // The seat shows the win balance the lobby's wallet booked for the catch and its bonus.
    const auto [left, booked] = StoredBalances(ADA);
    EXPECT_EQ(FishServerHolds(), std::make_pair(left, booked));
    EXPECT_EQ(ShownWinBalance(seat), static_cast<double>(booked)) << "the wallet holds " << booked;
    std::string problems;
    for (const Engine::LogEntry& entry : log.Entries()) {
        // The stand-in's own bonuses on fish that swam away before the seat joined end unheard of.
        if (entry.level < Engine::LogLevel::Warning || entry.message.starts_with("BonusDisposed Bonus oi:")) continue;
        problems += entry.message + "\n";
    }
    EXPECT_EQ(problems, "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryBonus, FishBonusPlayTest,
    testing::Values(
        BonusPlayRow{"Hammer",
                     "hits",
                     "",
                     {"HammerVFX", "AtlasBasedImage_HammerBonus"},
                     "HammerVFX",
                     "font_fishwinnumbers",
                     "IObjectWon",
                     "wonAmount"},
        BonusPlayRow{"Bomb",
                     "hits",
                     "",
                     {"BombVFX", "AtlasBasedImage_BombBonus"},
                     "BombVFX",
                     "font_winvaluebonusaction",
                     "BombBonusAction",
                     "totalWin"},
        BonusPlayRow{"FortuneWheel",
                     "hits",
                     "",
                     {"FortuneWheelVFX"},
                     "FortuneWheelVFX",
                     "font_bigfishwinnumbers",
                     "FortuneWheelBonusResult",
                     "totalWin"},
        BonusPlayRow{
            "Laser",
            "hits",
            "",
            {"LaserVFX", "AtlasBasedImage_LaserBonus", "AtlasBasedImage_BonusBanner", "AtlasBasedImage_WonAfterBonus"},
            "LaserVFX",
            "font_scorewinnumbers",
            "WonAmount",
            "totalWin"},
        BonusPlayRow{"Drill",
                     "hits",
                     "",
                     {"AtlasBasedImage_DrillBonus", "AtlasBasedImage_BonusBanner", "AtlasBasedImage_WonAfterBonus"},
                     "",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"Firestorm",
                     "hits",
                     "",
                     {"AtlasBasedImage_FirestormBonus", "Firestrom_Time", "Firestrom_Multiplier",
                      "AtlasBasedImage_WonAfterBonus"},
                     "AtlasBasedImage_FirestormBonus",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"Vortex",
                     "hits",
                     "",
                     {"VortexVFX", "AtlasBasedImage_VortexBonus", "AtlasBasedImage_WonAfterBonus"},
                     "VortexVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"Chain",
                     "hits",
                     "",
                     {"AtlasBasedImage_ChainBonus", "BossCoinExplo", "AtlasBasedImage_WonAfterBonus"},
                     "BossCoinExplo",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"PhoenixBonus",
                     "boss",
                     "Phoenix",
                     {"PhoenixBonusVFX", "SmallPhoenix", "PhoenixSmallExplo", "PhenixBig",
                      "AtlasBasedImage_PhoenixPowerUp", "AtlasBasedImage_WonAfterBonus"},
                     "PhoenixBonusVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"MermaidBonus",
                     "boss",
                     "Mermaid",
                     {"MermaidBonusVFX", "AtlasBasedImage_MermaidPowerUp", "AtlasBasedImage_WonAfterBonus"},
                     "MermaidBonusVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"ThunderDragonBonus",
                     "boss",
                     "ThunderDragon",
                     {"ThunderDragonBonusVFX", "SmallDragon", "Fireworks", "AtlasBasedImage_ThunderDragonPowerUp",
                      "AtlasBasedImage_WonAfterBonus"},
                     "ThunderDragonBonusVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"EmperorCrabsBonus",
                     "boss",
                     "EmperorCrab",
                     {"EmperorCrabsBonusVFX", "AtlasBasedImage_EmperorCrabsPowerUp", "AtlasBasedImage_WonAfterBonus"},
                     "EmperorCrabsBonusVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"BossFortuneWheel",
                     "bonuswin",
                     "Phoenix",
                     {"BossMultiplierHeart", "AtlasBasedImage_PhoenixBonus"},
                     "BossMultiplierHeart",
                     "font_bossmultipliercount",
                     "FortuneWheelBossBonusResult",
                     "wonAmount"},
        BonusPlayRow{"BuffaloBonus",
                     "rope",
                     "Buffalo",
                     {"BuffaloBonusVFX", "AtlasBasedImage_WonAfterBonus"},
                     "BuffaloBonusVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"},
        BonusPlayRow{"ShamrockBonus",
                     "rope",
                     "Shamrock",
                     {"ShamrockBonusVFX", "AtlasBasedImage_WonAfterBonus"},
                     "ShamrockBonusVFX",
                     "font_scorewinnumbers",
                     "WonAmount",
                     "totalWin"}),
    [](const testing::TestParamInfo<BonusPlayRow>& row) { return std::string(row.param.bonus); });

// A connection dropped in the middle of each bonus the stand-in deals, and the player back at
// the table each time through the disconnection popup: nothing the left table had started (its
// delayed steps, its effects' tweens) reaches the table's freed objects, in the lobby or at the
// table joined again. Each row: the bonus, how the seat wins it ("bonuswin": the stand-in puts it
// on the newest fish, or on the boss, and the seat wins that; "boss": the boss that carries it is
// won; "rope": the rope boss is caught) and the boss that carries it.
TEST_F(FishGameTest, AConnectionDroppedInTheMiddleOfEachBonusLeavesNothingRunningIntoTheLeftTable)
{
    namespace Play = Fish::Gameplay;
    struct Row {
        const char* bonus;
        const char* catchBy;
        const char* boss;
    };
    const Row rows[] = {
        {"Hammer", "bonuswin", ""},
        {"Bomb", "bonuswin", ""},
        {"FortuneWheel", "bonuswin", ""},
        {"Laser", "bonuswin", ""},
        {"Drill", "bonuswin", ""},
        {"Firestorm", "bonuswin", ""},
        {"Vortex", "bonuswin", ""},
        {"Chain", "bonuswin", ""},
        {"PhoenixBonus", "boss", "Phoenix"},
        {"MermaidBonus", "boss", "Mermaid"},
        {"ThunderDragonBonus", "boss", "ThunderDragon"},
        {"EmperorCrabsBonus", "boss", "EmperorCrab"},
        {"BossFortuneWheel", "bonuswin", "Phoenix"},
        {"BuffaloBonus", "rope", "Buffalo"},
        {"ShamrockBonus", "rope", "Shamrock"},
    };
    const int framesPerSecond = static_cast<int>(std::lround(1.0 / Session::FRAME_SECONDS));
    const auto playFor = [&](float seconds, auto done) { return PlayFor(seconds, done); };
    // The lobby's own tweens, which run on beside a table: once a table has gone, the engine runs
    // these and nothing more (a freed object's reads show only in the sanitizer build; a tween
    // outliving its table shows in any build).
    const auto tweensRunning = [this] { return Engine::TweenTestAccess::ActiveCount(session->GetEngine().Tweens()); };
    int lobbysTweens = 0;
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bonus);
        if (first) {
            StartSession();
            auto entered = Run(EnterLobbySteps(ADA));
            ASSERT_TRUE(entered.Ok()) << entered.ErrorMessage() << "\n" << TraceText();
            first = false;
        } else {
            ASSERT_TRUE(ClosePhoneBonusOffer().Ok()) << TraceText();
        }
        lobbysTweens = tweensRunning();
        ASSERT_TRUE(TapTile("Vastrel Urbazz").Ok()) << TraceText();
        ASSERT_TRUE(FramesUntilItComes([this] { return OnPage("MainPage"); })) << TraceText();
        ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
        auto& bonuses = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Play::BonusesController>();
        Play::Player& seat = *LocalSeat();
        ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; }))
            << TraceText();
        ASSERT_NO_FATAL_FAILURE(LetFishSwimIn());
        const std::string_view catchBy = row.catchBy;
        std::string id;
        if (*row.boss) {
            ASSERT_TRUE(fishServer->Control("POST", "boss", std::string(R"({"type": ")") + row.boss + "\"}"));
            ASSERT_TRUE(NetFramesUntil([&] {
                const std::vector<Play::Bonus*> all = bonuses.Bonuses();
                return std::any_of(all.begin(), all.end(), [](const Play::Bonus* b) { return b->BossBonus; });
            })) << TraceText();
        }
        if (catchBy == "bonuswin") {
            auto given = fishServer->Control("POST", "bonuswin", std::string(R"({"type": ")") + row.bonus + "\"}");
            ASSERT_TRUE(given) << given.ErrorMessage();
            id = nlohmann::json::parse(given.Value())["id"].get<std::string>();
        } else {
            ASSERT_TRUE(catchBy == "rope"
                            ? fishServer->Control("POST", "rope", R"({"userId": "1001", "normal": 2, "madness": 1})")
                            : fishServer->Control("POST", "boss/win", "{}"));
        }
        const auto kind = Play::Networking::EnumFromName<Play::Networking::BonusType>(row.bonus);
        ASSERT_TRUE(playFor(30.0f, [&] {
            for (Play::Bonus* b : bonuses.Bonuses()) {
                if (b->Type == kind && (b->IsActive || b->GetPlayer() == &seat) && (id.empty() || b->Id == id))
                    return true;
            }
            return false;
        })) << TraceText();
        // Two seconds into its show, the connection goes.
        playFor(2.0f, [] { return false; });
        ASSERT_TRUE(fishServer->Control("POST", "drop", "{}"));
        auto& ui = Fish::GameClient::Get<Fish::UIManager>();
        ASSERT_TRUE(NetFramesUntil([&] { return ui.GetPopup<Fish::DisconectionPopup>()->Self()->ActiveSelf(); }))
            << TraceText();
        auto ran = Run(std::string("tap ") + DISCONNECTION_OK + "\n");
        ASSERT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        ASSERT_TRUE(BackInTheLobby()) << TraceText();
        EXPECT_EQ(tweensRunning(), lobbysTweens) << "tweens the left table started run on in the lobby";
    }
    // Long enough in the lobby for every step the last table had started to fall due.
    for (int i = 0; i < framesPerSecond * 40; ++i) session->Frame();
    EXPECT_TRUE(Run("expect-page SceneLobbyPage\n").Ok()) << TraceText();
}

// The table as a player sees it: the fish that swim in, the seat with its cannon and balances,
// and a bullet on its way. Every step is a count of frames: the stand-in's table clock moves
// only when the test moves it, and each frame takes in the messages that had come when it began.
TEST_F(FishGameTest, TheTableWithItsFishTheCannonAndABulletInFlightLooksAsItDid)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(SitAmongTheTablesFish());
    Play::Player& seat = *LocalSeat();
    auto& input = session->GetEngine().GetInput();
    input.InjectPointerPosition({1200.0f, 500.0f});
    session->Frame();
    input.InjectMouseButton(0, true);
    session->Frame();
    input.InjectMouseButton(0, false);
    auto* cannon = dynamic_cast<Play::Cannon*>(seat.ActiveWeapon());
    ASSERT_NE(cannon, nullptr);
    ASSERT_TRUE(NetFramesUntil([&] { return BulletsOnTheField().size() == 1u; })) << TraceText();
    // The bullet flies from the server's first report of it on.
    Engine::SceneObject* bullet = BulletsOnTheField().front();
    const Engine::Vector3 fired = bullet->GetTransform().Position();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.2));
    ASSERT_TRUE(NetFramesUntil([&] { return bullet->GetTransform().Position() != fired; })) << TraceText();
    // A third of a second on, on its way to where the player aimed.
    for (int i = 0; i < 20; ++i) session->Frame();
    ExpectScreen(*session, "fish-table");
}

// The table with its fish and a bomb going off: the next shot wins the newest fish of a school,
// which carries the bomb, whose crab, range and banner show among the fish.
TEST_F(FishGameTest, TheTableWithItsFishAndABombGoingOffLooksAsItDid)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(SitAmongTheTablesFish());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& objects = gameplay.GetController<Play::ObjectsController>();
    auto& field = gameplay.GetController<Play::GameplayController>();
    // A school turning round the field's centre joins them; the newest of it carries the bomb.
    const std::size_t swimming = objects.IObjects().size();
    ASSERT_TRUE(fishServer->Control("POST", "fish", R"({"typeId": 4, "circle": true, "count": 8})"));
    ASSERT_TRUE(NetFramesUntil([&] { return objects.IObjects().size() > swimming; })) << TraceText();
    for (int i = 0; i < 120; ++i) session->Frame();
    ASSERT_TRUE(fishServer->Control("POST", "hits", R"({"count": 1, "bonus": "Bomb"})"));
    PointAndTap({1200.0f, 500.0f});
    const auto bomb = [&]() -> Engine::Transform* {
        Engine::SceneObject* object = field.GameplayObject();
        return object ? object->GetTransform().Find("ViewContainer/[VFX]/BombVFX(Clone)") : nullptr;
    };
    // Half a second on the stand-in's clock once it has fired the shot: the shot wins the fish
    // (the scripted hit lands 0.1 s after it is fired) and the bomb's action comes.
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.5));
    ASSERT_TRUE(NetFramesUntil([&] { return bomb() != nullptr; })) << TraceText();
    // A second on, the crab carries the bomb to its first point and shows the range it blows up.
    const auto range = [&] {
        Engine::Transform* shown = bomb() ? bomb()->Find("Range") : nullptr;
        return shown && shown->GetSceneObject().ActiveInHierarchy();
    };
    for (int i = 0; i < 300 && !range(); ++i) session->Frame();
    ASSERT_TRUE(range()) << TraceText();
    for (int i = 0; i < 10; ++i) session->Frame();
    ExpectScreen(*session, "fish-table-bomb");
}

// A skeletal boss among the table's fish, drawn from its skeleton: its tail, body and head,
// each its bone's slot, swung and swayed by its swim.
TEST_F(FishGameTest, ASkeletalBossSwimmingAmongTheFishLooksAsItDid)
{
    ASSERT_NO_FATAL_FAILURE(SitAmongTheTablesFish());
    auto& objects = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Fish::Gameplay::ObjectsController>();
    auto boss = fishServer->Control("POST", "boss", R"({"type": "Mermaid"})");
    ASSERT_TRUE(boss);
    const std::int64_t bossId = nlohmann::json::parse(boss.Value())["objectId"].get<std::int64_t>();
    ASSERT_TRUE(NetFramesUntil([&] { return objects.FindIObjectBoss(bossId) != nullptr; })) << TraceText();
    // Ten seconds on: well into the field.
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(10));
    for (int i = 0; i < 600; ++i) session->Frame();
    auto* mermaid = dynamic_cast<Fish::Gameplay::IObjectBaseSpine*>(objects.FindIObjectBoss(bossId));
    ASSERT_NE(mermaid, nullptr);
    Engine::SkeletonAnimation* skeleton = mermaid->SkeletonAnimation();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->AnimationName(), "swim");
    const std::vector<Engine::DrawnRegion> parts = skeleton->GetSkeleton().Regions();
    ASSERT_EQ(parts.size(), 3u) << "tail, body and head";
    EXPECT_NE(parts[0].rotation, parts[1].rotation) << "the tail swings off the body's line";
    ExpectScreen(*session, "fish-table-boss");
}

// The level's boss banner, played as the server tells that the level will change (5 s before its
// end): a title that slides in over the field and says what comes.
TEST_F(FishGameTest, TheBossBannerTellsWhatComesBeforeTheLevelChanges)
{
    ASSERT_NO_FATAL_FAILURE(SitAmongTheTablesFish());
    auto& levels = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Fish::Gameplay::LevelController>();
    ASSERT_TRUE(levels.CurrentLevel());
    const Engine::SceneObject* shownBanner = nullptr;
    for (const char* name : {"BossBannerShamrock(Clone)", "BossBannerBiffalo(Clone)", "BossBannerCrab(Clone)"})
        shownBanner = shownBanner ? shownBanner : OnTheField(name);
    ASSERT_NE(shownBanner, nullptr) << "the level's banner waits on the field";
    const Engine::SceneObject& banner = *shownBanner;
    EXPECT_FALSE(banner.ActiveInHierarchy());
    // The table has played 12 s of its level's 180; the server's word comes at 175 s.
    for (int moved = 0; moved < 160; moved += 10) {
        ASSERT_NO_FATAL_FAILURE(MoveTableClock(10));
        for (int i = 0; i < 30; ++i) session->Frame();
    }
    ASSERT_TRUE(PlayFor(10.0f, [&] { return banner.ActiveInHierarchy(); })) << TraceText();
    // Slid in (1.25 s) and into its first swing.
    for (int i = 0; i < 90; ++i) session->Frame();
    ASSERT_TRUE(banner.ActiveInHierarchy());
    ExpectScreen(*session, "fish-boss-banner");
}

// The buffalo in its rope bonus, caught by the seat: the bonus turns it across the field and
// mirrors it for the jumps after the first, and it is still one figure, its tail, body and head
// joined as it swims. The smoke its jumps raise lasts as long as its frames, and none is left on
// the table 10 s after the bonus.
TEST_F(FishGameTest, TheBuffaloInItsBonusIsOneFigureAndItsSmokeIsGoneAfterTheBonus)
{
    namespace Play = Fish::Gameplay;
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& field = gameplay.GetController<Play::GameplayController>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    ASSERT_TRUE(fishServer->Control("POST", "boss", R"({"type": "Buffalo"})"));
    ASSERT_TRUE(NetFramesUntil([&] { return bonuses.FindBonusByType<Play::BuffaloBonus>(false) != nullptr; }))
        << TraceText();
    ASSERT_TRUE(fishServer->Control("POST", "rope", R"({"userId": "1001", "normal": 2, "madness": 1})"));
    const auto smoke = [&] {
        Engine::SceneObject* object = field.GameplayObject();
        Engine::Transform* effects = object ? object->GetTransform().Find("ViewContainer/[VFX]") : nullptr;
        int count = 0;
        for (std::size_t i = 0; effects && i < effects->ChildCount(); ++i)
            count += effects->GetChild(i)->GetSceneObject().Name() == "SmokeVFXBuffalo(Clone)";
        return count;
    };
    int smokeSeen = 0;
    const auto playFor = [&](float seconds, auto done) {
        return PlayFor(seconds, [&] {
            smokeSeen = std::max(smokeSeen, smoke());
            return done();
        });
    };
    const Play::Data::BossInfo* buffaloBoss =
        Fish::GameClient::Get<Fish::GameplayManager>().GameplayData()->GetBossInfoByType(
            Play::Networking::BossType::Buffalo);
    const Play::Data::AnimationInfo* shakeHead = buffaloBoss ? buffaloBoss->GetAnimationByName("ShakeHead") : nullptr;
    ASSERT_NE(shakeHead, nullptr);
    Play::BuffaloBonus* bonus = nullptr;
    ASSERT_TRUE(playFor(10.0f, [&] {
        // Roped: the boss shakes its head.
        bonus = bonuses.FindBonusByType<Play::BuffaloBonus>(true);
        auto* roped = bonus ? dynamic_cast<Play::IObjectBaseSpine*>(bonus->Owner()) : nullptr;
        return roped && roped->SkeletonAnimation() &&
               roped->SkeletonAnimation()->AnimationName() == shakeHead->spineAnimationName;
    })) << TraceText();
    const std::string id = bonus->Id;
    auto* buffalo = dynamic_cast<Play::IObjectBaseSpine*>(bonus->Owner());
    ASSERT_TRUE(buffalo && buffalo->Transform() && buffalo->SkeletonAnimation());
    // The second jump mirrors it; half way through that jump's move.
    ASSERT_TRUE(playFor(20.0f, [&] { return buffalo->Transform()->LocalScale().y < 0.0f; })) << TraceText();
    playFor(0.45f, [] { return false; });
    EXPECT_EQ(buffalo->SkeletonAnimation()->GetSkeleton().Regions().size(), 3u) << "tail, body and head";
    ExpectScreen(*session, "fish-buffalo-bonus");
    EXPECT_GT(smokeSeen, 0) << "the jumps raise smoke";
    EXPECT_LE(smoke(), 7) << "no more than one jump's smoke at a time";
    ASSERT_TRUE(playFor(90.0f, [&] { return bonuses.FindBonusById(id) == nullptr; })) << "the bonus ends";
    playFor(10.0f, [] { return false; });
    EXPECT_EQ(smoke(), 0);
    ExpectScreen(*session, "fish-after-buffalo-bonus");
}

// The room choice and the table at 4:3 and at a screen wider than 16:9: the field's camera keeps
// 16 by 9, so the whole field shows between bars (above and below it at 4:3, beside it on the
// wide screen) with its seats, balances and menu key, and nothing of it shows in the bars.
struct AspectScreenRow {
    int width;
    int height;
    const char* rooms;
    const char* table;
};

class FishAspectScreenTest : public FishGameTest, public testing::WithParamInterface<AspectScreenRow> {};

TEST_P(FishAspectScreenTest, TheRoomChoiceAndTheTableLookAsTheyDid)
{
    const AspectScreenRow& row = GetParam();
    screenWidth = row.width;
    screenHeight = row.height;
    ASSERT_NO_FATAL_FAILURE(OpenFishGame());
    // The room choice has faded in.
    for (int i = 0; i < 70; ++i) session->Frame();
    ExpectScreen(*session, row.rooms);
    ASSERT_NO_FATAL_FAILURE(JoinSmallRoom());
    Fish::Gameplay::Player& seat = *LocalSeat();
    ASSERT_TRUE(NetFramesUntil([&] { return seat.GetBetValue() > 0.0 && ShownBalance(seat) > 0.0; })) << TraceText();
    auto& objects = Fish::GameClient::Get<Fish::GameplayManager>().GetController<Fish::Gameplay::ObjectsController>();
    for (int i = 0; i < 70; ++i) session->Frame();
    ASSERT_NO_FATAL_FAILURE(MoveTableClock(10));
    auto tables = fishServer->Control("GET", "tables");
    ASSERT_TRUE(tables);
    const int fish = nlohmann::json::parse(tables.Value()).at(0)["fish"].get<int>();
    ASSERT_TRUE(NetFramesUntil([&] { return static_cast<int>(objects.IObjects().size()) == fish; })) << TraceText();
    for (int i = 0; i < 120; ++i) session->Frame();
    ExpectScreen(*session, row.table);
}

INSTANTIATE_TEST_SUITE_P(FourByThreeAndWide, FishAspectScreenTest,
                         testing::Values(AspectScreenRow{1024, 768, "fish-rooms-4x3", "fish-table-4x3"},
                                         AspectScreenRow{2340, 1080, "fish-rooms-wide", "fish-table-wide"}),
                         [](const testing::TestParamInfo<AspectScreenRow>& row) {
                             return std::to_string(row.param.width) + "x" + std::to_string(row.param.height);
                         });

// The pictures drawn under `object`, each with its part and where it lies in the world, unturned
// (a turned drum is round: its picture stays inside its square); none under a part for which
// `leaveOut` holds.
std::vector<std::pair<const Engine::Transform*, Engine::Rect>>
DrawnParts(Engine::SceneObject& object, const std::function<bool(const std::string&)>& leaveOut = {})
{
    std::vector<std::pair<const Engine::Transform*, Engine::Rect>> out;
    for (Engine::SpriteRenderer* renderer : object.GetComponentsInChildren<Engine::SpriteRenderer>(false)) {
        const Engine::SpritePtr art = renderer->GetSprite();
        if (!renderer->Enabled() || !art || renderer->color.a <= 0.0f) continue;
        bool left = false;
        for (const Engine::Transform* up = &renderer->GetTransform(); leaveOut && up && !left; up = up->Parent()) {
            left = leaveOut(up->GetSceneObject().Name());
            if (up == &object.GetTransform()) break;
        }
        if (left) continue;
        Engine::Vector3 position, scale;
        renderer->GetTransform().PositionAndLossyScale(position, scale);
        const Engine::Vector2 size = renderer->DrawSize();
        const float w = std::fabs(size.x * scale.x), h = std::fabs(size.y * scale.y);
        const Engine::Vector2 pivot = art->Pivot();
        out.emplace_back(&renderer->GetTransform(),
                         Engine::Rect{position.x - pivot.x * w, position.y - pivot.y * h, w, h});
    }
    return out;
}

// The same by the parts' names.
std::vector<std::pair<std::string, Engine::Rect>>
DrawnRects(Engine::SceneObject& object, const std::function<bool(const std::string&)>& leaveOut = {})
{
    std::vector<std::pair<std::string, Engine::Rect>> out;
    for (const auto& [part, at] : DrawnParts(object, leaveOut)) out.emplace_back(part->GetSceneObject().Name(), at);
    return out;
}

// Whether the sprite of `front` is drawn over the sprite of `back`: a later sorting layer, a
// higher sorting order in the same one, or with both the same a nearer depth (the drawer's order;
// the table's parts sort by depth, which their ObjectSorting sets from its layer and order).
bool DrawnInFront(const Engine::Transform& front, const Engine::Transform& back, const std::vector<std::string>& layers)
{
    const auto* a = front.GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    const auto* b = back.GetSceneObject().GetComponent<Engine::SpriteRenderer>();
    if (!a || !b) return false;
    // A layer not listed draws with "Default".
    const auto place = [&](const std::string& name) {
        auto at = std::find(layers.begin(), layers.end(), name);
        if (at == layers.end()) at = std::find(layers.begin(), layers.end(), "Default");
        return at - layers.begin();
    };
    const auto la = place(a->sortingLayerName), lb = place(b->sortingLayerName);
    if (la != lb) return la > lb;
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
    return front.WorldDepth() < back.WorldDepth();
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The bonuses as a player sees them, a fixed time after their effect first shows: the firestorm's
// fireballs, the fortune wheel at its seat, the boss multiplier's heart counter and the Emperor
// Crabs' giant crabs. The stand-in's table clock moves half a second every half second of frames.
struct BonusScreenRow {
    const char* bonus;
    const char* catchBy;
    const char* boss;
    const char* view;
    int framesAfter;
    const char* screen;
    // The effect covers nothing of the seat's keys, balances and hints (the fireballs fly
    // everywhere).
    bool clearOfTheSeatsKeys;
};

void PrintTo(const BonusScreenRow& row, std::ostream* out) { *out << row.bonus; }

class FishBonusScreenTest : public FishGameTest, public testing::WithParamInterface<BonusScreenRow> {};

TEST_P(FishBonusScreenTest, LooksAsItDid)
{
    const BonusScreenRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& field = gameplay.GetController<Fish::Gameplay::GameplayController>();
    auto& bonuses = gameplay.GetController<Fish::Gameplay::BonusesController>();
    if (std::string_view(row.catchBy) == "hits") {
        ASSERT_TRUE(fishServer->Control("POST", "fish", R"({"typeId": 4, "circle": true, "count": 20})"));
        ASSERT_TRUE(fishServer->Control("POST", "hits", std::string(R"({"count": 1, "bonus": ")") + row.bonus + "\"}"));
        PointAndTap({960.0f, 700.0f});
    } else {
        ASSERT_TRUE(fishServer->Control("POST", "boss", std::string(R"({"type": ")") + row.boss + "\"}"));
        ASSERT_TRUE(NetFramesUntil([&] { return !bonuses.Bonuses().empty(); })) << TraceText();
        ASSERT_TRUE(std::string_view(row.catchBy) == "bonuswin"
                        ? fishServer->Control("POST", "bonuswin", std::string(R"({"type": ")") + row.bonus + "\"}")
                        : fishServer->Control("POST", "boss/win", "{}"));
    }
    const auto shown = [&] {
        Engine::SceneObject* object = field.GameplayObject();
        Engine::Transform* view =
            object ? object->GetTransform().Find(std::string("ViewContainer/[VFX]/") + row.view + "(Clone)") : nullptr;
        return view && view->GetSceneObject().ActiveInHierarchy();
    };
    for (int i = 0; i < 1200 && !shown(); ++i) {
        if (i % 30 == 0) {
            ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.5));
        }
        session->Frame();
    }
    ASSERT_TRUE(shown()) << TraceText();
    for (int i = 0; i < row.framesAfter; ++i) {
        if (i % 30 == 0) {
            ASSERT_NO_FATAL_FAILURE(MoveTableClock(0.5));
        }
        session->Frame();
    }
    Engine::SceneObject* effects = field.GameplayObject();
    Engine::Transform* view =
        effects ? effects->GetTransform().Find(std::string("ViewContainer/[VFX]/") + row.view + "(Clone)") : nullptr;
    Engine::Transform* hud = LocalSeat()->SelfObject()->GetTransform().Find("Container/[UI]");
    ASSERT_TRUE(view && hud);
    const auto keys = DrawnRects(hud->GetSceneObject());
    ASSERT_FALSE(keys.empty());
    for (const auto& [part, at] : row.clearOfTheSeatsKeys ? DrawnRects(view->GetSceneObject()) : decltype(keys){}) {
        for (const auto& [key, keyAt] : keys) EXPECT_FALSE(Overlap(at, keyAt)) << part << " covers the seat's " << key;
    }
    // A banner's score plate shows only with its running score on it.
    for (std::size_t i = 0; i < view->Parent()->ChildCount(); ++i) {
        Engine::Transform* banner = view->Parent()->GetChild(i);
        const Engine::Transform* plate = banner->Find("Score_Container");
        if (!plate || !plate->GetSceneObject().ActiveInHierarchy()) continue;
        const Engine::Transform* number = plate->Find("Text_Pivot");
        EXPECT_TRUE(number && number->ChildCount() > 0) << banner->GetSceneObject().Name() << " shows an empty plate";
    }
    ExpectScreen(*session, row.screen);
}

INSTANTIATE_TEST_SUITE_P(
    EveryBonusEffect, FishBonusScreenTest,
    testing::Values(BonusScreenRow{"Firestorm", "hits", "", "AtlasBasedImage_FirestormBonus", 90, "fish-firestorm",
                                   false},
                    BonusScreenRow{"FortuneWheel", "hits", "", "FortuneWheelVFX", 200, "fish-fortune-wheel", true},
                    BonusScreenRow{"BossFortuneWheel", "bonuswin", "Phoenix", "BossMultiplierHeart", 150,
                                   "fish-boss-multiplier", true},
                    BonusScreenRow{"EmperorCrabsBonus", "boss", "EmperorCrab", "EmperorCrabsBonusVFX", 300,
                                   "fish-emperor-crabs", true}),
    [](const testing::TestParamInfo<BonusScreenRow>& row) { return std::string(row.param.bonus); });

// Every bonus kind of the table as a player sees it, from its catch to 10 s after it has gone
// (one table a screen for a few bonuses in turn, each on a level of its own). At
// fixed moments of each timeline (from the bonus's start, from its total's ribbon, from its end):
// nothing the bonus draws on the field covers the seat's keys, balances and hints; every number on
// a plate or ribbon lies inside that plate and clear of the plate's captions and icons, a total's
// ribbon shows whole over what stays beside it, and every 1 drawn reads as a 1; the laser's and the
// drill's countdown is drawn over the player's cannon, the thunder dragon's multiplier reads with
// its x, and a free seat reads as free. Once the
// bonus has gone, the field is back where it rested before the catch, and 10 s after its end
// nothing it won (its fish or boss, the fish it took) or drew is left on the field; nothing of any
// effect covers a rope banner's BIG WIN. For the player's seat at the foot, the player's seat
// turned to the top, and another seat's bonus as the player sees it, each at 16:9, on a wide
// screen (2340 by 1080) and at 4:3.
enum class TimelineFrom { Start, Ribbon, End };

// Whose bonus the player watches: the player's own seat at the foot, the player's own seat on a
// top seat (the field turned so that it shows at the foot), or, from that seat, the bonus of a
// seat at the top (seat 0, a stand-in player's).
enum class BonusWinner { Foot, TurnedToTheTop, AnotherSeat };

struct TimelineMoment {
    TimelineFrom from;
    float seconds;
    // At 16:9, the screen compared at this moment, in the table of this winner.
    const char* screen = nullptr;
    BonusWinner screenOf = BonusWinner::Foot;
};

struct BonusTimelineRow {
    const char* bonus;
    const char* catchBy;
    const char* boss;
    std::vector<TimelineMoment> moments;
    // For the player's own one-shot weapon: the seconds from the start at which the player
    // shoots it (else it fires by itself after its countdown).
    std::optional<float> shotAt = std::nullopt;
    // The boss caught by the rope where it swims low, near the player's keys.
    bool caughtLow = false;
};

struct BonusTimelineTable {
    int width;
    int height;
    const char* name;
    std::vector<BonusTimelineRow> rows;
    BonusWinner winner = BonusWinner::Foot;
};

void PrintTo(const BonusTimelineTable& table, std::ostream* out) { *out << table.name; }

class FishBonusTimelineTest : public FishGameTest, public testing::WithParamInterface<BonusTimelineTable> {};

// What a bonus draws that its timeline sends to a seat or lands where a fish was: coins, a
// weapon's preview, the firestorm's boost icons and its fireballs' hits, the rope from the seat to
// its boss and the shamrock's money bag on its way to the seat; and the wins of the fish it takes,
// each shown where its fish was.
bool FliesToTheSeat(const std::string& name)
{
    static const std::set<std::string> parts = {"CoinPrefab(Clone)",
                                                "AtlasBasedImage_BonusBanner(Clone)",
                                                "Firestrom_Time(Clone)",
                                                "Firestrom_Multiplier(Clone)",
                                                "HitEffect(Clone)",
                                                "FirestormHitEffect(Clone)",
                                                "Rope_Line",
                                                "MoneyBag",
                                                "AtlasBasedImage_BigFishWin(Clone)"};
    return parts.count(name) > 0;
}

// What of another seat's bonus passes the player's keys on its way: what flies from a fish to
// that seat (its coins, its weapon's preview) and what shows where a fish was (the hits, a big
// fish's win).
bool CrossesFromAFish(const std::string& name)
{
    static const std::set<std::string> parts = {"CoinPrefab(Clone)", "AtlasBasedImage_BonusBanner(Clone)",
                                                "HitEffect(Clone)", "FirestormHitEffect(Clone)",
                                                "AtlasBasedImage_BigFishWin(Clone)"};
    return parts.count(name) > 0;
}

// What a bonus draws where it may lie over any part of the field: the thunder dragon's fireworks,
// the dragon's and the crabs' strikes of lightning, the phoenix storm's birds crossing the field,
// and the bursts at a boss, wherever it was caught or runs (its coins where it was won, the
// shamrock's flowers at each stomp). It lies under the seats' keys and plates.
bool FillsTheField(const std::string& name)
{
    static const std::set<std::string> parts = {"Fireworks(Clone)",     "LightningThunderDragon",
                                                "Model_Lighting",       "SmallPhoenix(Clone)",
                                                "BossCoinBurst(Clone)", "FlowerBurstVFX(Clone)"};
    return parts.count(name) > 0;
}

bool FliesToTheSeatOrFillsTheField(const std::string& name) { return FliesToTheSeat(name) || FillsTheField(name); }

// What a boss bonus shows where its boss was won, wherever that was: the Emperor Crabs' glow round
// the emblem the boss leaves.
bool StartsWhereTheBossWas(const std::string& name) { return name == "Model_GlowEffect"; }

// Whether `part`, or one of its parents up to `view`, has a name for which `named` holds.
bool UnderAPart(const Engine::Transform& part, const Engine::SceneObject& view,
                const std::function<bool(const std::string&)>& named)
{
    for (const Engine::Transform* up = &part; up; up = up->Parent()) {
        if (named(up->GetSceneObject().Name())) return true;
        if (up == &view.GetTransform()) break;
    }
    return false;
}

// The same, but for what stays where it lands: the shamrock's money bag rests at the seat's banner
// once thrown, beside its BIG WIN.
bool FliesPastThePlates(const std::string& name) { return name != "MoneyBag" && FliesToTheSeatOrFillsTheField(name); }

// A picture that is the words of a plate: its title, the name of its number, the rope bonuses'
// BIG WIN and WIN.
bool IsACaption(const std::string& name)
{
    return name == "Caption" || name == "Text_Caption" || name == "Text_Title" || name == "BigWin" ||
           name == "BasicWin";
}

// A caught fish's own win, drawn with no plate where the fish was, kept 100 from the field's
// edges, drifting off for 0.8 s and gone after 1 s.
bool IsASmallFishWin(const std::string& name)
{
    return name == "FishWinNumbers(Clone)" || name == "SilverNumbers(Clone)";
}

// A number shown on a plate or a ribbon: a banner's, its score plate's, the rope bonuses' banner
// and counter, the phoenix's hit counter, the thunder dragon's multiplier on its medal, the
// mermaid's counter and the boss multiplier's count beside its heart.
bool OnAPlate(const Engine::Transform& number, const Engine::Transform& effects)
{
    static const std::set<std::string> plates = {
        "Score_Container", "Banner", "SmashCounter", "Hits", "Centre", "Panel_Counter", "BossMultiplierHeart(Clone)"};
    for (const Engine::Transform* up = &number; up && up != &effects; up = up->Parent()) {
        const std::string& name = up->GetSceneObject().Name();
        if (plates.count(name) || (up->Parent() == &effects && name.starts_with("AtlasBasedImage_"))) return true;
    }
    return false;
}

// Whether the picture of a font's 1 reads as a 1 and not as a bar beside its neighbours: its ink
// stands in the middle of its box and spreads over half its width or more (a flag, a foot), where
// a bar drawn at one side leaves the middle empty.
bool ReadsAsAOne(const Engine::PixelImage& picture)
{
    int left = picture.width, right = -1, middle = 0, rows = 0;
    for (int y = 0; y < picture.height; ++y) {
        bool inked = false;
        for (int x = 0; x < picture.width; ++x) {
            if (picture.rgba[static_cast<std::size_t>((y * picture.width + x) * 4 + 3)] < 128) continue;
            inked = true;
            left = std::min(left, x);
            right = std::max(right, x);
            if (std::abs(2 * x - picture.width) <= 2) ++middle;
        }
        rows += inked ? 1 : 0;
    }
    return right >= left && 2 * (right - left + 1) >= picture.width && 2 * middle >= rows;
}

TEST_P(FishBonusTimelineTest, EffectsKeepClearOfTheSeatNumbersStayOnTheirPlatesAndTheFieldComesBackToRest)
{
    namespace Play = Fish::Gameplay;
    const BonusTimelineTable& table = GetParam();
    screenWidth = table.width;
    screenHeight = table.height;
    // Two stand-in players take seats 0 and 1, so the player sits on seat 2, at the top.
    if (table.winner != BonusWinner::Foot) {
        ASSERT_TRUE(fishServer->Control("POST", "seats", R"({"roomType": "Small", "count": 2})"));
    }
    ASSERT_NO_FATAL_FAILURE(SitWithABet());
    auto& gameplay = Fish::GameClient::Get<Fish::GameplayManager>();
    auto& field = gameplay.GetController<Play::GameplayController>();
    auto& bonuses = gameplay.GetController<Play::BonusesController>();
    auto& levels = gameplay.GetController<Play::LevelController>();
    auto& players = gameplay.GetController<Play::PlayerController>();
    auto& objects = gameplay.GetController<Play::ObjectsController>();
    Play::Player& seat = *LocalSeat();
    ASSERT_EQ(field.IsMirrorGameplay(), table.winner != BonusWinner::Foot);
    const std::optional<int> otherSeat =
        table.winner == BonusWinner::AnotherSeat ? std::optional<int>(0) : std::nullopt;
    ASSERT_TRUE(NetFramesUntil([&] {
        return !otherSeat || (players.GetPlayerById(*otherSeat) && players.GetPlayerById(*otherSeat)->IsConnected());
    })) << TraceText();
    Play::Player& winner = otherSeat ? *players.GetPlayerById(*otherSeat) : seat;
    ASSERT_EQ(winner.IsOnTop(), table.winner == BonusWinner::AnotherSeat);
    const auto effects = [&]() -> Engine::Transform* {
        Engine::SceneObject* object = field.GameplayObject();
        return object ? object->GetTransform().Find("ViewContainer/[VFX]") : nullptr;
    };
    Engine::Transform* hud = seat.SelfObject()->GetTransform().Find("Container/[UI]");
    ASSERT_NE(hud, nullptr);
    const bool wide = table.width * 9 == table.height * 16;

    // The number fonts' pictures, and whether each 1 drawn has been found to read as a 1.
    const char* source = std::getenv("CASINO_SOURCE_DIR");
    const std::filesystem::path fonts =
        std::filesystem::path(source ? source : ".") / "tools/standin/bundles/vastrel_urbazz/data/images/fonts";
    std::map<std::string, bool> ones;
    // Nothing on the field lies over the player's keys, balance plate and hints: what may fill the
    // field lies under them (and under the seat's cannon), anything else keeps clear of them, but
    // what flies to the seat from a fish (for the player's own bonus, whatever flies to the seat).
    // Each covering is told once a bonus.
    std::set<std::string> told;
    // The moments of a bonus at which the laser's or the drill's countdown showed over the
    // player's cannon.
    int countdownsShown = 0;
    const auto clearOfTheKeys = [&](const std::string& when) {
        Engine::Transform* parent = effects();
        if (!parent) return;
        const auto keys = DrawnParts(hud->GetSceneObject());
        auto under = keys;
        if (Engine::Transform* weapons = seat.SelfObject()->GetTransform().Find("Container/[Weapons]")) {
            const auto cannon = DrawnParts(weapons->GetSceneObject());
            under.insert(under.end(), cannon.begin(), cannon.end());
        }
        const auto passes = [&](const std::string& name) {
            return StartsWhereTheBossWas(name) || (otherSeat ? CrossesFromAFish(name) : FliesToTheSeat(name));
        };
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            Engine::SceneObject& view = parent->GetChild(i)->GetSceneObject();
            if (!view.ActiveInHierarchy()) continue;
            for (const auto& [part, at] : DrawnParts(view, passes)) {
                const bool fills = UnderAPart(*part, view, FillsTheField);
                for (const auto& [key, keyAt] : fills ? under : keys) {
                    if (!Overlap(at, keyAt) || (fills && !DrawnInFront(*part, *key, session->Drawer().sortingLayers)))
                        continue;
                    const std::string what = view.Name() + "/" + part->GetSceneObject().Name() +
                                             (fills ? " lies over" : " covers") + " the player's " +
                                             key->GetSceneObject().Name();
                    if (told.insert(what).second) ADD_FAILURE() << when << ": " << what;
                }
            }
        }
    };
    // What the field shows at one moment of a bonus's timeline.
    const auto look = [&](const std::string& when) {
        SCOPED_TRACE(when);
        Engine::Transform* parent = effects();
        ASSERT_NE(parent, nullptr);
        ASSERT_FALSE(DrawnRects(hud->GetSceneObject()).empty());
        clearOfTheKeys(when);
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            Engine::SceneObject& view = parent->GetChild(i)->GetSceneObject();
            if (!view.ActiveInHierarchy()) continue;
            // A plate's caption (its title, the name of its number) shows whole: nothing of the view
            // that stays in its place drawn in front of it covers it.
            const auto parts = DrawnParts(view, FliesPastThePlates);
            for (const auto& [caption, captionAt] : parts) {
                const std::string& name = caption->GetSceneObject().Name();
                if (!IsACaption(name)) continue;
                for (const auto& [other, otherAt] : parts) {
                    if (other == caption) continue;
                    EXPECT_TRUE(!DrawnInFront(*other, *caption, session->Drawer().sortingLayers) ||
                                !Overlap(captionAt, otherAt))
                        << view.Name() << ": " << other->GetSceneObject().Name() << " covers the caption "
                        << caption->Parent()->GetSceneObject().Name() << "/" << name;
                }
            }
        }
        // The rope bonuses' BIG WIN shows whole: nothing else of any effect is drawn over it
        // (what flies to a seat passes; the rainbow stays and counts).
        const auto coversBigWin = [](const std::string& name) {
            return name != "RainbowVFX(Clone)" && FliesPastThePlates(name);
        };
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            Engine::SceneObject& view = parent->GetChild(i)->GetSceneObject();
            if (!view.ActiveInHierarchy()) continue;
            for (const auto& [caption, captionAt] : DrawnParts(view)) {
                if (caption->GetSceneObject().Name() != "BigWin") continue;
                for (std::size_t j = 0; j < parent->ChildCount(); ++j) {
                    Engine::SceneObject& other = parent->GetChild(j)->GetSceneObject();
                    if (!other.ActiveInHierarchy()) continue;
                    for (const auto& [part, partAt] : DrawnParts(other, coversBigWin)) {
                        if (part == caption) continue;
                        EXPECT_FALSE(DrawnInFront(*part, *caption, session->Drawer().sortingLayers) &&
                                     Overlap(captionAt, partAt))
                            << other.Name() << "/" << part->GetSceneObject().Name() << " covers " << view.Name()
                            << "'s BIG WIN";
                    }
                }
            }
        }
        // A total's ribbon shows whole: nothing of another effect that stays in its place (a
        // banner, its bet, its plate) is drawn over it.
        for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
            Engine::SceneObject& ribbon = parent->GetChild(i)->GetSceneObject();
            if (ribbon.Name() != "AtlasBasedImage_WonAfterBonus(Clone)" || !ribbon.ActiveInHierarchy()) continue;
            const auto ribbonParts = DrawnParts(ribbon);
            for (std::size_t j = 0; j < parent->ChildCount(); ++j) {
                Engine::SceneObject& other = parent->GetChild(j)->GetSceneObject();
                if (&other == &ribbon || !other.ActiveInHierarchy()) continue;
                for (const auto& [part, partAt] : DrawnParts(other, FliesPastThePlates)) {
                    for (const auto& [piece, pieceAt] : ribbonParts) {
                        EXPECT_FALSE(DrawnInFront(*part, *piece, session->Drawer().sortingLayers) &&
                                     Overlap(pieceAt, partAt))
                            << other.Name() << "/" << part->GetSceneObject().Name() << " is drawn over the ribbon's "
                            << piece->GetSceneObject().Name();
                    }
                }
            }
        }
        // Every 1 drawn reads as a 1 (a bet of 1 reads "BET 1", not "BET |").
        for (auto* number :
             parent->GetSceneObject().GetComponentsInChildren<Fish::Helpers::SpriteRendererBasedText>(false)) {
            for (Engine::SpriteRenderer* glyph :
                 number->GetSceneObject().GetComponentsInChildren<Engine::SpriteRenderer>(false)) {
                const Engine::SpritePtr art = glyph->GetSprite();
                if (!art || !art->Name().ends_with("_1") || ones.count(art->Name())) continue;
                const auto picture = Engine::LoadPng((fonts / (art->Name() + ".png")).string());
                ASSERT_TRUE(picture.Ok()) << picture.ErrorMessage();
                ones[art->Name()] = ReadsAsAOne(picture.Value());
                EXPECT_TRUE(ones[art->Name()]) << art->Name() << " (\"" << number->text << "\") reads as a bar";
            }
        }
        // A number's plate: the first picture up its parents (a text pivot's, the plate it sits on);
        // the plate's other pictures are its captions and icons.
        for (auto* number :
             parent->GetSceneObject().GetComponentsInChildren<Fish::Helpers::SpriteRendererBasedText>(false)) {
            const auto glyphs = DrawnRects(number->GetSceneObject());
            if (glyphs.empty()) continue;
            if (number->GetTransform().Parent() == parent) {
                // A number of no effect's view: only a caught fish's win goes without a plate, and
                // it stays on the field.
                const std::string& name = number->GetSceneObject().Name();
                EXPECT_TRUE(IsASmallFishWin(name))
                    << "\"" << number->text << "\" (" << name << ") is drawn with no plate";
                const Engine::Vector2 size = field.GameSize();
                for (const auto& [glyph, at] : glyphs) {
                    EXPECT_TRUE(at.x >= 0.0f && at.y >= 0.0f && at.x + at.width <= size.x && at.y + at.height <= size.y)
                        << "\"" << number->text << "\" (" << name << ") leaves the field";
                }
                continue;
            }
            if (!OnAPlate(number->GetTransform(), *parent)) continue;
            std::vector<std::pair<std::string, Engine::Rect>> plate;
            std::string plateName;
            for (Engine::Transform* up = number->GetTransform().Parent(); up && up != parent && plate.empty();
                 up = up->Parent()) {
                for (auto& [name, drawnAt] : DrawnRects(up->GetSceneObject())) {
                    const Engine::Rect at = drawnAt; // clang 14 lets no lambda capture a structured binding
                    const auto isGlyph = [&](const auto& g) { return g.second.x == at.x && g.second.y == at.y; };
                    bool glyph = false;
                    for (auto* other :
                         up->GetSceneObject().GetComponentsInChildren<Fish::Helpers::SpriteRendererBasedText>(false)) {
                        const auto its = DrawnRects(other->GetSceneObject());
                        glyph = glyph || std::any_of(its.begin(), its.end(), isGlyph);
                    }
                    if (!glyph) plate.emplace_back(name, at);
                }
                plateName = up->GetSceneObject().Name();
            }
            if (plate.empty()) continue;
            const auto biggest = std::max_element(plate.begin(), plate.end(), [](const auto& a, const auto& b) {
                return a.second.width * a.second.height < b.second.width * b.second.height;
            });
            const Engine::Rect box = biggest->second;
            for (const auto& [glyph, at] : glyphs) {
                EXPECT_TRUE(at.x >= box.x - 0.5f && at.y >= box.y - 0.5f &&
                            at.x + at.width <= box.x + box.width + 0.5f &&
                            at.y + at.height <= box.y + box.height + 0.5f)
                    << "\"" << number->text << "\" (" << number->GetSceneObject().Name() << ") leaves its plate "
                    << plateName << "/" << biggest->first;
                for (const auto& [other, otherAt] : plate) {
                    if (&other == &biggest->first) continue;
                    EXPECT_FALSE(Overlap(at, otherAt))
                        << "\"" << number->text << "\" covers " << other << " of its plate " << plateName;
                }
            }
        }
        // The laser's and the drill's countdown, while it shows over the player's cannon, is
        // drawn, inside the field and clear of the seat's keys.
        for (const char* weapon : {"Laser", "DrillOMatic"}) {
            Engine::Transform* timer =
                seat.SelfObject()->GetTransform().Find(std::string("Container/[Weapons]/") + weapon + "/Timer");
            if (!timer || !timer->GetSceneObject().ActiveInHierarchy()) continue;
            ++countdownsShown;
            Engine::Transform* number = timer->Find("Text_TimerNumber");
            const auto glyphs = number ? DrawnRects(number->GetSceneObject()) : DrawnRects(timer->GetSceneObject());
            EXPECT_TRUE(number && !glyphs.empty()) << weapon << "'s countdown shows with nothing drawn";
            const Engine::Vector2 size = field.GameSize();
            for (const auto& [glyph, at] : glyphs) {
                EXPECT_TRUE(at.x >= 0.0f && at.y >= 0.0f && at.x + at.width <= size.x && at.y + at.height <= size.y)
                    << weapon << "'s countdown leaves the field";
                for (const auto& [key, keyAt] : DrawnRects(hud->GetSceneObject()))
                    EXPECT_FALSE(Overlap(at, keyAt)) << weapon << "'s countdown covers the player's " << key;
            }
        }
        // The thunder dragon's multiplier reads as one: the 0 its text leads with is drawn as the
        // font's x ("x3", not "03").
        for (auto* number :
             parent->GetSceneObject().GetComponentsInChildren<Fish::Helpers::SpriteRendererBasedText>(false)) {
            const bool ofTheDragon =
                UnderAPart(number->GetTransform(), parent->GetSceneObject(),
                           [](const std::string& name) { return name == "ThunderDragonBonusVFX(Clone)"; });
            if (!ofTheDragon || number->text.size() < 2 || number->text[0] != '0') continue;
            const auto glyphs = number->GetSceneObject().GetComponentsInChildren<Engine::SpriteRenderer>(false);
            ASSERT_FALSE(glyphs.empty() || !glyphs[0]->GetSprite())
                << "\"" << number->text << "\" is drawn with no glyph";
            const std::string zero = glyphs[0]->GetSprite()->Name();
            ASSERT_TRUE(zero.ends_with("_0")) << zero;
            const auto drawn = Engine::LoadPng((fonts / (zero + ".png")).string());
            const auto x = Engine::LoadPng((fonts / (zero.substr(0, zero.size() - 1) + "x.png")).string());
            ASSERT_TRUE(drawn.Ok() && x.Ok()) << zero;
            EXPECT_TRUE(drawn.Value().rgba == x.Value().rgba)
                << "the thunder dragon's multiplier \"" << number->text << "\" reads as a number";
        }
        if (const char* dump = std::getenv("CASINO_FISH_TIMELINE_DUMP")) {
            session->GetEngine().Ui().UpdateCanvases();
            ASSERT_TRUE(session->Drawer().Draw());
            ASSERT_TRUE(Engine::SavePng(session->Drawer().Pixels(),
                                        std::string(dump) + "/" + table.name + "-" + when + ".png"));
        }
    };

    // A free seat reads as free to take: its bet shows as a word, wider than it is high, and not
    // as a bet of 0.
    int freeSeats = 0;
    for (const auto& other : players.Players()) {
        if (!other || other->IsConnected() || !other->SelfObject()) continue;
        ++freeSeats;
        Engine::Transform* bet =
            other->SelfObject()->GetTransform().Find("Container/[UI]/Panel_Bets/Text_BetValuePivot");
        const auto shown = bet ? DrawnRects(bet->GetSceneObject()) : DrawnRects(*other->SelfObject());
        ASSERT_TRUE(bet && shown.size() == 1) << "a free seat's bet shows " << shown.size() << " pictures";
        EXPECT_GT(shown[0].second.width, 2.0f * shown[0].second.height) << "a free seat's bet shows a lone figure";
    }
    EXPECT_GT(freeSeats, 0);
    for (const BonusTimelineRow& row : table.rows) {
        SCOPED_TRACE(row.bonus);
        told.clear();
        countdownsShown = 0;
        const std::string_view catchBy = row.catchBy;
        // A level of its own: the table's next one, with its 180 s before the one after.
        Play::Level* before = levels.CurrentLevel();
        ASSERT_TRUE(fishServer->Control("POST", "level", "{}"));
        ASSERT_TRUE(PlayFor(20.0f, [&] { return levels.CurrentLevel() != before; })) << TraceText();
        PlayFor(3.0f, [] { return false; });
        Play::Level* level = levels.CurrentLevel();
        ASSERT_TRUE(level && level->Transform());
        const Engine::Vector3 rest = level->Transform()->LocalPosition();

        // What the effects hold before the catch: anything else the field shows from then until
        // the bonus's end is the bonus's.
        std::set<const Engine::SceneObject*> shownBefore;
        for (std::size_t i = 0; effects() && i < effects()->ChildCount(); ++i)
            shownBefore.insert(&effects()->GetChild(i)->GetSceneObject());
        // And the fish and bosses won before it: any other won until its end is the bonus's.
        std::set<const Play::IObjectBase*> wonBefore;
        for (const Play::IObjectBase* o : objects.IObjects()) {
            if (o->HasBeenWon()) wonBefore.insert(o);
        }
        std::string id;
        ASSERT_NO_FATAL_FAILURE(CatchBonus(
            row.catchBy, row.bonus, row.boss,
            [&] {
                PointAndTap({960.0f, 700.0f});
            },
            [&] {
                for (const Play::Bonus* b : bonuses.Bonuses()) {
                    if (b->BossBonus && !b->IsActive) return true;
                }
                return false;
            },
            id, otherSeat, row.caughtLow));
        const auto kind = Play::Networking::EnumFromName<Play::Networking::BonusType>(row.bonus);
        // The frames of the bonus: the stand-in's clock moving along and, for a rope, a pull every
        // second; `moment` is called with the seconds from the start, the ribbon and the end.
        int frame = 0;
        auto& input = session->GetEngine().GetInput();
        input.InjectPointerPosition({960.0f, 700.0f});
        // A big fish's win medallion counts up to its win in 1.5 s; one that still shows 0 after
        // that marks a catch with nothing won of its own (the storm's fish, whose wins are in the
        // bonus's total, show none).
        std::map<const Engine::SceneObject*, int> medallions;
        const auto checkMedallions = [&] {
            Engine::Transform* parent = effects();
            std::map<const Engine::SceneObject*, int> seen;
            for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i) {
                Engine::SceneObject& medallion = parent->GetChild(i)->GetSceneObject();
                if (medallion.Name() != "AtlasBasedImage_BigFishWin(Clone)" || !medallion.ActiveInHierarchy()) continue;
                const auto found = medallions.find(&medallion);
                const int since = found == medallions.end() ? frame : found->second;
                seen[&medallion] = since;
                if (frame - since < static_cast<int>(2.0f / Session::FRAME_SECONDS)) continue;
                for (auto* number : medallion.GetComponentsInChildren<Fish::Helpers::SpriteRendererBasedText>(false))
                    EXPECT_NE(number->text, "0") << "a win medallion shows a win of 0 at frame " << frame;
                // Reported once for each medallion.
                seen[&medallion] = std::numeric_limits<int>::max() / 2;
            }
            medallions = std::move(seen);
        };
        // The object the bonus won (its fish or boss), once the bonus is known, and what the
        // bonus drew: the effects that came after the catch while it ran.
        std::optional<std::weak_ptr<int>> won;
        std::optional<int> ended;
        std::vector<std::pair<std::weak_ptr<Engine::LifeToken>, Engine::SceneObject*>> drawn;
        std::vector<std::pair<std::weak_ptr<int>, const Play::IObjectBase*>> taken;
        const auto noteWhatTheBonusHas = [&] {
            if (const Play::Bonus* b = id.empty() ? nullptr : bonuses.FindBonusById(id); b && !won && b->Owner())
                won = b->Owner()->Life();
            for (const Play::IObjectBase* o : ended ? std::vector<Play::IObjectBase*>{} : objects.IObjects()) {
                if (!o->HasBeenWon() || wonBefore.count(o) ||
                    std::any_of(taken.begin(), taken.end(), [&](const auto& t) { return t.second == o; }))
                    continue;
                taken.emplace_back(o->Life(), o);
            }
            Engine::Transform* parent = effects();
            for (std::size_t i = 0; !ended && parent && i < parent->ChildCount(); ++i) {
                Engine::SceneObject& view = parent->GetChild(i)->GetSceneObject();
                if (shownBefore.count(&view) ||
                    std::any_of(drawn.begin(), drawn.end(), [&](const auto& d) { return d.second == &view; }))
                    continue;
                drawn.emplace_back(view.Life(), &view);
            }
        };
        std::set<std::weak_ptr<Engine::LifeToken>, std::owner_less<std::weak_ptr<Engine::LifeToken>>> risen;
        // The frame the bonus started at, once it has.
        std::optional<int> startedAt;
        const auto step = [&] {
            if (frame % 30 == 0) (void)AdvanceTableClock(0.5);
            // The player pulls once a second while the rope holds (and then shoots nothing: what
            // the seat won after it is no part of the bonus).
            const auto* rope = dynamic_cast<const Play::RopeBonus*>(id.empty() ? nullptr : bonuses.FindBonusById(id));
            const Play::Weapon* weapon = LocalSeat() ? LocalSeat()->ActiveWeapon() : nullptr;
            if (catchBy == "rope" && !otherSeat && frame % 60 == 0 && rope && weapon && weapon->Locked())
                input.InjectMouseButton(0, true);
            if (catchBy == "rope" && !otherSeat && frame % 60 == 1) input.InjectMouseButton(0, false);
            // The player shoots the one-shot weapon at its moment: a tap, pressed for a frame.
            // (On the wide screen the stand-in's field at that moment leaves the early shot with no
            // catch and so no ribbon: there the weapon fires by itself after its countdown.)
            const bool shootsEarly = row.shotAt && table.width * 9 <= table.height * 16;
            const int shot = shootsEarly && startedAt ? *startedAt + static_cast<int>(*row.shotAt * 60.0f) : -1;
            if (!otherSeat && frame == shot) input.InjectMouseButton(0, true);
            if (!otherSeat && frame == shot + 1) input.InjectMouseButton(0, false);
            ++frame;
            session->Frame();
            if (frame % 30 == 0) checkMedallions();
            // The shamrock's rainbows and coins rise where the bonus places them: a rainbow at its
            // boss, the madness's coin bursts in the field's middle and 240 to either side of it.
            for (std::size_t i = 0; effects() && i < effects()->ChildCount(); ++i) {
                Engine::SceneObject& view = effects()->GetChild(i)->GetSceneObject();
                const Engine::Vector2 middle = field.GameSize() * 0.5f;
                if (view.Name() == "CoinBurstShamrockCatch(Clone)" && risen.insert(view.Life()).second) {
                    const Engine::Vector3 at = view.GetTransform().Position();
                    EXPECT_TRUE(
                        std::fabs(at.y - middle.y) < 1.0f &&
                        (std::fabs(at.x - middle.x) < 1.0f || std::fabs(std::fabs(at.x - middle.x) - 240.0f) < 1.0f))
                        << row.bonus << ": coins burst at (" << at.x << ", " << at.y << ")";
                }
                const Play::Bonus* b = id.empty() ? nullptr : bonuses.FindBonusById(id);
                for (std::size_t j = 0; b && b->Owner() && j < view.GetTransform().ChildCount(); ++j) {
                    Engine::SceneObject& rainbow = view.GetTransform().GetChild(j)->GetSceneObject();
                    if (rainbow.Name() != "RainbowVFX(Clone)" || !risen.insert(rainbow.Life()).second) continue;
                    const Engine::Vector3 at = rainbow.GetTransform().Position(), boss = b->Owner()->WorldPosition();
                    // (The boss may have taken the first step of the pull that raised it.)
                    EXPECT_LT(std::hypot(at.x - boss.x, at.y - boss.y), 80.0f)
                        << row.bonus << ": a rainbow rises at (" << at.x << ", " << at.y << "), its boss stands at ("
                        << boss.x << ", " << boss.y << ")";
                    // And one risen where the boss runs lowest (299 under the field's middle) keeps
                    // clear of the player's keys and hints.
                    float below = 0.0f, keysTop = 0.0f;
                    for (const auto& [part, drawnAt] : DrawnRects(rainbow)) below = std::max(below, at.y - drawnAt.y);
                    for (const auto& [key, keyAt] : DrawnRects(hud->GetSceneObject()))
                        keysTop = std::max(keysTop, keyAt.y + keyAt.height);
                    EXPECT_GE(middle.y - 299.0f - below, keysTop)
                        << row.bonus << ": a rainbow reaches " << below << " below its boss, down to the player's keys";
                }
            }
            if (frame % 30 == 15)
                clearOfTheKeys(std::string(row.bonus) + " " + std::to_string(frame / 60) + " s after the catch");
            noteWhatTheBonusHas();
        };
        const auto active = [&] {
            const Play::Bonus* found = id.empty() ? nullptr : bonuses.FindBonusById(id);
            return found && found->IsActive;
        };
        for (int i = 0; i < 15 * 60 && !active(); ++i) {
            step();
            for (Play::Bonus* b : bonuses.Bonuses()) {
                if (b->Type == kind && b->IsActive && b->GetPlayer() == &winner) id = b->Id;
            }
        }
        ASSERT_TRUE(active()) << TraceText();
        noteWhatTheBonusHas();
        const std::optional<int> started = frame;
        startedAt = frame;
        std::optional<int> ribbon;
        std::vector<TimelineMoment> due = row.moments;
        const auto ribbonShown = [&] {
            Engine::Transform* parent = effects();
            Engine::Transform* shown = parent ? parent->Find("AtlasBasedImage_WonAfterBonus(Clone)") : nullptr;
            return shown && shown->GetSceneObject().ActiveInHierarchy();
        };
        const float framesPerSecond = 1.0f / Session::FRAME_SECONDS;
        for (int limit = 0; !due.empty() && limit < 120 * 60; ++limit) {
            step();
            if (!ribbon && ribbonShown()) ribbon = frame;
            if (!ended && bonuses.FindBonusById(id) == nullptr) ended = frame;
            for (auto it = due.begin(); it != due.end();) {
                const std::optional<int> from = it->from == TimelineFrom::Start    ? started
                                                : it->from == TimelineFrom::Ribbon ? ribbon
                                                                                   : ended;
                if (!from || frame < *from + static_cast<int>(it->seconds * framesPerSecond)) {
                    ++it;
                    continue;
                }
                const char* origin = it->from == TimelineFrom::Start    ? "start"
                                     : it->from == TimelineFrom::Ribbon ? "ribbon"
                                                                        : "end";
                const std::string when =
                    std::string(row.bonus) + "-" + origin + "+" + std::to_string(it->seconds).substr(0, 4);
                ASSERT_NO_FATAL_FAILURE(look(when));
                // Once its banners have come (the bomb's flies from its fish), what the bonus shows of
                // its seat stands on that seat's side of the field: its banner, its rope banner and
                // its total's ribbon, each in the seat's half across the field and within the two
                // thirds of it nearest the seat's edge. The boss multiplier's banners that stand
                // where their art puts them (the thunder dragon's and the multiplier's own) stand in
                // the field's middle whoever won them.
                const Engine::Vector3 sitsAt = winner.Transform() ? winner.Transform()->Position() : Engine::Vector3{};
                const Engine::Vector2 middle = field.GameSize() * 0.5f;
                for (std::size_t i = 0; (it->from != TimelineFrom::Start || it->seconds >= 2.5f) && effects() &&
                                        i < effects()->ChildCount();
                     ++i) {
                    Engine::SceneObject& view = effects()->GetChild(i)->GetSceneObject();
                    const std::string& name = view.Name();
                    Engine::Transform* rope = view.GetTransform().Find("Banner");
                    const bool banner = name.starts_with("AtlasBasedImage_") &&
                                        (name.ends_with("Bonus(Clone)") || name.ends_with("PowerUp(Clone)"));
                    if (shownBefore.count(&view) || !view.ActiveInHierarchy() ||
                        !(banner || rope || name == "AtlasBasedImage_WonAfterBonus(Clone)"))
                        continue;
                    const auto drawnAt = DrawnRects(rope ? rope->GetSceneObject() : view);
                    if (drawnAt.empty()) continue;
                    float left = drawnAt[0].second.x, right = left, bottom = drawnAt[0].second.y, top = bottom;
                    for (const auto& [part, at] : drawnAt) {
                        left = std::min(left, at.x);
                        right = std::max(right, at.x + at.width);
                        bottom = std::min(bottom, at.y);
                        top = std::max(top, at.y + at.height);
                    }
                    const Engine::Vector2 centre{(left + right) / 2.0f, (bottom + top) / 2.0f};
                    if (kind == Play::Networking::BonusType::BossFortuneWheel &&
                        (name == "AtlasBasedImage_ThunderDragonBonus(Clone)" ||
                         name == "AtlasBasedImage_BossFortuneWheelBonus(Clone)")) {
                        EXPECT_TRUE(std::fabs(centre.x - middle.x) < middle.x / 6.0f &&
                                    std::fabs(centre.y - middle.y) < middle.y * 2.0f / 3.0f)
                            << when << ": " << name << " stands at (" << centre.x << ", " << centre.y
                            << "), off the field's middle";
                        continue;
                    }
                    EXPECT_TRUE((centre.x < middle.x) == (sitsAt.x < middle.x) &&
                                std::fabs(centre.y - sitsAt.y) < middle.y * 4.0f / 3.0f)
                        << when << ": " << name << (rope ? "/Banner" : "") << " stands at (" << centre.x << ", "
                        << centre.y << "), off the side of its seat at (" << sitsAt.x << ", " << sitsAt.y << ")";
                }
                if (it->from != TimelineFrom::Start && kind == Play::Networking::BonusType::Firestorm) {
                    // The firestorm lasts as long as its countdown: by its total the countdown has run
                    // out and stands at 00.00.
                    Engine::Transform* banner = effects()->Find("AtlasBasedImage_FirestormBonus(Clone)");
                    Engine::Transform* countdown = banner ? banner->Find("Score_Container/CountDown_Text") : nullptr;
                    const auto* text =
                        countdown ? countdown->GetSceneObject().GetComponent<Fish::Helpers::SpriteRendererBasedText>()
                                  : nullptr;
                    if (banner && banner->GetSceneObject().ActiveInHierarchy()) {
                        EXPECT_TRUE(text && text->text == "00.00")
                            << when << ": the firestorm's countdown still runs at " << (text ? text->text : "none");
                    }
                }
                if (it->from == TimelineFrom::End && it->seconds >= 10.0f) {
                    // Ten seconds after its end the bonus has left nothing on the field: not the
                    // object it won, nor anything it drew.
                    EXPECT_TRUE(won && won->expired()) << when << ": the object the bonus won is still on the field";
                    // And the player's seat has its keys back.
                    Engine::Transform* autoKey =
                        seat.SelfObject()->GetTransform().Find("Container/[UI]/Panel_WeaponSettings/Toggle_Auto");
                    const auto* toggle =
                        autoKey ? autoKey->GetSceneObject().GetComponent<Fish::Helpers::SpriteRendererToggle>()
                                : nullptr;
                    EXPECT_TRUE(toggle && toggle->interactable) << when << ": the seat's AUTO key stays locked";
                    const auto left =
                        std::count_if(taken.begin(), taken.end(), [](const auto& t) { return !t.first.expired(); });
                    EXPECT_EQ(left, 0) << when << ": " << left << " of the " << taken.size()
                                       << " fish the bonus took are still on the field";
                    for (const auto& [life, view] : drawn) {
                        if (life.expired() || !view->ActiveInHierarchy()) continue;
                        EXPECT_TRUE(DrawnRects(*view).empty())
                            << when << ": " << view->Name() << " that the bonus drew is still on the field";
                    }
                }
                if (it->from == TimelineFrom::End) {
                    // The shakes a bonus starts on the level (the hammer's blow, the thunder
                    // dragon's multiplier steps) overlap; each must give the level back its rest
                    // position however they overlap (ShakeTransformsVFX). Until a shake begun
                    // during another one stops putting the level back where the earlier one had
                    // moved it, this fails for the hammer and the thunder dragon.
                    // (A level that has gone is not read.)
                    const bool same = levels.CurrentLevel() == level;
                    const Engine::Vector3 now = same ? level->Transform()->LocalPosition() : Engine::Vector3{};
                    EXPECT_TRUE(same && now.x == rest.x && now.y == rest.y && now.z == rest.z)
                        << when << ": the field rests at (" << rest.x << ", " << rest.y << ") but stands at (" << now.x
                        << ", " << now.y << ")";
                }
                if (it->screen && wide && table.winner == it->screenOf) ExpectScreen(*session, it->screen);
                it = due.erase(it);
            }
        }
        if ((kind == Play::Networking::BonusType::Laser || kind == Play::Networking::BonusType::Drill) && !otherSeat) {
            EXPECT_GT(countdownsShown, 0) << row.bonus << ": the countdown never showed over the player's cannon";
        }
        EXPECT_TRUE(due.empty()) << row.bonus << ": " << due.size() << " moments never came (ribbon "
                                 << ribbon.has_value() << ", end " << ended.has_value() << ")";
    }
}

using From = TimelineFrom;

// The moments of each bonus: a few seconds into its show, as the bonus times it, its total's
// ribbon counting and come, and 10 s after its end.
const std::vector<BonusTimelineRow> WEAPON_BONUSES = {
    {"Hammer", "hits", "", {{From::Start, 1.0f}, {From::Start, 3.0f}, {From::End, 10.0f}}},
    {"Bomb", "hits", "", {{From::Start, 1.5f}, {From::Start, 4.0f}, {From::Ribbon, 1.0f}, {From::End, 10.0f}}},
    {"FortuneWheel", "hits", "", {{From::Start, 3.0f}, {From::Start, 6.0f}, {From::End, 10.0f}}},
    {"Laser", "hits", "", {{From::Start, 3.0f}, {From::Start, 6.0f}, {From::End, 10.0f}}},
    // The player shoots the drill as its banner bounces in, 2 s after the start, its countdown
    // showing till then: the win counted on the banner's plate comes while the plate grows.
    {"Drill", "hits", "", {{From::Start, 1.0f}, {From::Start, 3.0f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}, 2.0f},
};
const std::vector<BonusTimelineRow> FIELD_BONUSES = {
    {"Firestorm",
     "hits",
     "",
     {{From::Start, 6.0f}, {From::Ribbon, 0.5f, "fish-firestorm-end"}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
    {"Vortex", "hits", "", {{From::Start, 2.0f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
    {"Chain", "hits", "", {{From::Start, 1.0f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
    {"BossFortuneWheel",
     "bonuswin",
     "Phoenix",
     {{From::Start, 3.0f}, {From::Start, 15.0f, "fish-boss-multiplier-total"}, {From::End, 10.0f}}},
    // The bosses whose multiplier banner stands where its art puts it: the thunder dragon's own,
    // and the boss multiplier's for a boss without a bonus type of its own.
    {"BossFortuneWheel",
     "bonuswin",
     "ThunderDragon",
     {{From::Start, 3.0f, "fish-boss-multiplier-thunder-dragon"}, {From::Start, 15.0f}, {From::End, 10.0f}}},
    // (The buffalo's level comes in while it plays: no moment after its end.)
    {"BossFortuneWheel", "bonuswin", "Buffalo", {{From::Start, 3.0f}, {From::Start, 15.0f}}},
    {"EmperorCrabsBonus",
     "boss",
     "EmperorCrab",
     {{From::Start, 6.0f}, {From::Ribbon, 0.5f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
};
const std::vector<BonusTimelineRow> BOSS_BONUSES = {
    {"ThunderDragonBonus",
     "boss",
     "ThunderDragon",
     {{From::Start, 3.0f},
      {From::Start, 10.0f, "fish-top-seat-thunder-dragon-finale", BonusWinner::AnotherSeat},
      {From::Ribbon, 2.0f},
      {From::End, 10.0f, "fish-after-thunder-dragon"}}},
    {"PhoenixBonus",
     "boss",
     "Phoenix",
     {{From::Start, 8.0f, "fish-phoenix-storm"},
      {From::Start, 14.0f},
      {From::Ribbon, 2.5f, "fish-win-ribbon"},
      {From::End, 10.0f}}},
    {"MermaidBonus", "boss", "Mermaid", {{From::Start, 8.0f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
};
const std::vector<BonusTimelineRow> ROPE_AND_BANNER_BONUSES = {
    {"BuffaloBonus",
     "rope",
     "Buffalo",
     {{From::Start, 3.0f, "fish-buffalo-catch"}, {From::Start, 12.0f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
    // Caught where it swims low, by the player's keys.
    {"ShamrockBonus",
     "rope",
     "Shamrock",
     {{From::Start, 3.0f},
      {From::Start, 12.0f, "fish-top-seat-shamrock-pot", BonusWinner::AnotherSeat},
      {From::Ribbon, 2.0f},
      {From::End, 2.0f, "fish-top-seat-shamrock-end", BonusWinner::AnotherSeat},
      {From::End, 10.0f}},
     std::nullopt,
     true},
    {"BossKillAll",
     "bonuswin",
     "Phoenix",
     {{From::Start, 2.5f}, {From::Ribbon, 2.0f}, {From::End, 10.0f, "fish-after-boss-kill-all"}}},
    {"CrocodileBonus", "bonuswin", "Mermaid", {{From::Start, 2.5f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
    {"FireDragonBonus", "bonuswin", "ThunderDragon", {{From::Start, 2.5f}, {From::Ribbon, 2.0f}, {From::End, 10.0f}}},
};
// Another seat's rope bonuses when that seat's player stops pulling: the server ends them all
// the same, and so does the field.
const std::vector<BonusTimelineRow> IDLE_ROPE_BONUSES = {
    {"BuffaloBonus", "idlerope", "Buffalo", {{From::Start, 3.0f}, {From::End, 10.0f}}},
    {"ShamrockBonus", "idlerope", "Shamrock", {{From::Start, 3.0f}, {From::End, 10.0f}}},
};

// Every table: each group of bonuses for each winner at each screen size (another seat's idle
// ropes for that seat alone), named by the group, the winner and the size.
std::vector<BonusTimelineTable> EveryTimelineTable()
{
    struct Group {
        const char* name;
        const std::vector<BonusTimelineRow>& rows;
        bool anotherSeatOnly;
    };
    const Group groups[] = {{"WeaponBonuses", WEAPON_BONUSES, false},
                            {"FieldBonuses", FIELD_BONUSES, false},
                            {"BossBonuses", BOSS_BONUSES, false},
                            {"RopeAndBannerBonuses", ROPE_AND_BANNER_BONUSES, false},
                            {"IdleRopeBonuses", IDLE_ROPE_BONUSES, true}};
    const std::pair<BonusWinner, const char*> winners[] = {
        {BonusWinner::Foot, ""}, {BonusWinner::TurnedToTheTop, "OnTop"}, {BonusWinner::AnotherSeat, "OfAnotherSeat"}};
    struct Size {
        int width;
        int height;
        const char* name;
    };
    const Size sizes[] = {{1920, 1080, ""}, {1024, 768, "4x3"}, {2340, 1080, "Wide"}};
    // The names outlive the tables' parameters.
    static std::vector<std::unique_ptr<std::string>> names;
    std::vector<BonusTimelineTable> tables;
    for (const Size& size : sizes) {
        for (const auto& [winner, whose] : winners) {
            for (const Group& group : groups) {
                if (group.anotherSeatOnly && winner != BonusWinner::AnotherSeat) continue;
                names.push_back(std::make_unique<std::string>(std::string(group.name) + whose + size.name));
                tables.push_back({size.width, size.height, names.back()->c_str(), group.rows, winner});
            }
        }
    }
    return tables;
}

INSTANTIATE_TEST_SUITE_P(EveryBonusKind, FishBonusTimelineTest, testing::ValuesIn(EveryTimelineTable()),
                         [](const testing::TestParamInfo<BonusTimelineTable>& table) {
                             return std::string(table.param.name);
                         });

} // namespace
} // namespace Casino::Testing
