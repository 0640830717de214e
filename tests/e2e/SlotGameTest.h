#pragma once

// The lobby and one slot game against the stand-in: its bundles served, the game opened from
// its tile and driven frame by frame.

#include "E2eSupport.h"
#include "ScreenNames.h"

#include "bridge/GameHolderTool.h"
#include "engine/app/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "games/keno/framework/KenoGame.h"
#include "games/shell/MainApp.h"
#include "games/slots/payline/GameController.h"
#include "games/slots/payline/SlotsMachineController.h"
#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "tools/standin/PaylineBackend.h"
#include "tools/standin/bundler/BundleBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace Casino::Testing {

namespace Lobby = Tarvolim::Ondrith;
namespace Shell = Tarvolim::Shell;
namespace Slots = Tarvolim::Slots;

// The sorting order a canvas's graphics are drawn by: its own where it overrides sorting or
// no canvas lies above it, else the order the canvas above it draws by. Higher orders draw over
// lower ones.
inline int DrawingOrderOf(const Engine::Canvas& canvas)
{
    const Engine::Canvas* sorting = &canvas;
    for (const Engine::SceneObject* o = canvas.GetSceneObject().Parent(); o && !sorting->overrideSorting;
         o = o->Parent()) {
        const auto* above = o->GetComponent<Engine::Canvas>();
        if (above && above->Enabled()) sorting = above;
    }
    return sorting->sortingOrder;
}

class SlotGameTest : public StandinSessionTest {
protected:
    static std::filesystem::path BundleSources()
    {
        const char* source = std::getenv("CASINO_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / "tools/standin/bundles";
    }

    // A game's bundles built from `sources` (the fixtures by default), served by the
    // stand-in's bundle host.
    void ServeBundles(const std::string& folder, const std::filesystem::path& sources = BundleSources())
    {
        auto built = Standin::BuildGameBundles(sources / folder, bundles.Path(), folder);
        ASSERT_TRUE(built.Ok()) << built.ErrorMessage();
        for (const char* file : {"mainbundle", "databundle", "databundle.manifest"}) {
            std::ifstream in(bundles.Path() / folder / file, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            standin.server->PutBundleFile(folder, file, bytes.str());
        }
    }
    void ServeIrrikOzorBundles() { ServeBundles("irrikozor"); }

    template <class F>
    bool FramesUntil(F done, int frames = 1800)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            session->Frame();
        }
        return done();
    }

    Shell::MainApp* Game(const char* typeName = "Tarvolim.IrrikOzor.MainApp")
    {
        return Shell::MainApp::Instance(session->GetEngine().Scenes(), typeName);
    }

    // Opens the listed game with this id and waits until it has its bet list.
    Slots::GameController* OpenGame(const std::string& gameId, const char* typeName)
    {
        auto& games = Lobby::GameClient::Get<Lobby::IGamesManager>();
        const Lobby::MiniGameInfo* info = nullptr;
        for (const auto& game : games.GamesList()) {
            if (game.gameID == gameId) info = &game;
        }
        if (!info) return nullptr;
        games.PlayGame(*info);
        auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
        if (!FramesUntilItComes([&] { return states.GetAppState() == Lobby::AppState::GAME && Game(typeName); })) {
            return nullptr;
        }
        Slots::GameController* game = Game(typeName)->GetGameControllerAs<Slots::GameController>();
        if (!FramesUntilItComes([&] {
                return game->IsStarted() && game->GetSlotsMachineController() &&
                       !game->GetSlotsMachineController()->bets.empty();
            })) {
            return nullptr;
        }
        return game;
    }

    // A player's tap at the centre of the object at `path`, which whatever shows on top there
    // takes (a disabled key takes it and does nothing); no tap when the object is not shown.
    void TapAtCentreOf(const std::string& path)
    {
        Engine::SceneObject* object = session->GetEngine().Scenes().FindObjectIncludingInactive(path);
        const auto* rect =
            object && object->ActiveInHierarchy() ? object->GetComponent<Engine::RectTransform>() : nullptr;
        if (rect) session->GetEngine().Ui().Tap(rect->WorldCenter());
    }

