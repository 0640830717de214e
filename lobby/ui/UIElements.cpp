/*
 * Builds views from templates on first need and keeps track of how far each one has got. The free
 * helpers copy a template into the scene and find children by path, and ViewBase's own lookups
 * rest on them. A reserved slot holds a view's place until CreateView puts the real object there.
 * EnsureBuilt runs the build at most once, and a build that throws leaves the view out for good.
 */
#include "lobby/ui/UIElements.h"

#include "lobby/ui/UIManager.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/ISoundManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

#include <exception>
#include <memory>

namespace Tarvolim::Ondrith {

namespace {
constexpr int KEY_SOUND_PRIORITY = 128;
constexpr float KEY_SOUND_VOLUME = 1.0f;
} // namespace

void PlayKeySound(SoundType type)
{
    GameClient::Get<ISoundManager>().PlaySound(type, KEY_SOUND_PRIORITY, KEY_SOUND_VOLUME, nullptr, {});
}

const Engine::SceneObject& ViewTemplate(UIManager& manager, std::string_view path)
{
    const Engine::SceneObject* prototype = manager.GetEngine().GetResources().LoadTemplate(path);
    if (!prototype) {
        throw LobbyError("View template " + std::string(path) + " is missing");
    }
    return *prototype;
}

Engine::SceneObject& InstantiateView(UIManager& manager, std::string_view path, Engine::SceneObject& parent)
{
    const Engine::SceneObject& prototype = ViewTemplate(manager, path);
    return manager.GetEngine().Scenes().Instantiate(prototype, &parent);
}

Engine::SceneObject& ViewChild(Engine::SceneObject& root, std::string_view path)
{
    Engine::SceneObject* child = Engine::FindChild(root, path);
    Engine::Expect(child != nullptr, "View {} has no child {}", root.Name(), path);
    return *child;
}

bool ViewBase::EnsureBuilt()
{
    switch (_state) {
    case BuildState::Built:
    case BuildState::Building: // asked again while it builds: what it has built so far serves
        return true;
    case BuildState::LeftOut: return false;
    case BuildState::NotBuilt: break;
    }
    // Set before Build runs, so a call that comes back here during the build returns true instead
    // of starting a second build.
    _state = BuildState::Building;
    try {
        Build();
        _state = BuildState::Built;
    } catch (const std::exception& e) {
        Engine::Log::Error("UIManager: a view is left out: {}", e.what());
        _state = BuildState::LeftOut;
        // With the view left out, its placeholder no longer has a place to hold among the canvas's
        // children.
        DropSlot();
    }
    return _state == BuildState::Built;
}

void ViewBase::ReserveSlot(Engine::SceneObject& canvas)
{
    auto slot = std::make_unique<Engine::SceneObject>("ViewSlot");
    // Inactive, the slot takes up a sibling index without being shown.
    slot->SetActive(false);
    _slot = &_manager.GetEngine().Scenes().Place(std::move(slot), &canvas);
}

void ViewBase::DropSlot()
{
    // Without a slot this does nothing, so it can be called again after the slot has been used or
    // dropped.
    if (_slot) {
        _manager.GetEngine().Scenes().DestroyImmediate(*_slot);
        _slot = nullptr;
    }
}

void ViewBase::Retire()
{
    // Only a view never built changes state. A built one stays built, and a left-out one is
    // already final.
    if (_state == BuildState::NotBuilt) {
        _state = BuildState::LeftOut;
    }
}

Engine::SceneObject& ViewBase::CreateView(std::string_view templatePath, Engine::SceneObject& canvas)
{
    _view = &InstantiateView(_manager, templatePath, canvas);
    if (_slot) {
        // A sibling index means something only among children of the same parent, so the slot's
        // index could not be used under another canvas.
        Engine::Expect(_slot->GetTransform().Parent() == &canvas.GetTransform(),
                       "View {} is built under another canvas than the one it was registered with", _view->Name());
        // The index must be read before the slot goes. If the slot stands at 3, the new view moves
        // from the end to 3 and pushes the slot to 4; dropping the slot gives the later siblings
        // their old indices back.
        _view->GetTransform().SetSiblingIndex(_slot->GetTransform().GetSiblingIndex());
        DropSlot();
    }
    return *_view;
}

Engine::SceneObject& ViewBase::Child(std::string_view path) const
{
    return ViewChild(*_view, path);
}

Engine::Button& ViewBase::ChildButton(std::string_view path) const
{
    return ChildComponent<Engine::Button>(path);
}

void ViewBase::RaiseView()
{
    _view->SetActive(true);
    _view->GetTransform().SetAsLastSibling();
}

bool ViewBase::IsShown() const
{
    // Before the build there is no view object, which counts as not shown.
    return _view && _view->ActiveSelf();
}

void ViewBase::SetVeiled(bool veiled)
{
    // Returns when nothing changes, so it can be called every frame. A view that was never veiled
    // also returns here when unveiled, so its group is not created needlessly.
    if (!IsBuilt() || veiled == IsVeiled()) return;
    if (!_veil) _veil = &_view->AddComponent<Engine::CanvasGroup>();
    _veil->alpha = veiled ? 0.0f : 1.0f;
    // Only alpha and interactable are changed; the object stays active, so IsShown gives the same
    // answer veiled or not.
    _veil->interactable = !veiled;
}

bool ViewBase::IsVeiled() const { return _veil && _veil->alpha < 1.0f; }

} // namespace Tarvolim::Ondrith
