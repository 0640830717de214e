#pragma once

#include "lobby/core/services/IAppStateManager.h"
#include "lobby/core/services/IService.h"

namespace Tarvolim::Ondrith {

class ISoundManager;
class IUIManager;

// The lobby's application state and the entry action of each state (page, music, loading
// popup, ending a finished game). Nothing per frame.
class AppStateManager final : public IService, public IAppStateManager {
public:
    void Init() override;
    void Update() override {}
    void Dispose() override {}

    AppState GetAppState() const override { return _appState; }
    void SetAppState(AppState state) override { _appState = state; }
    // A state with no entry action (NONE) is stored and then refused with a LobbyError.
    void ChangeAppState(AppState stateTo) override;

private:
    void EnterLogIn();
    void EnterMainMenu(AppState previous);
    void EnterGame();

    AppState _appState = AppState::NONE;
    ISoundManager* _soundManager = nullptr;
    IUIManager* _uiManager = nullptr;
};

} // namespace Tarvolim::Ondrith
