#pragma once

#include "engine/app/Fwd.h"
#include "engine/core/Event.h"
#include "engine/scene/Fwd.h"
#include "engine/scene/Ref.h"
#include "games/shell/GameIdentity.h"

#include <memory>

namespace Tarvolim::Shell {

class GameTweenGroup;
class LoadObjectsController;
class NetworkController;
class PlayerController;
class PlayerMoney;

// The controller without behaviour of a game's MainApp.
class DataController {
public:
    void Init() {}
    void Update() {}
    void Dispose() {}
};

// The game root and its start gate: the playing field is built when the data bundle has
// arrived and shown once the backend's start data is in too, in either order, exactly once.
// What the field is belongs to the game kind, which derives from this class.
class GameController {
public:
    struct Controllers {
        DataController* data = nullptr;
        NetworkController* network = nullptr;
        LoadObjectsController* loader = nullptr;
        Engine::SceneManager* scenes = nullptr;
        Engine::Runtime* engine = nullptr;
    };

    // The money facade over `player` is made at once: the backend client holds it from the
    // first frame.
    GameController(const GameIdentity& identity, PlayerController& player);
    virtual ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Takes MainApp's controllers, makes the game's tween group (GameTweens) and subscribes the
    // start gate; must run before the backend client subscribes to the bundle event, so the
    // field exists when it reacts.
    void Init(const Controllers& controllers);
    // The per-frame step; nothing until the field is built.
    void Update();
    // Stops the per-frame step, destroys the playing field and kills every tween of the game; the
    // game stays disposed. A second call finds nothing left and does nothing. The tween group
    // itself ends with this object, after the game kind's members, so that what they start on
    // their way out is killed too.
    void Dispose();

    void OnBundleLoadedEventHandler();
    void OnGameDataLoadedEventHandler();

    PlayerMoney& GetPlayerMoney() const { return *_playerMoney; }
    bool IsStarted() const { return _started; }

    // Raised when the game becomes visible.
    Engine::Event<> OnGameStartedEvent;
    // The playing field cannot be built from the data bundle: the game can never start.
    Engine::Event<> OnGameBuildFailedEvent;

protected:
    // Builds the playing field from the loaded data bundle (InstantiateViewRoot makes its root);
    // true once it is complete, so the per-frame step may run. A field that cannot be built
    // stays hidden.
    virtual bool InitGame() = 0;
    // The field has become visible.
    virtual void OnGameStarted() {}
    // The field's per-frame step.
    virtual void UpdateGame() {}
    // Lets go of what the field holds, before its root is destroyed.
    virtual void DisposeGame() {}

    Engine::SceneObject& InstantiateViewRoot(const Engine::SceneObject& viewTemplate);
    const Controllers& GetControllers() const { return _c; }
    const GameIdentity& Identity() const { return _identity; }

private:
    void StartGame();

    GameIdentity _identity;
    Controllers _c;
    // The game's tweens (GameTweens), made by Init; before the other members, so that it ends
    // after them.
    std::unique_ptr<GameTweenGroup> _tweens;
    std::unique_ptr<PlayerMoney> _playerMoney;
    Engine::Ref<Engine::SceneObject> _viewRoot;
    bool isInited = false;
    bool isBundleLoaded = false;
    bool isUserDataLoaded = false;
    bool _started = false;
    bool _disposed = false;
    Engine::EventHandle _gameDataHandle;
    Engine::EventHandle _bundleHandle;
};

} // namespace Tarvolim::Shell
