#pragma once

#include "lobby/core/LobbyContext.h"
#include "lobby/core/games/GamesData.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/IService.h"

#include "engine/app/Fwd.h"
#include "engine/assets/Fwd.h"
#include "engine/render/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class BundleDownloader;
class DataBundleSizeProbe;
class IAppStateManager;
class IExternalResourcesManager;
class IPlayerManager;
class IUIManager;
class LobbyGameHost;

struct GamesManagerServices {
    Engine::Runtime* engine = nullptr;
    IAppStateManager* appState = nullptr;
    IPlayerManager* player = nullptr;
    IUIManager* ui = nullptr;
    LobbyGameHost* host = nullptr;
    BundleDownloader* downloader = nullptr;
    // The games-list request; answers once.
    std::function<void(std::function<void(RequestResult, const std::vector<DBMiniGame>&)>)> downloadGamesList;
    // Starts the data-bundle size probe of a unique code: it answers the size in bytes (0 when
    // unknown) once, unless the probe it gives is destroyed first (see DataBundleSizeProbe).
    std::function<std::unique_ptr<DataBundleSizeProbe>(const std::string&, std::function<void(std::int64_t)>)>
        probeFileSize;
    // The "supportedGames" text and whether the domain is the second cashier host.
    std::string supportedGamesText;
    std::function<bool()> serverRoute22;
    // Whether a game on the device has a newer main bundle; absent: never.
    std::function<void(const MiniGameInfo&, std::function<void(RequestResult, bool)>)> checkUpdateForGame;
    // The icon sprite at a resource path, or nullptr when there is none.
    std::function<std::shared_ptr<const Engine::Sprite>(const std::string&)> loadIcon;
};

// What a slot game's UpdateJackpot report shows. [bool] resets the jackpot popup
// ([0.0, 0]); [long activation, long now, int total bet] counts down to the activation: the
// popup gets [double seconds, int total bet] when both times are instants and the countdown
// is above 0 and at most MAX_COUNTDOWN_SECONDS, and nothing otherwise (logged).
struct JackpotCountdown {
    bool timesRead = false; // the report held its three values, whatever they are
    std::optional<Common::Payload> popup;
};
JackpotCountdown ReadJackpotCountdown(const Common::OptionalPayload& payload);

// The icon resource of a listed game and the one shown when a game has none of its own.
inline constexpr const char* GAME_ICONS_PATH = "Images/GamesIcons/";
inline constexpr const char* UNKNOWN_GAME_ICON = "Images/GamesIcons/unknown";

// The games the lobby offers, the main bundles on the device, a game's start and end, and
// the running game's progress and jackpot data relayed to the lobby's popups.
// The largest data-bundle size the loading popup's "{0}mb/{1}mb" line holds on one line; a
// size probe that answers more shows no size, as a failed probe does.
inline constexpr double MAX_SHOWN_BUNDLE_MEGABYTES = 99999.99;

class GamesManager final : public IService, public IGamesManager {
public:
    explicit GamesManager(GamesManagerServices services);
    // The registry's form: Init takes the other services from the registry and the bridge
    // host it owns (GameHost) is built over them.
    explicit GamesManager(const LobbyContext& context);
    ~GamesManager() override;

    void Init() override;
    void Update() override {}
    void Dispose() override;

    const MiniGameData* CurrentMiniGameData() const override { return _current ? &*_current : nullptr; }
    bool IsGameStarted() const override { return _isGameStarted; }
    void SetIsGameStarted(bool value) override { _isGameStarted = value; }
    void EndOfGame() override;
    bool IsPlayingGame() const override { return _isPlayingGame; }
    Engine::Event<>& OnGameEndedEvent() override { return _onGameEnded; }
    void InitializeGamesList() override;
    bool AskGamesListAgain() override;
    bool CanAskGamesListAgain() const override;
    // How many times a login the notice of a failed list asks for it again.
    static constexpr int GAMES_LIST_ASKS_AGAIN = 2;
    const std::vector<MiniGameInfo>& GamesList() const override { return _gamesList; }
    bool GamesListFailed() const override { return _gamesListFailed; }
    const std::vector<int>& SupportedGames() const override { return _supportedGames; }
    void PlayGame(const MiniGameInfo& game) override;
    Engine::Event<>& OnGameListUpdateEvent() override { return _onGameListUpdate; }
    Engine::Event<int, double>& OnLoadingProgressChangedEvent() override { return _onLoadingProgress; }
    void ThrowGameLoadingProgressEvent(int progress) override;
    void UpdateJackpot(const Common::OptionalPayload& payload) override;

    Engine::Event<bool>& OnLoadingStateChangedEvent() { return _onLoadingState; }
    const std::vector<Game>& GamesOnDevice() const { return _gamesOnDevice; }
    bool IsGameOnDevice(const std::string& gameID) const { return GetGameOnDevice(gameID) != nullptr; }
    const Game* GetGameOnDevice(const std::string& gameID) const;
    // Replaces any record of the same id.
    void AddGameOnDevice(const Game& game);
    // The bridge host that loads the games' bundles.
    LobbyGameHost* GameHost() const { return _s.host; }

    // Starts the game whose main bundle is on the device.
    void StartGame(const std::string& id);

private:
    void ResolveServices();
    void RefreshSupportedGamesData();
    // Empties the list and asks the server for it.
    void RequestGamesList();
    void LoadIcon(MiniGameInfo& info) const;
    // Loads the current game's bundle file; nullptr (the start is aborted and the game dropped
    // from the device) when it cannot be loaded.
    std::unique_ptr<Engine::AssetBundle> OpenCurrentBundle();
    // Hands the bundle opened for the current game to the bridge, once its size probe ended.
    void LoadCurrentGame();
    // A start still waiting for its size probe loads nothing: the probe goes and its bundle is
    // unloaded.
    void DropPendingStart();
    // A main bundle that cannot be opened or read: its folder and record go, so that the
    // game's next opening downloads it again.
    void DropGameOnDevice(const std::string& id, const std::string& why);
    // A launch whose main bundle cannot be had or loaded: the loading popup goes and the
    // player is told the game could not be loaded.
    void TellGameNotStarted();

    GamesManagerServices _s;
    // Set in the registry's form only.
    std::optional<LobbyContext> _context;
    std::unique_ptr<LobbyGameHost> _ownedHost;
    std::vector<std::vector<int>> _supportedGamesData;
    std::vector<int> _supportedGames;
    std::vector<MiniGameInfo> _gamesList;
    std::vector<Game> _gamesOnDevice;
    std::optional<MiniGameData> _current;
    std::optional<Game> _currentGame;
    double _currentDownloadableFileSize = 0.0;
    // A start waiting for its size probe: the probe and the bundle it loads then.
    std::unique_ptr<DataBundleSizeProbe> _sizeProbe;
    std::unique_ptr<Engine::AssetBundle> _pendingBundle;
    bool _gamesListFailed = false;
    int _gamesListAsksAgain = 0;
    bool _isGameStarted = false;
    bool _isPlayingGame = false;
    // Counts the ends of games and launches: a download whose launch has ended since it was
    // asked for starts nothing.
    std::uint64_t _launch = 0;
    Engine::Event<> _onGameEnded;
    Engine::Event<> _onGameListUpdate;
    Engine::Event<bool> _onLoadingState;
    Engine::Event<int, double> _onLoadingProgress;
    // Lets a bundle's damage notice, which may come after this service, find it alive.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Tarvolim::Ondrith
