#pragma once

#include "bridge/GameHolderTool.h"
#include "engine/app/Fwd.h"
#include "engine/assets/Fwd.h"
#include "engine/scene/Fwd.h"

#include <memory>
#include <string>

namespace Tarvolim::Ondrith {

class IAppStateManager;
class IGamesManager;
class INetworkManager;
class IPlayerManager;
class ISoundManager;
class IUIManager;
class ServerConfiguration;

// Scale of the slot game's "UIContainer" and its camera's orthographic size for a screen
// aspect ratio (width / height).
struct SlotScreenFit {
    float scale = 1.0f;
    float orthographicSize = 4.2f;
};
SlotScreenFit ComputeSlotScreenFit(float aspect);

struct LobbyGameHostServices {
    Engine::Runtime* engine = nullptr;
    IAppStateManager* appState = nullptr;
    IGamesManager* games = nullptr;
    INetworkManager* network = nullptr;
    ISoundManager* sound = nullptr;
    IUIManager* ui = nullptr;
    IPlayerManager* player = nullptr;
    // The server root and edition the games are told.
    const ServerConfiguration* server = nullptr;
};

// The lobby's side of the bridge: answers the games' reports, reads and requests, loads a
// game's scene from its main bundle and takes it away again.
class LobbyGameHost final : public Common::IGameHost {
public:
    explicit LobbyGameHost(LobbyGameHostServices services);
    ~LobbyGameHost() override;

    void OnGameActionEvent(Common::EventType eventType, const Common::OptionalPayload& payload) override;
    Common::OptionalPayload GetDataByType(Common::DataType dataType) override;
    void SetDataByType(Common::DataType dataType, const Common::OptionalPayload& payload) override;

    // Takes the game's main bundle and starts loading its first scene next to the lobby's;
    // when loaded it becomes the active scene and the lobby's audio listener the only one.
    // False (the bundle is released) when the bundle has no scene.
    bool LoadGameFromBundle(std::unique_ptr<Engine::AssetBundle> bundle);
    // Drops the game and returns to "Menu" and MAIN_MENU.
    void LoadLobby();
    // Drops a game that cannot go on; with `sendGameAction` the game first hears ForceDispose.
    // Changes no application state.
    void GameLoadingFailed(bool sendGameAction);
    // Ends a game whose load cannot go on as one whose main bundle cannot be loaded: the game
    // hears ForceDispose and goes, its record is ended and the loading popup hidden; the
    // player stays in the lobby.
    void AbortGameLoad();
    // Tells the player, over the lobby or the sign-in page, that the game did not start and
    // why; OK only closes the notice.
    void TellGameNotStarted(Common::GameLoadFailure why);
    // Fits a loaded slot game to the screen.
    void CheckForChangedScreenSize();

    // The lobby scene made active again when a game goes.
    static constexpr const char* LOBBY_SCENE = "Menu";

private:
    void OnGameLoadedHandler();
    void DropGame(bool changeState);
    // Hides what the lobby showed for the game (its cashier, sound, banner and win popups):
    // nothing of a game that did not start stays under its notice.
    void HideGamePopups();

    LobbyGameHostServices _s;
    std::unique_ptr<Engine::AssetBundle> _loadedGameAssetBundle;
    std::string _loadedGameSceneName;
    std::shared_ptr<Engine::AsyncOperation> _pendingLoad;
    // Invalidates scene-operation callbacks of an earlier game.
    std::shared_ptr<int> _generation;
};

} // namespace Tarvolim::Ondrith
