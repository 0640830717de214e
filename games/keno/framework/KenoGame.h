#pragma once

#include "engine/templates/Fwd.h"
#include "engine/tween/Fwd.h"
#include "games/keno/framework/KenoContext.h"
#include "games/keno/framework/KenoDef.h"
#include "games/shell/GameController.h"

#include <functional>
#include <memory>

namespace Tarvolim::Keno {

class GamePage;
class GamePlayController;
class NetworkManager;
class UIManager;

// What makes a keno game: its Def and its views (the pages and popups in creation order).
struct KenoGameDescription {
    KenoDef def;
    // Adds the game's views; empty: the reference game's.
    std::function<void(UIManager&, const KenoServices&)> addViews;
};

// The game root of a keno game: when the data bundle is in it builds every view hidden under
// "CanvasKeno"; when the start data is in too it enters the start state, tells the lobby the
// game has loaded and creates the round controller. Its delays end with it.
class KenoGame final : public Shell::GameController {
public:
    KenoGame(const KenoGameDescription& description, Shell::PlayerController& player);
    ~KenoGame() override;

    void ChangeAppState(AppState stateTo);
    UIManager& UI() const { return *_ui; }
    GamePlayController* Controller() const { return _controller.get(); }
    GamePage* Page() const;

protected:
    bool InitGame() override;
    void OnGameStarted() override;
    void UpdateGame() override;
    void DisposeGame() override;

private:
    friend struct KenoGameTestAccess;
    void ExitToLobby();

    const KenoGameDescription* _description;
    KenoServices _services;
    // The views and the round controller make their tweens here (the services hold it): it
    // goes after them.
    std::unique_ptr<Engine::TweenGroup> _tweens;
    std::unique_ptr<Shell::SoundController> _soundController;
    std::unique_ptr<KenoSound> _sound;
    std::unique_ptr<UIManager> _ui;
    std::unique_ptr<GamePlayController> _controller;
    Engine::ScopedConnection _refreshConnection;
    Engine::ScopedConnection _refreshFailedConnection;
    AppState _appState = AppState::Undefined;
};

// The canvas scaler's width-or-height match for a screen of `aspect` (width / height): wider
// screens lean towards the height. Results above 1 act as 1.
float CanvasMatchForAspect(float aspect);

// Registers a keno game's MainApp under its type name.
void RegisterKenoGame(Engine::ComponentRegistry& registry, KenoGameDescription description);

} // namespace Tarvolim::Keno
