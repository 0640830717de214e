/*
 * Moves the lobby between login, main menu and game, and runs the entry action that sets up pages,
 * popups and music for the new state. ChangeAppState stores the state and hands over to one of the
 * Enter functions, which use the managers fetched in Init, so Init must come first.
 */
#include "lobby/core/services/AppStateManager.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IDataManager.h"
#include "lobby/core/services/IGamesManager.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/core/services/IUIManager.h"

namespace Tarvolim::Ondrith {

namespace {
constexpr int LOBBY_MUSIC_PRIORITY = 128;
constexpr float LOBBY_MUSIC_VOLUME = 0.4f;
} // namespace

void AppStateManager::Init()
{
    _soundManager = &GameClient::Get<ISoundManager>();
    _uiManager = &GameClient::Get<IUIManager>();
}

void AppStateManager::ChangeAppState(AppState stateTo)
{
    // Asking for the current state does nothing, so the cache load or the lobby music is not
    // started a second time.
    if (stateTo == _appState) {
        return;
    }
    const AppState previous = _appState;
    // Stored first: the entry action already sees the new state.
    _appState = stateTo;
    switch (stateTo) {
    case AppState::LOG_IN: EnterLogIn(); break;
    case AppState::MAIN_MENU: EnterMainMenu(previous); break;
    case AppState::GAME: EnterGame(); break;
    default:
        throw LobbyError(std::string("Not Implemented ") + Common::ToString(stateTo) + " state!");
    }
}

void AppStateManager::EnterLogIn()
{
    GameClient::Get<IDataManager>().StartLoadCache();
    _uiManager->SetPage<AutorizationPage>(false);
}

void AppStateManager::EnterMainMenu(AppState previous)
{
    // Only a return from a game has one to end; coming from the login skips this. The game is
    // ended before the lobby page is shown.
    if (previous == AppState::GAME) {
        GameClient::Get<IGamesManager>().EndOfGame();
    }
    _uiManager->SetPage<SceneLobbyPage>(false);
    _uiManager->HidePopup<LoadingPopup>();
    _soundManager->PlaySound(SoundType::BACKGROUND, LOBBY_MUSIC_PRIORITY, LOBBY_MUSIC_VOLUME, nullptr,
                             {.isLoop = true, .dropOldBackgroundMusic = true});
}

void AppStateManager::EnterGame()
{
    _soundManager->StopPlaying(SoundType::BACKGROUND, 0);
    _uiManager->HidePage<SceneLobbyPage>();
    _uiManager->HidePopup<LoadingPopup>();
    // May be null, in which case the game state is entered without the jackpot panel.
    const MiniGameData* game = GameClient::Get<IGamesManager>().CurrentMiniGameData();
    if (game && game->miniGameInfo.category == GameCategory::SLOTS) {
        // The jackpot panel over a slot game.
        _uiManager->DrawPopup<JackpotPopup>(std::any(true), false);
    }
}

} // namespace Tarvolim::Ondrith
