#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/fish/shell/app/Interfaces.h"

#include <memory>

namespace Quastrodel::Tuzmerel::Helpers {
class SpriteRendererButton;
class SpriteRendererToggle;
} // namespace Quastrodel::Tuzmerel::Helpers

namespace Quastrodel::Tuzmerel::Gameplay {

class GameplayController;

// The crosshair: it follows the mouse or touch in play-field coordinates; the weapons aim at it.
class Pointer {
public:
    explicit Pointer(GameplayController& gameplay);

    void Update();
    // Shows the crosshair exactly when `draw` (never on a mobile platform).
    void SetViewStatus(bool draw);
    // The pointer in play-field coordinates, x and y to 2 decimals, as of the last Update.
    Engine::Vector2 PointerPosition() const { return _pointerPosition; }
    // The same of the input's pointer at this moment.
    Engine::Vector2 CurrentPosition() const;
    bool IsShown() const { return _drawStatus; }

private:
    GameplayController* _gameplayController;
    Engine::Ref<Engine::SceneObject> _crossRenderer;
    bool _drawStatus = true;
    Engine::Vector2 _pointerPosition;
};

// The play field's settings menu (menu, info, home and sound) and the crosshair; answers the
// weapons whether the pointer is over a control or a seat, where a press shoots nothing.
class HUDController final : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.HUDController";

    void Init() override;
    void Update() override;
    void Dispose() override {}
    void ResetAll() override { _pointer.reset(); }

    Pointer* GetPointer() const { return _pointer.get(); }
    // Over a canvas element, or over an object drawn on the UI or the seats' layer.
    bool IsPointerOverUI() const;
    void SetMenuState(bool active);
    bool IsMenuActive() const { return _isMenuActive; }

private:
    void OnGameplayStarted();
    void OnGameplayEnded();
    void SoundToggleChanged(bool isOn);

    GameplayController* _gameplayController = nullptr;
    std::unique_ptr<Pointer> _pointer;
    Engine::Ref<Engine::SceneObject> _settingsPanel;
    Engine::Ref<Engine::SceneObject> _menuButton;
    Engine::Vector3 _menuButtonStartPosition;
    Engine::Vector3 _menuContainerStartPosition;
    int _mouseDownInputHandlerId = -1;
    bool _isMenuActive = false;
};

} // namespace Quastrodel::Tuzmerel::Gameplay