    // The requests that reached the backend script of `route` ("backend_1") so far.
    std::size_t BackendRequests(const std::string& route)
    {
        const std::string path = "/krelvanti/backend/" + route + "/api-backend.php";
        return standin.server->State().With([&](Standin::StateData& d) {
            return static_cast<std::size_t>(
                std::count_if(d.received.begin(), d.received.end(),
                              [&](const Standin::ReceivedRequest& r) { return r.path == path; }));
        });
    }

    // Taps the tile that shows `name`, turning the lobby's screens until it is in view.
    Engine::Result<void> TapTile(const std::string& name)
    {
        for (int turn = 0; turn < 8; ++turn) {
            if (Run("tap-text \"" + name + "\"\n").Ok()) return {};
            const char* arrow = turn < 4 ? "Button_RightArrow" : "Button_LeftArrow";
            if (auto turned = Run(std::string("tap ") + LOBBY + "Panel_Bottom/" + arrow + "\nwait 1\n"); !turned) {
                return turned;
            }
        }
        return Engine::MakeError("no tile shows " + name);
    }

    // Taps the slot game's tile and waits until the game has started with its bet list; none
    // (reported) when it does not open.
    Slots::GameController* TapSlotTile(const char* tile, const char* mainApp)
    {
        if (auto tapped = TapTile(tile); !tapped) {
            ADD_FAILURE() << tapped.ErrorMessage() << "\n" << TraceText();
            return nullptr;
        }
        Slots::GameController* game = nullptr;
        const bool open = FramesUntil([&] {
            game = Game(mainApp) ? Game(mainApp)->GetGameControllerAs<Slots::GameController>() : nullptr;
            return game && game->IsStarted() && game->GetSlotsMachineController() &&
                   !game->GetSlotsMachineController()->bets.empty();
        });
        EXPECT_TRUE(open) << TraceText();
        return open ? game : nullptr;
    }

    // Taps the keno game's tile and waits until the game has its controller and page; none
    // (reported) when it does not open.
    Tarvolim::Keno::KenoGame* TapKenoTile(const char* tile, const char* mainApp)
    {
        if (!TapTile(tile).Ok()) return nullptr;
        Tarvolim::Keno::KenoGame* game = nullptr;
        const bool open = FramesUntilItComes([&] {
            Shell::MainApp* app = Game(mainApp);
            game = app ? app->GetGameControllerAs<Tarvolim::Keno::KenoGame>() : nullptr;
            return game && game->Controller() && game->Page();
        });
        EXPECT_TRUE(open) << TraceText();
        return open ? game : nullptr;
    }

