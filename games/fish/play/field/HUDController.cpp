/*
 * Runs the play field's crosshair and its sliding settings menu. When gameplay starts,
 * OnGameplayStarted builds a fresh Pointer, finds the menu button and panel under the field object
 * and wires their clicks to SetMenuState, the info popup, the lobby and the sound volumes. While
 * gameplay runs, Update moves the crosshair and hides it over controls by asking IsPointerOverUI,
 * which the mouse handler also asks before it closes an open menu. Scene objects are held as refs
 * and tested at use, so a missing one is skipped. Init must run first, because it stores the
 * gameplay controller the other methods use.
 */
#include "games/fish/play/field/HUDController.h"

#include "engine/app/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "games/fish/play/field/GameplayController.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"
#include "games/fish/shell/app/Popups.h"
#include "games/fish/shell/app/Services.h"
#include "games/fish/shell/app/UIManager.h"
#include "games/fish/shell/helpers/RenderHelpers.h"
#include "games/fish/shell/helpers/SpriteTexts.h"
#include "games/fish/shell/helpers/InternalTools.h"

#include <cmath>

namespace Quastrodel::Tuzmerel::Gameplay {

using Helpers::ObjectSorting;

namespace {
constexpr const char* MENU_BUTTON = "ViewContainer/[UI]/Button_Menu";
constexpr const char* SETTINGS_PANEL = "ViewContainer/[UI]/Panel_Settings";
// Length of one slide. Opening or closing takes two of them in a row, one object out and then the
// other in, so 0.8 seconds in all.
constexpr float MENU_SLIDE_SECONDS = 0.4f;

Engine::Runtime& GetEngine() { return *GameClient::Instance().Context().engine; }

// Null when the field object itself is absent as well as when the path finds nothing, so callers
// must test the result.
Engine::SceneObject* FieldChild(GameplayController& gameplay, const char* path)
{
    Engine::SceneObject* field = gameplay.GameplayObject();
    Engine::Transform* found = field ? field->GetTransform().Find(path) : nullptr;
    return found ? &found->GetSceneObject() : nullptr;
}

// Rounds through whole hundredths: 3.14159 becomes 314.159, then 314, then 3.14.
float RoundToCents(float value) { return std::nearbyint(value * 100.0f) / 100.0f; }

// Whether an active object under `root` drawn on the UI or the seats' layer lies under the point.
bool OverSortedCollider(const Engine::Transform& root, Engine::Vector2 world)
{
    const Engine::SceneObject& object = root.GetSceneObject();
    // Ends the search for the whole subtree, so the children of an inactive object never count.
    if (!object.ActiveInHierarchy()) return false;
    // The layer test covers this object's own colliders; an object without sorting, or on another
    // layer, still has its children searched below.
    if (const auto* sorting = object.GetComponent<ObjectSorting>()) {
        const bool layer = sorting->sortingLayer == ObjectSorting::SortingLayer::Layer8 ||
                           sorting->sortingLayer == ObjectSorting::SortingLayer::Layer2;
        if (layer) {
            for (const auto& component : object.Components()) {
                const auto* collider = dynamic_cast<const Engine::IPointerCollider*>(component.get());
                if (collider && collider->OverlapPoint(world)) return true;
            }
        }
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        if (OverSortedCollider(*root.GetChild(i), world)) return true;
    }
    return false;
}
} // namespace

// --- Pointer ---

Pointer::Pointer(GameplayController& gameplay) : _gameplayController(&gameplay)
{
    _crossRenderer = FieldChild(gameplay, "ViewContainer/[UI]/Object_Crosshair");
    // SetViewStatus does nothing on a mobile platform, so the crosshair switched off here stays
    // off.
    if (GetEngine().GetPlatform().IsMobilePlatform()) {
        _drawStatus = false;
        if (Engine::SceneObject* cross = _crossRenderer.Get()) cross->SetActive(false);
    }
}

Engine::Vector2 Pointer::CurrentPosition() const
{
    Engine::Runtime& engine = GetEngine();
    // The first touch takes precedence; the mouse position counts when there is no touch.
    const Engine::Vector2 screen =
        engine.GetInput().TouchCount() > 0 ? engine.GetInput().GetTouch(0).position : engine.GetInput().MousePosition();
    Engine::Vector3 world(screen);
    // Without a camera the screen position is kept, and it is still rounded below.
    if (Engine::Camera* camera = _gameplayController->GameplayCamera()) world = camera->ScreenToWorldPoint(world);
    return {RoundToCents(world.x), RoundToCents(world.y)};
}

void Pointer::Update()
{
    _pointerPosition = CurrentPosition();
    if (Engine::SceneObject* cross = _crossRenderer.Get())
        cross->GetTransform().SetPosition({_pointerPosition.x, _pointerPosition.y, 0.0f});
}

void Pointer::SetViewStatus(bool draw)
{
    // _drawStatus mirrors the object's active state, so SetActive is called on a change and not on
    // each frame. It starts as true, which relies on the crosshair being active in the scene.
    if (GetEngine().GetPlatform().IsMobilePlatform() || draw == _drawStatus) return;
    _drawStatus = draw;
    if (Engine::SceneObject* cross = _crossRenderer.Get()) cross->SetActive(draw);
}

// --- HUDController ---

void HUDController::Init()
{
    auto& gameplay = GameClient::Get<GameplayManager>();
    _gameplayController = &gameplay.GetController<GameplayController>();
    // Both handlers capture this, so the controller has to live as long as these events can fire.
    gameplay.GameplayStartedEvent.Add([this] { OnGameplayStarted(); });
    gameplay.GameplayEndedEvent.Add([this] { OnGameplayEnded(); });
}

void HUDController::Update()
{
    // _pointer is null before the first start and again after ResetAll.
    if (!GameClient::Get<GameplayManager>().IsGameplayStarted() || !_pointer) return;
    _pointer->Update();
    _pointer->SetViewStatus(!IsPointerOverUI());
}

bool HUDController::IsPointerOverUI() const
{
    // The canvas is asked first; the walk through the field's objects happens when no canvas
    // element is hit.
    if (GetEngine().Ui().IsPointerOverGameObject()) return true;
    Engine::SceneObject* field = _gameplayController->GameplayObject();
    // Where the pointer is now: a press that comes with a move is judged where it lands.
    return field && _pointer && OverSortedCollider(field->GetTransform(), _pointer->CurrentPosition());
}

void HUDController::OnGameplayStarted()
{
    // Replaces the pointer of an earlier round. OnGameplayEnded leaves it in place, so GetPointer
    // stays valid until ResetAll or the next start.
    _pointer = std::make_unique<Pointer>(*_gameplayController);
    _isMenuActive = false;
    _settingsPanel = FieldChild(*_gameplayController, SETTINGS_PANEL);
    _menuButton = FieldChild(*_gameplayController, MENU_BUTTON);
    if (Engine::SceneObject* button = _menuButton.Get()) {
        // Saved before anything slides, because SetMenuState(true) puts the button and the panel
        // back to these positions before it opens the menu.
        _menuButtonStartPosition = button->GetTransform().LocalPosition();
        if (auto* click = button->GetComponent<Helpers::SpriteRendererButton>())
            click->ClickEvent.Add([this] { SetMenuState(true); });
    }
    if (Engine::SceneObject* panel = _settingsPanel.Get()) {
        _menuContainerStartPosition = panel->GetTransform().LocalPosition();
        // Null when the child or its button component is missing; that control is then left
        // without a handler.
        auto button = [&](const char* path) {
            Engine::Transform* found = panel->GetTransform().Find(path);
            return found ? found->GetSceneObject().GetComponent<Helpers::SpriteRendererButton>() : nullptr;
        };
        if (auto* info = button("Button_Info")) {
            info->ClickEvent.Add([this] {
                SetMenuState(false);
                GameClient::Get<UIManager>().DrawPopup<InfoPopup>();
            });
        }
        if (auto* home = button("Button_Home")) {
            home->ClickEvent.Add([this] {
                SetMenuState(false);
                OndrithConnectionTool::LoadLobby();
            });
        }
        if (Engine::Transform* found = panel->GetTransform().Find("Toggle_Sound")) {
            if (auto* toggle = found->GetSceneObject().GetComponent<Helpers::SpriteRendererToggle>()) {
                // Set before the handler is added, so showing the current volume cannot run
                // SoundToggleChanged and write the volumes.
                toggle->ForceSetIsOn(GameClient::Get<SoundManager>().SoundVolume > 0.0f);
                toggle->OnValueChangedEvent.Add([this](bool isOn) { SoundToggleChanged(isOn); });
            }
        }
    }
    _mouseDownInputHandlerId =
        GameClient::Get<InputManager>().RegisterInputHandler(InputManager::InputType::Mouse, 0, {},
                                                             [this] {
                                                                 // A press over a control is left to that control; a
                                                                 // press elsewhere closes the open menu.
                                                                 if (_isMenuActive && !IsPointerOverUI())
                                                                     SetMenuState(false);
                                                             },
                                                             {});
}

void HUDController::OnGameplayEnded()
{
    // -1 means no handler is registered, so a second end without a start in between unregisters
    // nothing.
    if (_mouseDownInputHandlerId != -1)
        GameClient::Get<InputManager>().UnregisterInputHandler(_mouseDownInputHandlerId);
    _mouseDownInputHandlerId = -1;
}

// Swaps the button and the panel in two steps: one slides out, and on completion the active flags
// change and the other slides in.
void HUDController::SetMenuState(bool active)
{
    Engine::SceneObject* button = _menuButton.Get();
    Engine::SceneObject* panel = _settingsPanel.Get();
    auto& tweens = GameTweens(GetEngine());
    if (button && panel) {
        // The completion runs 0.4 seconds later, when either object may be gone, so the lambdas
        // hold refs and test them again instead of keeping the raw pointers.
        Engine::Ref<Engine::SceneObject> buttonRef = button;
        Engine::Ref<Engine::SceneObject> panelRef = panel;
        if (active) {
            button->GetTransform().SetLocalPosition(_menuButtonStartPosition);
            panel->GetTransform().SetLocalPosition(_menuContainerStartPosition);
            // Opening: the button goes out to x 2024, then the panel comes in to x 1818.
            tweens.DOLocalMoveX(button->GetTransform(), 2024.0f, MENU_SLIDE_SECONDS).OnComplete([buttonRef, panelRef] {
                Engine::SceneObject* b = buttonRef.Get();
                Engine::SceneObject* p = panelRef.Get();
                if (!b || !p) return;
                b->SetActive(false);
                p->SetActive(true);
                GameTweens(GetEngine()).DOLocalMoveX(p->GetTransform(), 1818.0f, MENU_SLIDE_SECONDS);
            });
        } else {
            // Closing runs the other way: the panel goes out to x 2039, then the button comes back
            // to x 1839.
            tweens.DOLocalMoveX(panel->GetTransform(), 2039.0f, MENU_SLIDE_SECONDS).OnComplete([buttonRef, panelRef] {
                Engine::SceneObject* b = buttonRef.Get();
                Engine::SceneObject* p = panelRef.Get();
                if (!b || !p) return;
                b->SetActive(true);
                p->SetActive(false);
                GameTweens(GetEngine()).DOLocalMoveX(b->GetTransform(), 1839.0f, MENU_SLIDE_SECONDS);
            });
        }
    }
    // Read again at each opening, since the volume may have changed after the toggle was first
    // set.
    if (active && panel) {
        if (Engine::Transform* found = panel->GetTransform().Find("Toggle_Sound")) {
            if (auto* toggle = found->GetSceneObject().GetComponent<Helpers::SpriteRendererToggle>())
                toggle->isOn = GameClient::Get<SoundManager>().SoundVolume != 0.0f;
        }
    }
    // Changes at once, not when the slides end, and even if the button or panel is missing. A
    // press during the slide therefore already sees the new state.
    _isMenuActive = active;
}

void HUDController::SoundToggleChanged(bool isOn)
{
    auto& sounds = GameClient::Get<SoundManager>();
    sounds.MusicVolume = isOn ? 1.0f : 0.0f;
    sounds.SoundVolume = isOn ? 1.0f : 0.0f;
    // The flag passed is the reverse of the toggle: on gives volume 1 and passes false, off gives
    // volume 0 and passes true.
    OndrithConnectionTool::SetSoundMode(sounds.SoundVolume == 0.0f);
}

} // namespace Quastrodel::Tuzmerel::Gameplay
