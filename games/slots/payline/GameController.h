#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Ref.h"
#include "games/slots/payline/PaylineDef.h"
#include "games/slots/payline/SymbolData.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {
class Engine;
class SceneManager;
class SceneObject;
} // namespace Engine

namespace Tarvolim::Slots {

class LoadObjectsController;
class NetworkController;
class PlayerController;
class PlayerMoney;
class SlotsMachineController;
class SoundController;
class ISlotMachineSound;
class GameInterfacePage;
class IPopup;

// The controller without behaviour of a game's MainApp.
class DataController {
public:
    void Init() {}
    void Update() {}
    void Dispose() {}
};

// The game root: builds the playing field from the data bundle and shows it once both halves
// of the start gate are in (the bundle, and the backend's start data), in either order.
class GameController {
public:
    struct Controllers {
        DataController* data = nullptr;
        NetworkController* network = nullptr;
        LoadObjectsController* loader = nullptr;
        Engine::SceneManager* scenes = nullptr;
        Engine::Engine* engine = nullptr;
    };

    // The money facade over `player` is made at once: the backend client holds it from the
    // first frame.
    GameController(const PaylineDef& def, PlayerController& player);
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Takes MainApp's controllers and subscribes the start gate; must run before the backend
    // client subscribes to the bundle event, so the field exists when it reacts.
    void Init(const Controllers& controllers);
    // The per-frame step; nothing until Initialize has finished.
    void Update();
    // Stops the per-frame step and destroys the playing field. A second call does nothing.
    void Dispose();

    void OnBundleLoadedEventHandler();
    void OnGameDataLoadedEventHandler();

    PlayerMoney& GetPlayerMoney() const { return *_playerMoney; }
    // Built with the playing field; nullptr before and after.
    SlotsMachineController* GetSlotsMachineController() const { return _slotsMachineController.get(); }
    SoundController* GetSoundController() const { return _soundController.get(); }
    // The HUD (the name is spelled this way); nullptr before the field is built.
    GameInterfacePage* GameIntefacePage() const { return _gameInterfacePage.get(); }
    // Every popup, in the game's roster order.
    const std::vector<std::unique_ptr<IPopup>>& Popups() const { return _popups; }
    // The popup of that type, or nullptr.
    template <class T>
    T* GetPopup() const
    {
        for (const auto& p : _popups) {
            if (auto* typed = dynamic_cast<T*>(p.get())) return typed;
        }
        return nullptr;
    }
    const std::map<MiniGameType, bool>& miniGameStates() const { return _miniGameStates; }
    // The instantiated playing field, or nullptr.
    Engine::SceneObject* ViewRoot() const { return _viewRoot.Get(); }
    Engine::SceneObject* FrontCanvas() const { return _frontCanvas.Get(); }
    Engine::SceneObject* BackCanvas() const { return _backCanvas.Get(); }
    Engine::SceneObject* SlotMachineObject() const { return _slotMachineObject.Get(); }
    bool IsInited() const { return isInited; }
    bool IsStarted() const { return _started; }

    // Raised when the game becomes visible.
    Engine::Event<> OnGameStartedEvent;

private:
    void InitGame();
    bool LoadMiniGameData();
    void Initialize(Engine::SceneObject& root);
    void StartGame();
    template <class T>
    void ShowPopup() const
    {
        if (T* popup = GetPopup<T>()) popup->Show();
    }

    PaylineDef _def;
    Controllers _c;
    std::unique_ptr<PlayerMoney> _playerMoney;
    std::unique_ptr<SoundController> _soundController;
    std::unique_ptr<ISlotMachineSound> _machineSound;
    std::unique_ptr<GameInterfacePage> _gameInterfacePage;
    std::unique_ptr<SlotsMachineController> _slotsMachineController;
    std::vector<std::unique_ptr<IPopup>> _popups;
    std::map<MiniGameType, bool> _miniGameStates;
    Engine::Ref<Engine::SceneObject> _viewRoot;
    Engine::Ref<Engine::SceneObject> _backCanvas;
    Engine::Ref<Engine::SceneObject> _frontCanvas;
    Engine::Ref<Engine::SceneObject> _slotMachineObject;
    bool isInited = false;
    bool isBundleLoaded = false;
    bool isUserDataLoaded = false;
    bool _started = false;
    Engine::EventHandle _gameDataHandle;
    Engine::EventHandle _bundleHandle;
    // The backend client may outlive this controller; its notice must not reach a dead one.
    Engine::ScopedConnection _totalWinUpdate;
};

} // namespace Tarvolim::Slots