    // The game's bundles served, a session signed in to the lobby and the game opened from its
    // list entry; none (with the failure reported) when any step fails.
    Slots::GameController* EnterGame(const char* folder, const char* listId, const char* mainApp)
    {
        ServeBundles(folder);
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA));
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        if (!ran.Ok()) return nullptr;
        Slots::GameController* opened = OpenGame(listId, mainApp);
        EXPECT_NE(opened, nullptr) << TraceText();
        return opened;
    }
    // Back to the lobby, which unloads the game; false when it does not get there.
    bool LeaveGame(const char* mainApp)
    {
        Lobby::Common::GameHolderTool::ThrowGameActionEvent(Lobby::Common::EventType::LoadLobby,
                                                            Lobby::Common::Payload{});
        auto& states = Lobby::GameClient::Get<Lobby::IAppStateManager>();
        return FramesUntilItComes(
            [&] { return states.GetAppState() == Lobby::AppState::MAIN_MENU && Game(mainApp) == nullptr; });
    }

    // Closes the phone-bonus offer that the lobby makes on the way back from a game, when it
    // makes one.
    Engine::Result<void> ClosePhoneBonusOffer()
    {
        if (!Run("expect-popup PhoneBonusPopup\n").Ok()) return {};
        return Run("tap CanvasPopupsFront/PhoneBonusPopup(Clone)/Container/Button_Close\n"
                   "wait-no-popup PhoneBonusPopup within 5\n");
    }
    // A session started and signed in to the lobby, with the phone-bonus offer it makes closed;
    // false (with the failure reported) when a step fails.
    bool EnterTheLobby()
    {
        StartSession();
        auto ran = Run(EnterLobbySteps(ADA) + "wait 1\n");
        if (ran.Ok()) ran = ClosePhoneBonusOffer();
        EXPECT_TRUE(ran.Ok()) << ran.ErrorMessage() << "\n" << TraceText();
        return ran.Ok();
    }

    // The next outcomes of `route`: a paid spin with the bonus symbol on the first `bonusReels`
    // reels (stops 5, 6 and 7 of the server-trigger strips; on three the server flags its free
    // games), then `plainSpins` that show none.
    void ScriptFlaggedSpin(const std::string& route, int plainSpins, int bonusReels = 2)
    {
        standin.server->State().With([&](Standin::StateData& d) {
            auto& spins = d.scriptedSpins[route];
            Standin::ScriptedSpin flagged;
            flagged.stops = {0, 0, 0, 0, 0};
            for (int reel = 0; reel < bonusReels; ++reel) flagged.stops[static_cast<std::size_t>(reel)] = 5 + reel;
            spins.push_back(flagged);
            Standin::ScriptedSpin plain;
            plain.stops = {0, 0, 0, 0, 0};
            for (int i = 0; i < plainSpins; ++i) spins.push_back(plain);
        });
    }

    // Queues `count` outcomes of `route` that stop at `stops`, each with the flags of `spin`.
    void QueueSpins(const std::string& route, const std::vector<int>& stops, int count = 1,
                    Standin::ScriptedSpin spin = {})
    {
        spin.stops = stops;
        standin.server->State().With([&](Standin::StateData& d) {
            for (int i = 0; i < count; ++i) d.scriptedSpins[route].push_back(spin);
        });
    }

    // A game's page over the reels draws under the lobby's front popups (a lost connection's
    // notice shows over it) and over the lobby's panels shown over a running game.
    void ExpectBetweenTheLobbysPopupCanvases(const Engine::Transform& page)
    {
        const auto* canvas = page.GetSceneObject().GetComponent<Engine::Canvas>();
        ASSERT_NE(canvas, nullptr) << page.GetSceneObject().Path();
        Engine::SceneManager& scenes = session->GetEngine().Scenes();
        Engine::SceneObject* front = scenes.FindObject("CanvasPopupsFront");
        Engine::SceneObject* back = scenes.FindObject("CanvasPopupsBack");
        ASSERT_TRUE(front && back);
        EXPECT_LT(DrawingOrderOf(*canvas), front->GetComponent<Engine::Canvas>()->sortingOrder);
        EXPECT_GT(DrawingOrderOf(*canvas), back->GetComponent<Engine::Canvas>()->sortingOrder);
    }

    TempDirectory bundles{"casino-e2e-bundles"};
};

// A game of the lobby's list: its id there, its bundle folder and its MainApp type name.
struct ListedGame {
    const char* listId;
    const char* folder;
    const char* mainApp;
};
inline void PrintTo(const ListedGame& game, std::ostream* out) { *out << game.folder; }

// The stand-in's backend of the payline game with this game code; an empty one (no code) when
// the stand-in has none.
inline Standin::PaylineGameData PaylineBackendOf(const std::string& code)
{
    for (Standin::PaylineGameData& game : Standin::PaylineGames()) {
        if (game.gameUniqueCode == code) return game;
    }
    return {};
}

// The game's HUD where the lobby's screen fit has put the front canvas.
inline constexpr const char* HUD = "Slots(Clone)/UIContainer/Canvas_Front/GameInterfacePage/";

} // namespace Casino::Testing
