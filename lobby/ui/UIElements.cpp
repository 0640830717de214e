#include "lobby/ui/UIElements.h"

#include "lobby/ui/UIManager.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/ISoundManager.h"

#include "engine/app/Engine.h"
#include "engine/assets/Resources.h"
#include "engine/core/Assert.h"
#include "engine/scene/FindChild.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectable.h"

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

Engine::SceneObject& ViewBase::CreateView(std::string_view templatePath, Engine::SceneObject& canvas)
{
    _view = &InstantiateView(_manager, templatePath, canvas);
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
    return _view && _view->ActiveSelf();
}

} // namespace Tarvolim::Ondrith
